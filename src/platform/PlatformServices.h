#pragma once
// The game's side of the host services: thin wrappers over the host calls with the checks the
// callers rely on (offline, notifications enabled).
#include <functional>

bool isInternetConnected();
// False when offline.
bool isSponsorPayVideoAvalible();
// Online: logs "showSponsorPayVideo" and asks the host; offline: event 131 (video failed) at once.
void showSponsorPayVideo();
void showSponsorPay();
void showChartboost(const char* location);
void showReview(const char* title, const char* yes, const char* later, const char* no);
void openCrosspromoGame();
void reloadStore();
bool canMakePurchases();
bool isNotificationsEnabled();
void clearAllNotifications();
void sendNotification(int seconds, const char* message, const char* id);
// On going to the background: a reminder when the next fortune spin is due, if one is waiting.
void setupGameNotifications();
// Logs in with the user name "bramble" unless the profile is logged in already.
void socialAuth();

// What the reminder and the login need from subsystems that come later; each is empty until
// its owner fills it. secondsToNextSpin answers the time between spins minus the time since
// the last one (negative: a spin is due already).
struct PlatformServiceSeams {
    std::function<bool(double* secondsToNextSpin)> secondsToNextSpin; // the fortune wheel
    std::function<bool()> isAuth;                                     // the profile's login
    std::function<void(const char* name)> processAuth;                // the profile's login
};
PlatformServiceSeams& platformServiceSeams();
