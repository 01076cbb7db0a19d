#pragma once
// Timed actions: the base classes every action (the engine's and the game's) derives from.
#include "core/Ref.h"
#include <vector>

namespace eng {

class Node;
class ActionManager;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Starts a fresh run: a stopped action may be run again.
    virtual void startWithTarget(Node* target) {
        target_ = original_ = target;
        aborted_ = false;
        ++run_;
        parentRun_ = parent_ ? parent_->run_ : 0;
    }
    // Ends the action; the action manager calls it once when the action finishes. An action
    // stopped early is dropped without it, so nothing it has pending runs.
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const { return true; }
    // Advances by dt seconds of the action's own clock.
    virtual void step(float dt) { (void)dt; }
    // Shows the state at normalised time t in [0, 1].
    virtual void update(float t) { (void)t; }

    // True once the action manager dropped this action (or an action containing it) before
    // it finished, or an enclosing action was restarted: composites then stop firing their
    // remaining children.
    bool isAborted() const {
        return aborted_ || (parent_ && (parent_->run_ != parentRun_ || parent_->isAborted()));
    }
    void markAborted() {
        aborted_ = true;
        ++run_;
    }
    void setParentAction(Action* p) { parent_ = p; }
    // Changes on every start and abort. A composite keeps it across a child's call-back and
    // stops walking its children when it changed (the call-back stopped or restarted it).
    unsigned getRunId() const { return run_; }
    bool isRun(unsigned id) const { return run_ == id && !isAborted(); }

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return original_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    Node* original_ = nullptr;
    Action* parent_ = nullptr;

private:
    friend class ActionManager;
    // Kept by the action manager that runs this action: its slot and its neighbours among the
    // actions of the same node.
    class ActionManager* mgr_ = nullptr;
    size_t slot_ = 0;
    Action* prevOfTarget_ = nullptr;
    Action* nextOfTarget_ = nullptr;

protected:
    int tag_ = kInvalidTag;
    bool aborted_ = false;
    unsigned run_ = 0, parentRun_ = 0;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }

protected:
    float duration_ = 0;
};

// An action that happens at once; its update(1) is its whole effect.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        done_ = false;
    }
    void step(float) override { update(1); }
    void update(float) override {
        if (!done_) {
            done_ = true;
            execute();
        }
    }

protected:
    // The effect; runs once per start.
    virtual void execute() {}
    bool done_ = false;
};

// An action that lasts a duration; step() turns elapsed time into update(t). The first step
// after a start shows t = 0 and consumes no time: an action started during a frame does not
// get that frame's dt, which it was not there for. An action started by another action's
// call-back is stepped (at t = 0) on that same frame, after the others.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return elapsed_ >= duration_; }
    void step(float dt) override;
    float getElapsed() const { return elapsed_; }

protected:
    explicit ActionInterval(float d = 0) { duration_ = d > 0 ? d : 0; }
    float elapsed_ = 0;
    bool firstTick_ = true;
};

// Owns the running actions of every target and steps them once per frame. The running
// actions sit in one dense array in the order they were run; each node links its own actions
// through the actions themselves, so a frame walks contiguous memory and running an action
// allocates nothing beyond the action.
class ActionManager {
public:
    ~ActionManager();
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, Node* target) const;
    size_t numberOfRunningActionsInTarget(Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void update(float dt);

private:
    struct Slot {
        Action* action; // null once dropped
        Node* target;
        bool paused;
    };
    struct Drop {
        Action* action;
        Node* target;
    };
    // finished: the action ran to its end; otherwise it is dropped early and marked aborted.
    void kill(Action* action, bool finished = false);
    // Releases what was dropped (a release may destroy nodes, whose destructors come back
    // here) and closes the gaps in the array, once nothing walks it.
    void settle(bool frameEnd = false);
    bool owns(const Action* a) const { return a && a->mgr_ == this; }

    std::vector<Slot> slots_;
    std::vector<Drop> dropped_;
    size_t holes_ = 0;
    int depth_ = 0;
};

} // namespace eng
