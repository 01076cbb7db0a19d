#include "gui/TCActions.h"
#include "app/GamePause.h"
#include <cstdarg>
#if __has_include("battle/Game.h")
#include "battle/Game.h"
#define BH_HAVE_GAME 1
#endif

float tcGameSpeed() {
#ifdef BH_HAVE_GAME
    return Game::getInstance().getGameSpeedVal();
#else
    return 1.0f;
#endif
}

TCIntervalAction* TCIntervalAction::create(float duration) {
    return eng::autoreleased(new TCIntervalAction(duration));
}

void TCIntervalAction::step(float dt) { ActionInterval::step(dt * tcGameSpeed()); }

TCFadeTo* TCFadeTo::create(float duration, uint8_t opacity) {
    auto* a = new TCFadeTo(duration);
    a->to_ = opacity;
    return eng::autoreleased(a);
}

void TCFadeTo::step(float dt) { FadeTo::step(dt * tcGameSpeed()); }

TCAnimate* TCAnimate::create(eng::Animation* animation) {
    auto* a = new TCAnimate();
    if (!a->initWithAnimation(animation)) {
        delete a;
        return nullptr;
    }
    return eng::autoreleased(a);
}

void TCAnimate::step(float dt) {
    if (IsGamePaused()) return;
    Animate::step(dt * tcGameSpeed());
}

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
    if (!seq) seq = createWithTwoActions(first, nullptr);
    return seq;
}

void TCSequence::step(float dt) {
    if (IsGamePaused()) return;
    Sequence::step(dt * tcGameSpeed());
}
