#pragma once
// The game's side of the host services: thin wrappers over the host calls with the checks the
// callers rely on (offline, notifications enabled).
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
// Whether the host has a store to sell gem packs (the desktop host has none). True unless the
// platform bridge says otherwise.
bool hostHasStore();
void setHostHasStore(bool on);
bool isNotificationsEnabled();
void clearAllNotifications();
void sendNotification(int seconds, const char* message, const char* id);
