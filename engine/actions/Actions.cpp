/*
 * Builds the concrete actions: composites that drive child actions, gradual changes of a node's
 * properties, instants, and wrappers that bend time. The create functions retain an inner action,
 * make the new action its parent and return an autoreleased object. On start, a property change
 * notes the node's present state, and update(t) computes the new state from that rather than from
 * the previous frame, so uneven frames add no drift. Composites start, update and stop their
 * children themselves, without the action manager. A child's update may run a call-back that stops
 * or restarts the whole tree, so Sequence, Spawn and Repeat take their run id on entry and check
 * it before going on to another child or round.
 */
#include "actions/Actions.h"
#include "scene/Node.h"
#include <algorithm>
#include <cmath>

namespace eng {

namespace {
template <class T> T* finish(T* a) {
    return autoreleased(a);
}

// Works in float so that a falling value does not wrap: from 255 to 0 at t = 0.5 gives 127.5,
// which rounds to 128. The clamp does the same for a t outside [0, 1], which an easing curve can
// produce.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    float v = float(a) + (float(b) - float(a)) * t;
    return uint8_t(std::lround(std::clamp(v, 0.0f, 255.0f)));
}
} // namespace

// --- Sequence ------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

// Null entries are skipped; a list with nothing else in it gives null instead of an empty
// sequence.
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    if (!s->initWithActions(actions)) {
        delete s;
        return nullptr;
    }
    return finish(s);
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b) {
    return create({a, b});
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    float total = 0;
    for (auto* a : actions) {
        if (!a) continue;
        a->retain();
        a->setParentAction(this);
        actions_.push_back(a);
        total += a->getDuration();
    }
    if (actions_.empty()) return false;
    duration_ = total;
    float acc = 0;
    for (auto* a : actions_) {
        acc += a->getDuration();
        // Each entry is the share of the whole at which that child ends: durations 1, 0 and 3 give
        // 0.25, 0.25 and 1. When all children are instants the total is 0 and every end is 1, so
        // they all run in the single update(1).
        ends_.push_back(total > 0 ? acc / total : 1.0f);
    }
    // Rounding could leave the last sum slightly above 1, and then t = 1 would never finish the
    // last child.
    ends_.back() = 1.0f;
    return true;
}

Sequence::~Sequence() {
    for (auto* a : actions_)
        a->release();
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // update() stops each child it completes, so only one cut off midway is left to stop here.
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// Finishes every child whose end t has passed, then shows the one t falls in, so a long frame
// skips nobody. With ends 0.25, 0.25 and 1, a jump to t = 0.5 completes the first two children, in
// order, and gives the third (0.5 - 0.25) / 0.75 = 0.33.
void Sequence::update(float t) {
    unsigned run = getRunId();
    while (current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_];
        if (!currentStarted_) {
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        float start = current_ ? ends_[current_ - 1] : 0.0f;
        float end = ends_[current_];
        if (t >= end) {
            a->update(1);
            // After a restart from the call-back current_ belongs to the new run, and advancing it
            // here would skip a child of that run.
            if (!isRun(run)) return;
            a->stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        float span = end - start;
        // If t moves backwards, finished children are not reopened; the current one is held at its
        // start.
        a->update(span > 0 ? std::max(0.0f, (t - start) / span) : 1.0f);
        return;
    }
}

// --- Spawn -------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    auto* s = new Spawn();
    for (auto* a : actions) {
        if (!a) continue;
        a->retain();
        a->setParentAction(s);
        s->actions_.push_back(a);
        // The longest child sets the length; shorter ones finish early and keep their end state.
        s->duration_ = std::max(s->duration_, a->getDuration());
    }
    if (s->actions_.empty()) {
        delete s;
        return nullptr;
    }
    return finish(s);
}

Spawn::~Spawn() {
    for (auto* a : actions_)
        a->release();
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (auto* a : actions_)
        a->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) actions_[i]->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    unsigned run = getRunId();
    for (size_t i = 0; i < actions_.size(); ++i) {
        // A finished child has been stopped and must not be updated or stopped a second time.
        if (finished_[i]) continue;
        float d = actions_[i]->getDuration();
        // Turns the shared time into the child's own. In a spawn of 4 seconds, t = 0.125 is half a
        // second in, so a child of 1 second gets 0.5. A child without duration gets 1 at once and
        // runs in the first update.
        float local = d > 0 ? std::min(1.0f, t * duration_ / d) : 1.0f;
        actions_[i]->update(local);
        if (!isRun(run)) return;
        if (local >= 1) {
            finished_[i] = true;
            actions_[i]->stop();
        }
    }
}

