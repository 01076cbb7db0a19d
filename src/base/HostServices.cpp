/*
 * Gives the game plain functions over the host calls and adds the online checks for rewarded
 * video. Several answers are fixed here or held in a flag, without asking the host.
 */
#include "base/HostServices.h"
#include "base/CALog.h"
#include "base/EventMng.h"
#include "base/HostCalls.h"

bool isInternetConnected() {
    return jisInternetConnected();
}

bool isSponsorPayVideoAvalible() {
    // The connection is checked first, so offline the host is not asked about videos.
    return isInternetConnected() && jisSponsorPayVideoAvalible();
}

void showSponsorPayVideo() {
    if (isInternetConnected()) {
        CALog("showSponsorPayVideo");
        jshowSponsorPayVideo();
        return;
    }
    // Listeners run before this function returns, so a caller must be ready for the failure during
    // its own call.
    Event e = CreateEvent(EventVideoFailed);
    SendEvent(&e);
}

void showSponsorPay() {
    jshowOfferWall();
}
void showChartboost(const char* location) {
    jshowChartboost(location);
}
void showReview(const char* title, const char* yes, const char* later, const char* no) {
    jshowReview(title, yes, later, no);
}
void openCrosspromoGame() {
    jopenCrosspromoGame();
}
void reloadStore() {
    jgetInAppDetails();
}
bool canMakePurchases() {
    return true;
}
namespace {
bool g_hasStore = true;
}
bool hostHasStore() {
    return g_hasStore;
}
void setHostHasStore(bool on) {
    g_hasStore = on;
}
bool isNotificationsEnabled() {
    return true;
}
void clearAllNotifications() {
    jremoveAllNotifications();
}
void sendNotification(int seconds, const char* message, const char* id) {
    jsendNotification(seconds, message, id);
}
