#include "app/GameNotifications.h"
#include "base/HostServices.h"
#include "data/Stringss.h"
#include "data/Text.h"
#include <string>

namespace {
SpinWaitSource& spinWait() {
    static SpinWaitSource s;
    return s;
}
} // namespace

void setSpinWaitSource(SpinWaitSource source) {
    spinWait() = std::move(source);
}

void setupGameNotifications() {
    if (!isNotificationsEnabled()) return;
    double t = -1;
    if (!spinWait() || !spinWait()(&t) || !(t >= 0)) return;
    Text* text = Stringss::getInstance().getString("fortune_notification");
    std::string message = text ? std::string(text->c_str()) : std::string("fortune_notification");
    int seconds = t > 2147483647.0 ? 2147483647 : static_cast<int>(t);
    sendNotification(seconds, message.c_str(), "1");
}