// --- Repeat ------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action || times == 0) return nullptr;
    auto* r = new Repeat();
    r->inner_ = action;
    action->retain();
    action->setParentAction(r);
    r->times_ = times;
    r->duration_ = action->getDuration() * float(times);
    return finish(r);
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    innerRunning_ = false;
}

void Repeat::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

// T counts time in rounds: with 4 rounds, t = 0.6 gives T = 2.4, so two rounds are completed and
// the third is shown at 0.4. The inner action is started anew each round, so a MoveBy of 10
// repeated 3 times moves the node 30 in all.
void Repeat::update(float t) {
    unsigned run = getRunId();
    float T = t * float(times_);
    // The test for t >= 1 completes all remaining rounds whatever the rounding of T. It also lets
    // an inner action of zero duration run its full number of times in one step.
    while (done_ < times_ && (T >= float(done_ + 1) || t >= 1)) {
        if (!innerRunning_) {
            inner_->startWithTarget(target_);
            innerRunning_ = true;
        }
        inner_->update(1);
        if (!isRun(run)) return;
        inner_->stop();
        innerRunning_ = false;
        ++done_;
    }
    if (done_ < times_) {
        if (!innerRunning_) {
            inner_->startWithTarget(target_);
            innerRunning_ = true;
        }
        inner_->update(T - float(done_));
    }
}

// --- RepeatForever / Speed ------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* r = new RepeatForever();
    r->inner_ = action;
    action->retain();
    action->setParentAction(r);
    return finish(r);
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    unsigned run = getRunId();
    inner_->step(dt);
    // Carry the overshoot into the next round; bounded so a zero-length inner action cannot
    // spin. A call-back that stops or restarts us ends the walk.
    for (int guard = 0; guard < 1000 && isRun(run) && inner_->isDone(); ++guard) {
        float over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        // The first step after a start consumes no time whatever dt it is given. This one uses
        // that up, so that the step by the overshoot below counts: a 1 second action found at 1.03
        // goes on at 0.03 of its next round.
        inner_->step(0);
        if (!isRun(run) || over <= 0 || inner_->getDuration() <= 0) break;
        inner_->step(over);
    }
}

Speed* Speed::create(ActionInterval* action, float speed) {
    if (!action) return nullptr;
    auto* s = new Speed();
    s->inner_ = action;
    action->retain();
    action->setParentAction(s);
    s->speed_ = speed;
    return finish(s);
}

Speed::~Speed() {
    if (inner_) inner_->release();
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::stop() {
    inner_->stop();
    Action::stop();
}

// --- intervals ------------------------------------------------------------------------

DelayTime* DelayTime::create(float d) {
    return finish(new DelayTime(d));
}

MoveTo* MoveTo::create(float d, const Vec2& to) {
    auto* m = new MoveTo(d);
    m->to_ = to;
    return finish(m);
}

// The start position is read here and not in create, so the move begins wherever the node is when
// the action runs.
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getPosition();
    delta_ = to_ - from_;
}

void MoveTo::update(float t) {
    if (target_) target_->setPosition(from_ + delta_ * t);
}

MoveBy* MoveBy::create(float d, const Vec2& by) {
    auto* m = new MoveBy(d);
    m->by_ = by;
    return finish(m);
}

void MoveBy::startWithTarget(Node* target) {
    // Must come before the base start, which derives delta_ from to_. A node at (5, 5) moved by
    // (10, 0) gets the goal (15, 5). Every new start moves it on from where it is then.
    to_ = target->getPosition() + by_;
    MoveTo::startWithTarget(target);
}

ScaleTo* ScaleTo::create(float d, float s) {
    return create(d, s, s);
}

ScaleTo* ScaleTo::create(float d, float sx, float sy) {
    auto* a = new ScaleTo(d);
    a->toX_ = sx;
    a->toY_ = sy;
    return finish(a);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(fromX_ + (toX_ - fromX_) * t);
    target_->setScaleY(fromY_ + (toY_ - fromY_) * t);
}

ScaleBy* ScaleBy::create(float d, float s) {
    return create(d, s, s);
}

