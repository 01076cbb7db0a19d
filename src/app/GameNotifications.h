#pragma once
// The local reminder scheduled when the game goes to the background.

// If notifications are enabled and a fortune spin is still waiting: a reminder when it is
// due, with the localized text "fortune_notification" and id "1". Nothing when a spin is
// already due.
void setupGameNotifications();
