#include "actions/Action.h"
#include "scene/Node.h"
#include <algorithm>

namespace eng {

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

void ActionInterval::step(float dt) {
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0;
    } else {
        elapsed_ += dt;
    }
    float t = duration_ > 0 ? elapsed_ / duration_ : 1.0f;
    update(t < 0 ? 0 : (t > 1 ? 1 : t));
}

ActionManager::~ActionManager() {
    removeAllActions();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    action->retain();
    target->retain();
    ++depth_;
    // Running an action that is running already restarts it (one entry per action).
    if (owns(action)) kill(action);
    action->mgr_ = this;
    action->slot_ = slots_.size();
    slots_.push_back(Slot{action, target, paused});
    action->prevOfTarget_ = target->lastAction_;
    action->nextOfTarget_ = nullptr;
    if (target->lastAction_)
        target->lastAction_->nextOfTarget_ = action;
    else
        target->firstAction_ = action;
    target->lastAction_ = action;
    ++target->actionCount_;
    action->startWithTarget(target);
    --depth_;
    if (depth_ == 0) settle();
}

void ActionManager::kill(Action* a, bool finished) {
    if (!owns(a)) return;
    Slot& s = slots_[a->slot_];
    Node* t = s.target;
    s.action = nullptr;
    s.target = nullptr;
    ++holes_;
    a->mgr_ = nullptr;
    if (a->prevOfTarget_)
        a->prevOfTarget_->nextOfTarget_ = a->nextOfTarget_;
    else
        t->firstAction_ = a->nextOfTarget_;
    if (a->nextOfTarget_)
        a->nextOfTarget_->prevOfTarget_ = a->prevOfTarget_;
    else
        t->lastAction_ = a->prevOfTarget_;
    a->prevOfTarget_ = a->nextOfTarget_ = nullptr;
    --t->actionCount_;
    // Even an action already at its end may be mid-way through its last step (a call-back of
    // it stopping it): it must not go on with the rest of that step.
    if (!finished) a->markAborted();
    // Released later: the action may be the one being stepped, and a release may destroy a
    // node.
    dropped_.push_back(Drop{a, t});
}

void ActionManager::settle(bool frameEnd) {
    ++depth_;
    while (!dropped_.empty()) {
        std::vector<Drop> drops;
        drops.swap(dropped_);
        for (const Drop& d : drops) {
            d.action->release();
            d.target->release(); // may destroy the node, whose destructor comes back here
        }
    }
    // Between frames only when the gaps are many, so that stopping the actions of a whole tree
    // one node at a time stays linear.
    if (holes_ > 0 && (frameEnd || holes_ * 2 > slots_.size())) {
        size_t out = 0;
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (!slots_[i].action) continue;
            slots_[i].action->slot_ = out;
            slots_[out++] = slots_[i];
        }
        slots_.resize(out);
        holes_ = 0;
    }
    --depth_;
}

void ActionManager::removeAllActions() {
    ++depth_;
    for (const Slot& s : slots_)
        if (s.action) kill(s.action);
    --depth_;
    if (depth_ == 0) settle();
    // Releases may have run new actions (a destructor starting one); drop those too.
    if (depth_ == 0 && !slots_.empty()) removeAllActions();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target || !target->firstAction_) return;
    ++depth_;
    while (Action* a = target->firstAction_)
        kill(a);
    --depth_;
    if (depth_ == 0) settle();
}

void ActionManager::removeAction(Action* action) {
    if (!owns(action)) return;
    ++depth_;
    kill(action);
    --depth_;
    if (depth_ == 0) settle();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (!target) return;
    for (Action* a = target->firstAction_; a; a = a->nextOfTarget_)
        if (a->getTag() == tag) {
            removeAction(a);
            return;
        }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    if (!target) return nullptr;
    for (Action* a = target->firstAction_; a; a = a->nextOfTarget_)
        if (a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    return target ? target->actionCount_ : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (!target) return;
    for (Action* a = target->firstAction_; a; a = a->nextOfTarget_)
        slots_[a->slot_].paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (!target) return;
    for (Action* a = target->firstAction_; a; a = a->nextOfTarget_)
        slots_[a->slot_].paused = false;
}

namespace {
const size_t kAhead = 4;
}

void ActionManager::update(float dt) {
    if (slots_.empty()) return;
    ++depth_;
    // Two rounds: the actions that were running when the frame began, then those that the
    // first round started (a call-back looping by running a new action), so that a loop shows
    // its first state on the frame the previous round ended. Actions started by the second
    // round first step on the next frame. Slots keep their places until the frame ends (the
    // array may grow, so each is looked up again after a step).
    size_t from = 0;
    for (int round = 0; round < 2 && from < slots_.size(); ++round) {
        size_t end = slots_.size();
        for (size_t i = from; i < end; ++i) {
            // Actions and nodes are scattered on the heap: fetch a few slots ahead.
            if (i + kAhead < end) {
                const Slot& ahead = slots_[i + kAhead];
                if (ahead.action) {
                    __builtin_prefetch(ahead.action);
                    __builtin_prefetch(ahead.target);
                }
            }
            Action* a = slots_[i].action;
            if (!a || slots_[i].paused) continue;
            a->step(dt); // may stop this or any action, or remove the node: all stay retained
            if (slots_[i].action == a && a->isDone()) {
                a->stop();
                kill(a, true);
            }
        }
        from = end;
    }
    --depth_;
    if (depth_ == 0) settle(true);
}

} // namespace eng
