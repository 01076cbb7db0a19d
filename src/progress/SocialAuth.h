#pragma once
// The main menu's social login: logs in with the user name "bramble" unless the profile is
// logged in already.
void socialAuth();
