#include "app/AppSeams.h"
#include "core/Log.h"
#include <cstdarg>
#include <cstdio>

namespace {
AppTrace& trace() {
    static AppTrace t;
    return t;
}
} // namespace

AppTrace setAppTrace(AppTrace t) {
    AppTrace old = std::move(trace());
    trace() = std::move(t);
    return old;
}

void appTrace(const std::string& step) {
    if (trace()) trace()(step);
}

void appCreateSettings() {
    appTrace("createSettings");
}
void appSaveSettings() {
    appTrace("saveSettings");
}
void appStopPlayTimer() {
    appTrace("stopPlayTimer");
}
void appRestartPlayTimer() {
    appTrace("restartPlayTimer");
}
void appCreateReview() {
    appTrace("createReview");
}
void appQueryRemoteItems() {
    appTrace("queryRemoteItems");
}
void appRequestServerTime() {
    appTrace("requestServerTime");
}
void appUpdateServerData() {
    appTrace("updateServerData");
}
void appClearAllNotifications() {
    appTrace("clearNotifications");
}
void appSetupGameNotifications() {
    appTrace("setupNotifications");
}
void appSetTextureAlphaFormat() {
    appTrace("alphaFormat4444");
}
void appSwitchStringsLanguage() {
    appTrace("switchStringsLanguage");
}

void appLog(const char* fmt, ...) {
    char buf[16 * 1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    eng::logLine(buf);
}
