/*
 * Declares the building blocks for animating a node: composites that hold other actions, interval
 * actions that turn normalised time into a node property, instant actions that act once, and
 * easing wrappers that bend the time handed to another action. No factory takes a node, so
 * whatever depends on the target's current state can be filled in only from startWithTarget on,
 * and update(t) relies on that having run. Relative and absolute variants often share one update
 * and differ only in what their start prepares. RepeatForever and Speed stand apart: they derive
 * straight from Action and forward step(dt), so they cannot be passed as children to a Sequence or
 * Spawn.
 */
#pragma once
// The engine's timed actions. All are open to subclassing.
//
// Composite actions (Sequence, Spawn, Repeat) drive their children by normalised time through
// update(t), never through the children's own step(): a child follows its parent's clock.
// A sequence that one update carries past several children starts, finishes (update(1)) and
// stops each of them in order, and fires each instant child exactly once. Stopping an action
// never fires the call-backs it has not reached.
#include "actions/Action.h"
#include "core/Types.h"
#include <functional>
#include <initializer_list>
#include <vector>

namespace eng {

// Only pointers to this type are stored here, so a forward declaration is enough; code that calls
// through them needs the full definition.
class RGBAProtocol;

// --- composites ------------------------------------------------------------

class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    size_t size() const { return actions_.size(); }

protected:
    Sequence() = default;
    // Answers false when no usable sequence can be built, so callers must check the result before
    // handing the object out.
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    std::vector<FiniteTimeAction*> actions_;
    // Children lasting 1 and 3 seconds end at 0.25 and 1, which puts t = 0.5 one third of the way
    // through the second child.
    std::vector<float> ends_; // normalised end time of each child
    size_t current_ = 0;      // first child not finished
    // The index alone cannot tell a child that is still waiting from one that has been started and
    // so needs a stop.
    bool currentStarted_ = false;
};

class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    std::vector<FiniteTimeAction*> actions_;
    // One flag per child, since children of different lengths finish at different t and a single
    // index, as in Sequence, could not describe that.
    std::vector<bool> finished_;
};

class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // Completion is counted in finished rounds, not elapsed time: with times_ = 3 it is false
    // while done_ is 2 and true at 3. A times_ of 0 is done at once.
    bool isDone() const override { return done_ >= times_; }

protected:
    // A raw pointer counts no references by itself, unlike the RefPtr in CallFunc, so ownership
    // has to be handled by hand and end in the destructor.
    FiniteTimeAction* inner_ = nullptr;
    unsigned times_ = 1, done_ = 0;
    bool innerRunning_ = false;
};

// Has no duration and never reports itself done, so it runs until something stops it from outside.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    ActionInterval* inner_ = nullptr;
};

// Changes the speed of the action it wraps.
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);
    ~Speed() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    // Scales the time step rather than the duration: at speed 2 a dt of 0.1 reaches the inner
    // action as 0.2, and at speed 0 it stands still. inner_ is used unchecked here and in isDone,
    // so it must be set before the first step.
    void step(float dt) override { inner_->step(dt * speed_); }
    bool isDone() const override { return inner_->isDone(); }
    // Takes effect from the next step; time the inner action has already covered is not rescaled.
    void setSpeed(float s) { speed_ = s; }
    float getSpeed() const { return speed_; }

protected:
    ActionInterval* inner_ = nullptr;
    float speed_ = 1;
};

// --- interval actions -------------------------------------------------------

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d);
    // Nothing to apply: the passing of time is the whole effect, and in a Sequence the delay
    // simply takes up its share of the normalised range.
    void update(float) override {}

protected:
    using ActionInterval::ActionInterval;
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float d, const Vec2& to);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    using ActionInterval::ActionInterval;
    // to_ is known at creation, but from_ and delta_ depend on where the node stands when the
    // action starts.
    Vec2 from_, to_, delta_;
};

class MoveBy : public MoveTo {
public:
    static MoveBy* create(float d, const Vec2& by);
    void startWithTarget(Node* target) override;

protected:
    using MoveTo::MoveTo;
    // Kept apart from the inherited to_ because the end point changes with each start: a by_ of 10
    // along x from x = 5 ends at 15, and a second run from there ends at 25.
    Vec2 by_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float d, float s);
    static ScaleTo* create(float d, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    using ActionInterval::ActionInterval;
    float fromX_ = 1, fromY_ = 1, toX_ = 1, toY_ = 1;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float d, float s);
    static ScaleBy* create(float d, float sx, float sy);
    void startWithTarget(Node* target) override;

