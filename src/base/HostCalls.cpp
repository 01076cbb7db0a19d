/*
 * Turns each typed C++ call into a method name, a JNI signature and an argument list for the
 * installed host. Nearly all of them go through callHost, which logs a method the host lacks and
 * returns an empty result. The language query alone addresses the engine's helper class and makes
 * the call itself.
 */
#include "base/HostCalls.h"
#include "base/CALog.h"
#include "base/PlatformHost.h"
#include <vector>

namespace {
using Args = std::vector<HostArg>;

HostResult callHost(const char* method, const char* signature, const Args& args = {},
                    const char* missing = "method is missing!") {
    // The host is looked up on each call, so one installed later is used from then on.
    HostResult r = platformHost().call(kHostClass, method, signature, args);
    if (!r.found) {
        // The text is passed as an argument, not as the format, so a percent sign in it would do
        // no harm.
        CALog("%s", missing);
        return HostResult{};
    }
    return r;
}

HostArg T(const char* s) {
    return HostArg::text(s);
}
HostArg N(int v) {
    return HostArg::num(v);
}
} // namespace

void jbuyGear(const char* productId, const char* analyticsEvent, const char* trackingMessage, int tag,
              int gems) {
    // The signature must agree with the list in order and type: three strings, then two ints, with
    // V for no result.
    callHost("buyGear", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;II)V",
             {T(productId), T(analyticsEvent), T(trackingMessage), N(tag), N(gems)});
}
void jqueryGear() {
    callHost("queryGear", "()V");
}
void jgetInAppDetails() {
    callHost("getInAppDetails", "()V");
}
void jgotGear() {
    callHost("gotGear", "()V");
}
void jshowOfferWall() {
    callHost("showOfferWall", "()V");
}
void jshowSponsorPayVideo() {
    callHost("showSponsorPayVideo", "()V");
}
bool jisSponsorPayVideoAvalible() {
    // A missing method leaves the result at its defaults, so b reads false here.
    return callHost("isSponsorPayVideoAvalible", "()Z").b;
}
void jshowChartboost(const char* location) {
    callHost("showInterstitial", "(Ljava/lang/String;)V", {T(location)});
}
void jshowAlert(int eventId1, int eventId2, const char* title, const char* message, const char* button1,
                const char* button2) {
    // A null button2 becomes the word "NULL", because T would turn a null pointer into an empty
    // text, which is not the host's mark for a single button.
    callHost("showAlert", "(IILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             {N(eventId1), N(eventId2), T(title), T(message), T(button1), T(button2 ? button2 : "NULL")});
}
void jshowReview(const char* title, const char* yes, const char* later, const char* no) {
    callHost("showReview", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             {T(title), T(yes), T(later), T(no)});
}
void jshowMail(const char* subject, const char* body) {
    callHost("showMail", "(Ljava/lang/String;Ljava/lang/String;)V", {T(subject), T(body)});
}
void jshowMoreGames() {
    callHost("showMoreGames", "()V");
}
void jopenCrosspromoGame() {
    callHost("openCrosspromoGame", "()V");
}
void jopenUrl(const char* address) {
    callHost("openUrl", "(Ljava/lang/String;)V", {T(address)});
}
void jupdateServerData(const char* address) {
    callHost("updateServerData", "(Ljava/lang/String;)V", {T(address)},
             "method updateServerData is missing!");
}
void jsendNotification(int seconds, const char* message, const char* id) {
    // The signature names three strings after the int, so the last one needs an explicit null
    // reference to fill its place.
    callHost("sendNotification", "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             {N(seconds), T(message), T(id), HostArg::none()});
}
void jremoveNotificationWithId(const char* id) {
    callHost("removeNotificationWithId", "(Ljava/lang/String;)V", {T(id)});
}
int jtimeToNotificationWithId(const char* id) {
    // 0 is also the answer when the host lacks the method, so it cannot be told from a real 0.
    return callHost("timeToNotificationWithId", "(Ljava/lang/String;)I", {T(id)}).i;
}
void jremoveAllNotifications() {
    callHost("removeAllNotifications", "()V");
}
bool jisInternetConnected() {
    // The host's name for this query differs from the C++ one; the string must match the Java
    // method.
    return callHost("checkInternets", "()Z").b;
}
void jCALog(const char* line) {
    callHost("CALog", "(Ljava/lang/String;)V", {T(line)});
}

std::string jgetLanguage() {
    HostResult r = platformHost().call(kEngineHelperClass, "getCurrentLanguage", "()Ljava/lang/String;", {});
    if (!r.found) CALog("method is missing!");
    // An empty answer counts as no answer: both fall back to "en", so the caller never gets an
    // empty language.
    std::string lang = r.found && !r.s.empty() ? r.s : std::string("en");
    CALog("current locale is: %s", lang.c_str());
    return lang;
}
