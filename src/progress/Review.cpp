/*
 * Puts the review question to the host and stores how many asks remain. run() schedules the
 * caller's callback only while isNeedShow() holds; show() tests the same condition again, since it
 * may have changed during the delay, and alertView() saves the count lowered by the answer.
 */
#include "progress/Review.h"
#include "base/CALog.h"
#include "base/HostServices.h"
#include "data/Stringss.h"
#include "data/Text.h"
#include "progress/LevelMng.h"
#include "progress/UserData.h"

namespace {
const char* const kAskCountKey = "askReviewCount";

// A missing string goes to the host as its key, never as a null pointer.
const char* text(const char* key) {
    Text* t = Stringss::getInstance().getString(key);
    return t ? t->c_str() : key;
}
} // namespace

Review& Review::getInstance() {
    static Review instance;
    return instance;
}

Review::Review() {
    reload();
}

void Review::reload() {
    askCount_ = ud_get_int(kAskCountKey, kDefaultAskCount);
    due_ = true;
}

bool Review::isNeedShow() const {
    return due_ && askCount_ > 0 && !LevelMng::getInstance()->isLocked(2);
}

void Review::run(eng::Node* node, eng::SEL_SCHEDULE callback) const {
    if (node && callback && isNeedShow()) node->schedule(callback, kDelay);
}

bool Review::show() {
    bool need = isNeedShow();
    CALog("show review is %d", need ? 1 : 0);
    if (!need) return true;
    showReview(text("alert_review_title"), text("alert_review_yes"), text("alert_review_later"),
               text("alert_review_no"));
    due_ = false;
    return true;
}

void Review::alertView(int result) {
    // Answers 1 and 2 store 0, which ends the asking; any other takes one off, so 8 becomes 7, and
    // 0 stays 0.
    askCount_ = (result == 1 || result == 2) ? 0 : (askCount_ > 0 ? askCount_ - 1 : 0);
    ud_set_int(askCount_, kAskCountKey);
    ud_serialize();
}
