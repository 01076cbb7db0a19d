#pragma once
// The decelerating motion of a strip: position = p0 + direction * (v t - |a| t^2 / 2) until the
// speed reaches zero. Stepped with the real frame time (the game speed does not apply).
#include "actions/Action.h"
#include "core/Ref.h"
#include <functional>

class Scroll;

class ScrollMover : public eng::Action {
public:
    // direction: the sign is used; speed: its magnitude; deceleration: its magnitude. With snap
    // the motion is shortened or lengthened to end on the item nearest its natural stop.
    static ScrollMover* create(float direction, float speed, float deceleration, bool snap);

    // Called once when the motion is done. The target is held until then.
    void setTargetCallback(eng::Ref* target) { cbTarget_ = target; }
    template <class T> void setSelector(void (T::*method)()) {
        selector_ = [method](eng::Ref* t) {
            if (auto* o = dynamic_cast<T*>(t)) (o->*method)();
        };
    }
    // The position to put down exactly when the motion ends (a glide's item); set at start
    // for a snapping motion.
    void setDestination(float p) {
        dest_ = p;
        hasDest_ = hasDest0_ = true;
    }

    void startWithTarget(eng::Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    void stop() override;

    float direction() const { return dir_; }
    float speed() const { return v_; }
    float deceleration() const { return a_; }
    float elapsed() const { return t_; }
    float startPos() const { return p0_; }

protected:
    ScrollMover(float direction, float speed, float deceleration, bool snap);
    void finish();

    float dir0_ = 1, v0_ = 0, a0_ = 0; // as created; a start begins from these again
    float dir_ = 1, v_ = 0, a_ = 0, t_ = 0, p0_ = 0;
    bool snap_ = false;
    float dest_ = 0;
    bool hasDest_ = false, hasDest0_ = false, finished_ = false;
    eng::RefPtr<eng::Ref> cbTarget_;
    std::function<void(eng::Ref*)> selector_;
};
