/*
 * Logs advertising requests and forwards them to the host services, and puts a repeating callback
 * on a node's scheduler. Both show methods return true whatever the host did with the request.
 */
#include "base/CBDelegate.h"
#include "base/CALog.h"
#include "base/HostServices.h"

CBDelegate& CBDelegate::getInstance() {
    static CBDelegate d;
    return d;
}

bool CBDelegate::showWithMessage(const char* location) {
    CALog("showing chartboost banner with message %s", location ? location : "");
    showChartboost(location);
    return true;
}

bool CBDelegate::showRewardedVideo() {
    CALog("showing chartboost rewarded video with message");
    showSponsorPayVideo();
    return true;
}

void CBDelegate::run(eng::Node* node, eng::SEL_SCHEDULE callback) {
    if (!node || !callback) return;
    node->schedule(callback, 3.0f);
}
