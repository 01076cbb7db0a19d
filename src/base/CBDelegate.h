#pragma once
// The advertising adapter, one for the process.
#include "scene/Node.h"

class CBDelegate {
public:
    static CBDelegate& getInstance();
    // Logs "showing chartboost banner with message %s" and asks for an interstitial there.
    bool showWithMessage(const char* location);
    // Logs "showing chartboost rewarded video with message" and asks for a rewarded video.
    bool showRewardedVideo();
    // Calls the node's callback every 3 s; the callback unschedules itself when done.
    void run(eng::Node* node, eng::SEL_SCHEDULE callback);

private:
    CBDelegate() = default;
};