ScaleBy* ScaleBy::create(float d, float sx, float sy) {
    auto* a = new ScaleBy(d);
    a->byX_ = sx;
    a->byY_ = sy;
    return finish(a);
}

void ScaleBy::startWithTarget(Node* target) {
    // The base start must come first, as it reads the scale that the factors multiply. A node at
    // scale 2 with factor 1.5 goes to 3, and a second run takes it to 4.5.
    ScaleTo::startWithTarget(target);
    toX_ = fromX_ * byX_;
    toY_ = fromY_ * byY_;
}

RotateTo* RotateTo::create(float d, float degrees) {
    auto* a = new RotateTo(d);
    a->to_ = degrees;
    return finish(a);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = std::fmod(target->getRotation(), 360.0f);
    // From 350 to 10 the difference is -340, which becomes +20. The node then turns up to 370, the
    // same direction as 10, so its stored rotation may end outside [0, 360).
    delta_ = std::fmod(to_ - from_, 360.0f);
    // The short way round.
    if (delta_ > 180) delta_ -= 360;
    if (delta_ < -180) delta_ += 360;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(from_ + delta_ * t);
}

RotateBy* RotateBy::create(float d, float degrees) {
    auto* a = new RotateBy(d);
    a->by_ = degrees;
    return finish(a);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getRotation();
}

void RotateBy::update(float t) {
    // The angle is not wrapped, so 720 makes two full turns.
    if (target_) target_->setRotation(from_ + by_ * t);
}

JumpBy* JumpBy::create(float d, const Vec2& by, float height, unsigned jumps) {
    auto* a = new JumpBy(d);
    a->delta_ = by;
    a->height_ = height;
    // Zero jumps would flatten the arc into a plain move, so it counts as one.
    a->jumps_ = jumps ? jumps : 1;
    return finish(a);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // The fraction of the current jump that is done. The height below is a parabola, zero at both
    // ends and full at 0.5: with 2 jumps of height 40, t = 0.125 gives frac = 0.25 and y = 30, and
    // t = 0.25 gives the peak of 40.
    float frac = std::fmod(t * float(jumps_), 1.0f);
    // Past the end no further jump begins; the node stays on the straight line.
    if (t >= 1) frac = 0;
    float y = height_ * 4 * frac * (1 - frac);
    target_->setPosition(start_ + Vec2(delta_.x * t, delta_.y * t + y));
}

JumpTo* JumpTo::create(float d, const Vec2& to, float height, unsigned jumps) {
    auto* a = new JumpTo(d);
    a->to_ = to;
    a->height_ = height;
    a->jumps_ = jumps ? jumps : 1;
    return finish(a);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Needs the start_ that the base start has just read, and replaces the delta_ left from an
    // earlier run.
    delta_ = to_ - start_;
}

FadeTo* FadeTo::create(float d, uint8_t opacity) {
    auto* a = new FadeTo(d);
    a->to_ = opacity;
    return finish(a);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // On a node without this interface the fade changes nothing but still takes its full time.
    rgba_ = dynamic_cast<RGBAProtocol*>(target);
    from_ = rgba_ ? rgba_->getOpacity() : 255;
}

void FadeTo::update(float t) {
    // rgba_ is a plain pointer into the node and is not cleared by stop(); target_ is, so it tells
    // whether the action is still running.
    if (rgba_ && target_) rgba_->setOpacity(lerpByte(from_, to_, t));
}

FadeIn* FadeIn::create(float d) {
    auto* a = new FadeIn(d);
    a->to_ = 255;
    return finish(a);
}

void FadeIn::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    // Replaces the opacity the base start read: the fade begins at 0 even on a visible node.
    // FadeOut likewise begins at 255, where a FadeTo would go on from the present value.
    from_ = 0;
}

FadeOut* FadeOut::create(float d) {
    auto* a = new FadeOut(d);
    a->to_ = 0;
    return finish(a);
}

void FadeOut::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    from_ = 255;
}

TintTo* TintTo::create(float d, uint8_t r, uint8_t g, uint8_t b) {
    auto* a = new TintTo(d);
    a->to_ = Color3B(r, g, b);
    return finish(a);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    rgba_ = dynamic_cast<RGBAProtocol*>(target);
    if (rgba_) from_ = rgba_->getColor();
}

void TintTo::update(float t) {
    if (rgba_ && target_)
        rgba_->setColor(
            Color3B(lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)));
}

