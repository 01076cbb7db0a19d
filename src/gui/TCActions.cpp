/*
 * Overrides step() so that frame time is scaled by the game clock before the engine's actions see
 * it. The factories build the object, initialise it where needed and return it autoreleased, or
 * null when initialisation fails.
 */
#include "gui/TCActions.h"
#include "base/GameClock.h"
#include <cstdarg>

namespace {
const GameClock& clock() {
    return GameClock::getInstance();
}
} // namespace

TCIntervalAction* TCIntervalAction::create(float duration) {
    return eng::autoreleased(new TCIntervalAction(duration));
}

void TCIntervalAction::step(float dt) {
    ActionInterval::step(clock().scaled(dt));
}

TCFadeTo* TCFadeTo::create(float duration, uint8_t opacity) {
    auto* a = new TCFadeTo(duration);
    a->to_ = opacity;
    return eng::autoreleased(a);
}

void TCFadeTo::step(float dt) {
    FadeTo::step(clock().scaled(dt));
}

TCAnimate* TCAnimate::create(eng::Animation* animation) {
    auto* a = new TCAnimate();
    if (!a->initWithAnimation(animation)) {
        delete a;
        return nullptr;
    }
    return eng::autoreleased(a);
}

void TCAnimate::step(float dt) {
    // Returning before the base step keeps the elapsed time unchanged, so the animation resumes
    // where it stood.
    if (clock().isPaused()) return;
    Animate::step(clock().scaled(dt));
}

// Either action may be null and is then left out; two nulls give no sequence.
TCSequence* TCSequence::createWithTwoActions(eng::FiniteTimeAction* a, eng::FiniteTimeAction* b) {
    std::vector<eng::FiniteTimeAction*> list;
    if (a) list.push_back(a);
    if (b) list.push_back(b);
    if (list.empty()) return nullptr;
    auto* s = new TCSequence();
    if (!s->initWithActions(list)) {
        delete s;
        return nullptr;
    }
    return eng::autoreleased(s);
}

// Actions a, b, c become ((a, b), c). Inner sequences are driven by the outermost one, so time is
// scaled once.
TCSequence* TCSequence::actions(eng::FiniteTimeAction* first, ...) {
    if (!first) return nullptr;
    va_list ap;
    va_start(ap, first);
    eng::FiniteTimeAction* chain = first;
    TCSequence* seq = nullptr;
    while (eng::FiniteTimeAction* next = va_arg(ap, eng::FiniteTimeAction*)) {
        seq = createWithTwoActions(chain, next);
        if (!seq) break;
        chain = seq;
    }
    va_end(ap);
    // Reached with a single action, or after a failed link, when the result holds just the first
    // action.
    if (!seq) seq = createWithTwoActions(first, nullptr);
    return seq;
}

void TCSequence::step(float dt) {
    if (clock().isPaused()) return;
    Sequence::step(clock().scaled(dt));
}
