/*
 * Thin wrappers that pass the game's requests to the host, adding connection checks for videos, a
 * reminder for the next spin and a login. The last two reach their subsystems through shared
 * function slots, and do nothing while the slots they need are empty.
 */
#include "platform/PlatformServices.h"
#include "base/CALog.h"
#include "base/EventMng.h"
#include "data/Stringss.h"
#include "data/Text.h"
#include "platform/HostCalls.h"
#include <string>

PlatformServiceSeams& platformServiceSeams() {
    static PlatformServiceSeams s;
    return s;
}

bool isInternetConnected() {
    return jisInternetConnected();
}

bool isSponsorPayVideoAvalible() {
    // Offline, the host is not asked about videos at all.
    return isInternetConnected() && jisSponsorPayVideoAvalible();
}

void showSponsorPayVideo() {
    if (isInternetConnected()) {
        CALog("showSponsorPayVideo");
        jshowSponsorPayVideo();
        return;
    }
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
bool isNotificationsEnabled() {
    return true;
}
void clearAllNotifications() {
    jremoveAllNotifications();
}
void sendNotification(int seconds, const char* message, const char* id) {
    jsendNotification(seconds, message, id);
}

void setupGameNotifications() {
    if (!isNotificationsEnabled()) return;
    double t = -1;
    auto& seam = platformServiceSeams().secondsToNextSpin;
    // Written as a negated comparison so that NaN is turned away along with negative times.
    if (!seam || !seam(&t) || !(t >= 0)) return;
    Text* text = Stringss::getInstance().getString("fortune_notification");
    std::string message = text ? std::string(text->c_str()) : std::string("fortune_notification");
    // Converting a double beyond the int range is undefined, so longer waits are capped at the
    // largest int; 59.9 is cut to 59.
    sendNotification(t > 2147483647.0 ? 2147483647 : static_cast<int>(t), message.c_str(), "1");
}

void socialAuth() {
    auto& s = platformServiceSeams();
    // With no isAuth slot filled the login is still attempted.
    if (s.isAuth && s.isAuth()) return;
    if (s.processAuth) s.processAuth("bramble");
}
