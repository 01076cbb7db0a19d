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
    // Running an action that is running already restarts it (one entry per action).
    removeAction(action);
    TargetRec& rec = targets_[target];
    rec.entries.push_back(entries_.insert(entries_.end(), Entry{target, action, paused, false}));
    action->startWithTarget(target);
}

void ActionManager::kill(EntryIt it, bool finished) {
    if (it->dead) return;
    it->dead = true;
    // Even an action already at its end may be mid-way through its last step (a call-back of
    // it stopping it): it must not go on with the rest of that step.
    if (!finished) it->action->markAborted();
    auto rec = targets_.find(it->target);
    if (rec != targets_.end()) {
        auto& v = rec->second.entries;
        auto pos = std::find(v.begin(), v.end(), it);
        if (pos != v.end()) v.erase(pos);
        if (v.empty()) targets_.erase(rec);
    }
    if (depth_ > 0) {
        dead_.push_back(it);
    } else {
        Action* a = it->action;
        Node* t = it->target;
        entries_.erase(it);
        a->release();
        t->release();
    }
}

void ActionManager::flush() {
    std::vector<EntryIt> dead;
    dead.swap(dead_);
    for (EntryIt it : dead) {
        Action* a = it->action;
        Node* t = it->target;
        entries_.erase(it);
        a->release();
        t->release(); // may destroy the node, whose destructor comes back here
    }
}

void ActionManager::removeAllActions() {
    while (!targets_.empty())
        removeAllActionsFromTarget(targets_.begin()->first);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto rec = targets_.find(target);
    if (rec == targets_.end()) return;
    std::vector<EntryIt> v = rec->second.entries;
    for (EntryIt it : v)
        kill(it);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    auto rec = targets_.find(action->getOriginalTarget());
    if (rec == targets_.end()) return;
    for (EntryIt it : rec->second.entries)
        if (it->action == action) {
            kill(it);
            return;
        }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto rec = targets_.find(target);
    if (rec == targets_.end()) return;
    for (EntryIt it : rec->second.entries)
        if (it->action->getTag() == tag) {
            kill(it);
            return;
        }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    auto rec = targets_.find(target);
    if (rec == targets_.end()) return nullptr;
    for (EntryIt it : rec->second.entries)
        if (it->action->getTag() == tag) return it->action;
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    auto rec = targets_.find(target);
    return rec == targets_.end() ? 0 : rec->second.entries.size();
}

void ActionManager::pauseTarget(Node* target) {
    auto rec = targets_.find(target);
    if (rec == targets_.end()) return;
    for (EntryIt it : rec->second.entries)
        it->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto rec = targets_.find(target);
    if (rec == targets_.end()) return;
    for (EntryIt it : rec->second.entries)
        it->paused = false;
}

void ActionManager::update(float dt) {
    if (entries_.empty()) return;
    ++depth_;
    // Two rounds: the actions that were running when the frame began, then those that the
    // first round started (a call-back looping by running a new action), so that a loop shows
    // its first state on the frame the previous round ended. Actions started by the second
    // round first step on the next frame.
    auto from = entries_.begin();
    for (int round = 0; round < 2 && from != entries_.end(); ++round) {
        auto last = std::prev(entries_.end());
        for (auto it = from;; ++it) {
            if (!it->dead && !it->paused) {
                Action* a = it->action;
                a->step(dt); // may stop this or any action, or remove the node: all stay retained
                if (!it->dead && a->isDone()) {
                    a->stop();
                    kill(it, true);
                }
            }
            if (it == last) break;
        }
        from = std::next(last);
    }
    --depth_;
    if (depth_ == 0) flush();
}

} // namespace eng