protected:
    using ScaleTo::ScaleTo;
    // The inherited update knows nothing of these two; they act only through what startWithTarget
    // writes into the fields of ScaleTo.
    float byX_ = 1, byY_ = 1;
};

// Rotations go through the node's (overridable) rotation setter.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float d, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    using ActionInterval::ActionInterval;
    float to_ = 0, from_ = 0, delta_ = 0;
};

// Unlike MoveBy and ScaleBy this is not built on its absolute counterpart: it has its own update,
// so a change to RotateTo does not reach it.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float d, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    using ActionInterval::ActionInterval;
    float by_ = 0, from_ = 0;
};

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float d, const Vec2& by, float height, unsigned jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    using ActionInterval::ActionInterval;
    Vec2 start_, delta_;
    float height_ = 0;
    unsigned jumps_ = 1;
};

// Here the relative action is the base. The inherited update works from start_ and delta_, so the
// start must turn to_ into an offset: a target of x = 100 from x = 30 is a delta of 70.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float d, const Vec2& to, float height, unsigned jumps);
    void startWithTarget(Node* target) override;

protected:
    using JumpBy::JumpBy;
    Vec2 to_;
};

// Fades and tints act on any node with colour and opacity; on others they do nothing.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float d, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    using ActionInterval::ActionInterval;
    // Null until a start finds a target with colour and opacity, so update has to allow for null.
    RGBAProtocol* rgba_ = nullptr;
    uint8_t from_ = 255, to_ = 255;
};

// FadeIn runs from transparent and FadeOut from opaque, whatever the opacity at start.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float d);
    // The only behaviour that differs from FadeTo; the fixed starting opacity must be in from_
    // before the inherited update runs.
    void startWithTarget(Node* target) override;

protected:
    using FadeTo::FadeTo;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float d);
    void startWithTarget(Node* target) override;

protected:
    using FadeTo::FadeTo;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float d, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    using ActionInterval::ActionInterval;
    RGBAProtocol* rgba_ = nullptr;
    Color3B from_, to_;
};

class TintBy : public ActionInterval {
public:
    static TintBy* create(float d, int16_t dr, int16_t dg, int16_t db);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    using ActionInterval::ActionInterval;
    RGBAProtocol* rgba_ = nullptr;
    // Signed and wider than a channel, because a change may run from -255 to 255, which uint8_t
    // cannot hold.
    int16_t dr_ = 0, dg_ = 0, db_ = 0;
    Color3B from_;
};

// --- instant actions ----------------------------------------------------------

class Show : public ActionInstant {
public:
    static Show* create();

protected:
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();

protected:
    void execute() override;
};

// Relies on being fired exactly once: repeating Show or Hide is harmless, but a second toggle
// undoes the first.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();

protected:
    void execute() override;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& p);

protected:
    void execute() override;
    Vec2 pos_;
};

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);

protected:
    void execute() override;
    bool cleanup_ = true;
};

// Calls a function (typically a member of the target); safe when the call stops the actions
// of its own node or removes the node.
class CallFunc : public ActionInstant {
public:
    // There is no object to retain in this form, so anything the function captures by raw pointer
    // must outlive the action.
    static CallFunc* create(std::function<void()> fn);
    // Calls the function with the action's target.
    static CallFunc* createN(std::function<void(Node*)> fn);
    // A member of a reference-counted object; the object is retained while the action lives.
    template <class T> static CallFunc* create(T* obj, void (T::*method)()) {
        // The single argument selects the std::function overload above, not this template. The
        // lambda holds obj as a raw pointer; keep_ is what keeps it alive, so T must derive from
        // Ref.
        auto* c = create([obj, method] { (obj->*method)(); });
        c->keep_ = obj;
        return c;
    }
    template <class T> static CallFunc* createN(T* obj, void (T::*method)(Node*)) {
        // The node arrives when the action fires, so obj need not be the target itself.
        auto* c = createN([obj, method](Node* n) { (obj->*method)(n); });
        c->keep_ = obj;
        return c;
    }

protected:
    void execute() override;
    // Calling an empty std::function throws std::bad_function_call, so execute has to tell which
    // of the two is set.
    std::function<void()> fn_;
    std::function<void(Node*)> fnN_;
    RefPtr<Ref> keep_;
};