TintBy* TintBy::create(float d, int16_t dr, int16_t dg, int16_t db) {
    auto* a = new TintBy(d);
    a->dr_ = dr;
    a->dg_ = dg;
    a->db_ = db;
    return finish(a);
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    rgba_ = dynamic_cast<RGBAProtocol*>(target);
    if (rgba_) from_ = rgba_->getColor();
}

void TintBy::update(float t) {
    if (!rgba_ || !target_) return;
    auto ch = [t](uint8_t f, int16_t d) {
        // The sum is clamped per channel, so a tint can lose information: 200 plus 100 ends at
        // 255, and a following -100 gives 155, not 200.
        return uint8_t(std::lround(std::clamp(float(f) + float(d) * t, 0.0f, 255.0f)));
    };
    rgba_->setColor(Color3B(ch(from_.r, dr_), ch(from_.g, dg_), ch(from_.b, db_)));
}

// --- instants ------------------------------------------------------------------------------

Show* Show::create() {
    return finish(new Show());
}
void Show::execute() {
    if (target_) target_->setVisible(true);
}
Hide* Hide::create() {
    return finish(new Hide());
}
void Hide::execute() {
    if (target_) target_->setVisible(false);
}
ToggleVisibility* ToggleVisibility::create() {
    return finish(new ToggleVisibility());
}
void ToggleVisibility::execute() {
    if (target_) target_->setVisible(!target_->isVisible());
}

Place* Place::create(const Vec2& p) {
    auto* a = new Place();
    a->pos_ = p;
    return finish(a);
}
void Place::execute() {
    if (target_) target_->setPosition(pos_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->cleanup_ = cleanup;
    return finish(a);
}
void RemoveSelf::execute() {
    // The action manager holds its own reference to the node, which therefore outlives this step.
    // If the removal stops the node's actions, an enclosing sequence finds its run aborted and
    // leaves out its remaining children.
    if (target_) target_->removeFromParent(cleanup_);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* c = new CallFunc();
    c->fn_ = std::move(fn);
    return finish(c);
}

CallFunc* CallFunc::createN(std::function<void(Node*)> fn) {
    auto* c = new CallFunc();
    c->fnN_ = std::move(fn);
    return finish(c);
}

void CallFunc::execute() {
    // Keep ourselves and the callee alive: the call may stop every action of the node.
    RefPtr<Ref> self(this);
    RefPtr<Ref> keep = keep_;
    Node* target = target_;
    // The create functions set one of the two. An empty function is passed over, since calling it
    // would throw.
    if (fn_)
        fn_();
    else if (fnN_)
        fnN_(target);
}

// --- easing -----------------------------------------------------------------------------------

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

// Refuses a null action, leaving inner_ unset, which is why the destructor tests it. The duration
// is copied once, so changing it on the inner action later does not alter the length of the ease.
bool ActionEase::initWithAction(ActionInterval* a) {
    if (!a) return false;
    inner_ = a;
    a->retain();
    a->setParentAction(this);
    duration_ = a->getDuration();
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

EaseIn* EaseIn::create(ActionInterval* a, float rate) {
    auto* e = new EaseIn();
    if (!e->initWithRate(a, rate)) {
        delete e;
        return nullptr;
    }
    return finish(e);
}

EaseOut* EaseOut::create(ActionInterval* a, float rate) {
    auto* e = new EaseOut();
    if (!e->initWithRate(a, rate)) {
        delete e;
        return nullptr;
    }
    return finish(e);
}

EaseInOut* EaseInOut::create(ActionInterval* a, float rate) {
    auto* e = new EaseInOut();
    if (!e->initWithRate(a, rate)) {
        delete e;
        return nullptr;
    }
    return finish(e);
}

// Four arcs of one parabola. As 7.5625 is 2.75 squared, the first reaches 1 at t = 1 / 2.75; the
// others dip to 0.75, 0.9375 and 0.984375 and return to 1, so the curve has no jumps and ends at
// exactly the goal.
float easeBounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// A sine that dies away around 1. The quarter-period shift s makes it -1 at t = 0, so the curve
// starts from 0. It overshoots: with period 0.3, t = 0.15 gives about 1.35. The period must not be
// zero.
float easeElasticOut(float t, float period) {
    // At t = 1 the swing can still be about 0.001, so both ends are returned exactly.
    if (t == 0 || t == 1) return t;
    float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 6.2831853f / period) + 1;
}

} // namespace eng
