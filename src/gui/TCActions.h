#pragma once
// Timed actions on the battle clock: the frame time is multiplied by the game speed factor;
// TCAnimate and TCSequence also stand still while the game is paused.
//
// Only the outermost action's clock counts: a sequence drives its children through update(t),
// so a TCAnimate inside a plain Sequence follows real time (and ignores the pause), while
// any action inside a TCSequence follows the game clock.
#include "actions/Actions.h"
#include "render/Animation.h"

class TCIntervalAction : public eng::ActionInterval {
public:
    static TCIntervalAction* create(float duration);
    void step(float dt) override;
    void update(float) override {}

protected:
    using eng::ActionInterval::ActionInterval;
};

class TCFadeTo : public eng::FadeTo {
public:
    static TCFadeTo* create(float duration, uint8_t opacity);
    void step(float dt) override;

protected:
    using eng::FadeTo::FadeTo;
};

class TCAnimate : public eng::Animate {
public:
    static TCAnimate* create(eng::Animation* animation);
    void step(float dt) override;

protected:
    TCAnimate() = default;
};

class TCSequence : public eng::Sequence {
public:
    // Chains the list from the left, two at a time; the list ends with a null.
    static TCSequence* actions(eng::FiniteTimeAction* first, ...);
    static TCSequence* createWithTwoActions(eng::FiniteTimeAction* a, eng::FiniteTimeAction* b);
    void step(float dt) override;

protected:
    TCSequence() = default;
};
