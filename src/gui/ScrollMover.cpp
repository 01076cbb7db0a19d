/*
 * Runs a braking motion on a Scroll, computing each position from the start position and total
 * elapsed time, so frame errors do not add up. Starting it resets the working values and, when
 * snapping, picks the item to stop on; step() then moves the strip until the speed is used up and
 * finish() runs the callback.
 */
#include "gui/ScrollMover.h"
#include "gui/Scroll.h"
#include <cmath>
#include <limits>

ScrollMover* ScrollMover::create(float direction, float speed, float deceleration, bool snap) {
    return eng::autoreleased(new ScrollMover(direction, speed, deceleration, snap));
}

ScrollMover::ScrollMover(float direction, float speed, float deceleration, bool snap)
    : dir0_(direction < 0 ? -1.f : 1.f), v0_(std::isfinite(speed) ? std::fabs(speed) : 0.f),
      a0_(std::isfinite(deceleration) ? -std::fabs(deceleration) : 0.f), snap_(snap) {
    dir_ = dir0_;
    v_ = v0_;
    a_ = a0_;
}

void ScrollMover::startWithTarget(eng::Node* target) {
    eng::Action::startWithTarget(target);
    t_ = 0;
    finished_ = false;
    dir_ = dir0_;
    v_ = v0_;
    a_ = a0_;
    if (!snap_) hasDest_ = hasDest0_;
    auto* s = dynamic_cast<Scroll*>(target);
    p0_ = s ? s->scroll() : 0;
    if (!s || !snap_) return;
    float accel = -a_;
    // From 0 at speed 500, braking at 500 in the negative direction, the natural stop is -250;
    // with a span of 72 that is item 3 at -216, and the speed becomes about 465.
    float natural =
        accel > 0 ? p0_ + dir_ * v_ * v_ / (2 * accel) : dir_ * std::numeric_limits<float>::infinity();
    float stopAt = s->posFromItem(s->posToIdx(natural));
    float way = stopAt - p0_;
    // Rounding to the nearest item may put it behind the start: the motion then turns round.
    if (way != 0) dir_ = way < 0 ? -1.f : 1.f;
    v_ = std::sqrt(2 * accel * std::fabs(way));
    dest_ = stopAt;
    hasDest_ = true;
}

void ScrollMover::step(float dt) {
    auto* s = dynamic_cast<Scroll*>(target_);
    if (!s || finished_) return;
    t_ += dt;
    float accel = -a_;
    // Past the stop the formula would run back: hold the stop position.
    float t = t_;
    if (accel > 0 && t > v_ / accel) t = v_ / accel;
    float p = p0_ + dir_ * (v_ * t - accel * t * t / 2);
    if (isDone() && hasDest_) p = dest_;
    float c = s->clampPos(p);
    // Zero speed makes isDone() true, so the motion ends in this same step.
    if (c != p) v_ = 0; // ran into an end of the strip
    s->setScrollPos(c);
    if (isDone()) finish();
}

bool ScrollMover::isDone() const {
    return v_ - (-a_) * t_ < Scroll::kEpsilon;
}

// A motion stopped early still runs its callback.
void ScrollMover::stop() {
    finish();
    eng::Action::stop();
}

void ScrollMover::finish() {
    if (finished_) return;
    // Set before the callback, which may stop this action and come back here.
    finished_ = true;
    eng::RefPtr<eng::Ref> target = cbTarget_;
    if (target && selector_) selector_(target.get());
}