// --- easing ---------------------------------------------------------------------

// Wraps an interval action and reshapes its time curve.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    // The curve's end points are exact, whatever float noise the formula has there.
    void update(float t) override { inner_->update(t >= 1 ? 1.0f : (t <= 0 ? 0.0f : ease(t))); }
    ActionInterval* getInnerAction() const { return inner_; }
    // Called by update only with t strictly between 0 and 1. The result may leave that range, and
    // the inner action then gets it as it is, except that a nested ActionEase clamps it again.
    virtual float ease(float t) const { return t; }

protected:
    bool initWithAction(ActionInterval* a);
    ActionInterval* inner_ = nullptr;
};

// Generates a complete easing class whose create returns null when the inner action is refused.
// Expr becomes the body of ease and may use its parameter t; commas in it must stand inside
// parentheses, or the preprocessor splits the argument. The result is autoreleased, so a caller
// that keeps it must retain it.
#define ENG_EASE_CLASS(Name, Expr)                                                                           \
    class Name : public ActionEase {                                                                         \
    public:                                                                                                  \
        static Name* create(ActionInterval* a) {                                                             \
            auto* e = new Name();                                                                            \
            if (!e->initWithAction(a)) {                                                                     \
                delete e;                                                                                    \
                return nullptr;                                                                              \
            }                                                                                                \
            return autoreleased(e);                                                                          \
        }                                                                                                    \
        float ease(float t) const override { return Expr; }                                                  \
    };

// Declared ahead of the generated classes that call it. EaseBounceIn gets its curve by mirroring
// this one in both time and value.
float easeBounceOut(float t);
float easeElasticOut(float t, float period);

// Some curves miss their end points or overshoot. EaseExponentialIn gives 0.999 at t = 1, which
// the clamp in ActionEase::update replaces with 1. EaseBackIn gives about -0.088 at t = 0.5 and
// EaseBackOut about 1.088, so the inner action briefly runs past its ends.
ENG_EASE_CLASS(EaseSineIn, 1 - std::cos(t * 1.5707963f))
ENG_EASE_CLASS(EaseSineOut, std::sin(t * 1.5707963f))
ENG_EASE_CLASS(EaseSineInOut, -0.5f * (std::cos(3.14159265f * t) - 1))
ENG_EASE_CLASS(EaseExponentialIn, t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1)) - 0.001f)
ENG_EASE_CLASS(EaseExponentialOut, t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t))
ENG_EASE_CLASS(EaseBackIn, t* t*(2.70158f * t - 1.70158f))
ENG_EASE_CLASS(EaseBackOut, (t - 1) * (t - 1) * (2.70158f * (t - 1) + 1.70158f) + 1)
ENG_EASE_CLASS(EaseBounceOut, easeBounceOut(t))
ENG_EASE_CLASS(EaseBounceIn, 1 - easeBounceOut(1 - t))
ENG_EASE_CLASS(EaseElasticOut, easeElasticOut(t, 0.3f))

// Power curves with a rate.
class EaseRate : public ActionEase {
public:
    float getRate() const { return rate_; }

protected:
    bool initWithRate(ActionInterval* a, float rate) {
        rate_ = rate;
        return initWithAction(a);
    }
    // A rate of 1 makes all three curves linear. It must not be 0 for EaseOut, which divides by
    // it.
    float rate_ = 2;
};

class EaseIn : public EaseRate {
public:
    static EaseIn* create(ActionInterval* a, float rate);
    float ease(float t) const override { return std::pow(t, rate_); }
};

class EaseOut : public EaseRate {
public:
    static EaseOut* create(ActionInterval* a, float rate);
    // The inverse function of EaseIn, not its mirror image: at rate 2, t = 0.5 gives about 0.707,
    // where a mirrored curve would give 0.75.
    float ease(float t) const override { return std::pow(t, 1 / rate_); }
};

class EaseInOut : public EaseRate {
public:
    static EaseInOut* create(ActionInterval* a, float rate);
    float ease(float t) const override {
        // Doubling t lets each half run its own power curve, and they meet at 0.5. At rate 2, t =
        // 0.25 gives 0.125 and t = 0.75 gives 0.875.
        t *= 2;
        return t < 1 ? 0.5f * std::pow(t, rate_) : 1 - 0.5f * std::pow(2 - t, rate_);
    }
};

} // namespace eng
