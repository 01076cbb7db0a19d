#pragma once
// The store-review question the host asks on the menu screens. A countdown in the user data
// ("askReviewCount", 8 for a new player) limits how often it comes back; a yes or a no (host
// answers 1 and 2) ends it for good. Within one run it is asked at most once, unless needShow()
// makes it due again (the player gave up a level).
#include "scene/Node.h"
#include "scene/Scheduler.h"

class Review {
public:
    static constexpr int kDefaultAskCount = 8;
    static constexpr float kDelay = 3.0f;

    static Review& getInstance();

    // Due this run, asks left, and the third level open.
    bool isNeedShow() const;
    // While a question is due: callback on node every kDelay seconds.
    void run(eng::Node* node, eng::SEL_SCHEDULE callback) const;
    // Asks the host when a question is due. Always true: the caller's timer stops either way.
    bool show();
    // The host's answer.
    void alertView(int result);
    void needShow() { due_ = true; }

    int askCount() const { return askCount_; }
    // A new run: the count read again from the user data, the question due.
    void reload();

private:
    Review();

    int askCount_ = kDefaultAskCount;
    bool due_ = true;
};
