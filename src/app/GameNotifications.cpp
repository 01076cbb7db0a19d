/*
 * Schedules one reminder for the next fortune spin, or none if notifications are off or no wait is
 * running.
 */
#include "app/GameNotifications.h"
#include "base/HostServices.h"
#include "data/Stringss.h"
#include "data/Text.h"
#include "shop/FortuneWheel.h"
#include <climits>
#include <string>

void setupGameNotifications() {
    if (!isNotificationsEnabled()) return;
    if (FortuneWheel::fortuneState() != FortuneWheel::StateWait) return;
    int64_t t = FortuneWheel::secondsToNextSpin();
    Text* text = Stringss::getInstance().getString("fortune_notification");
    // A missing translation shows the key itself.
    std::string message = text ? std::string(text->c_str()) : std::string("fortune_notification");
    // Capped before narrowing, since a larger 64-bit wait would not fit an int.
    int seconds = t > INT_MAX ? INT_MAX : int(t);
    sendNotification(seconds, message.c_str(), "1");
}
