/*
 * Runs per-frame updates and interval timers for reference-counted targets. Two lists own the
 * entries, while a map from target to record holds iterators into them, so work on one target does
 * not walk the lists. The record also stores whether the target is paused, which new entries
 * inherit. Callbacks may schedule and unschedule freely: while update is walking, removal only
 * marks an entry dead and queues it, and the outermost update erases the queue when it ends.
 * Targets are held by bare pointer between calls, so they must unschedule themselves before they
 * die.
 */
#include "scene/Scheduler.h"
#include <algorithm>

namespace eng {

Scheduler::~Scheduler() = default;

Scheduler::Timer* Scheduler::find(Ref* target, SEL_SCHEDULE sel, const std::string* key) const {
    auto rec = targets_.find(target);
    if (rec == targets_.end()) return nullptr;
    for (TimerIt it : rec->second.timers) {
        Timer& t = *it;
        if (t.dead) continue;
        // A keyed timer has a null sel, so the two kinds never match each other, even on the same
        // target.
        if (key ? (!t.sel && t.key == *key) : (t.sel == sel)) return &t;
    }
    return nullptr;
}

void Scheduler::schedule(Ref* target, SEL_SCHEDULE sel, float interval, unsigned times, float delay,
                         bool paused) {
    if (!target || !sel) return;
    if (Timer* t = find(target, sel, nullptr)) {
        // Rescheduling keeps the timer and changes its interval.
        t->interval = interval;
        // Count, delay, elapsed time and pause state stay as they were; the arguments for them
        // apply to new timers only.
        return;
    }
    TargetRec& rec = targets_[target];
    Timer t;
    t.target = target;
    t.sel = sel;
    t.interval = interval;
    t.delay = delay;
    t.times = times;
    t.paused = paused || rec.paused;
    // List iterators survive other insertions and erasures, which is what lets the record keep
    // them.
    rec.timers.push_back(timers_.insert(timers_.end(), std::move(t)));
}

void Scheduler::schedule(Ref* target, const std::string& key, std::function<void(float)> fn, float interval,
                         unsigned times, float delay, bool paused) {
    if (!target || !fn) return;
    if (Timer* t = find(target, nullptr, &key)) {
        t->interval = interval;
        t->fn = std::move(fn);
        return;
    }
    TargetRec& rec = targets_[target];
    Timer t;
    t.target = target;
    t.key = key;
    t.fn = std::move(fn);
    t.interval = interval;
    t.delay = delay;
    t.times = times;
    t.paused = paused || rec.paused;
    rec.timers.push_back(timers_.insert(timers_.end(), std::move(t)));
}

void Scheduler::kill(TimerIt it) {
    if (it->dead) return;
    it->dead = true;
    auto rec = targets_.find(it->target);
    if (rec != targets_.end()) {
        auto& v = rec->second.timers;
        // The record forgets the timer at once, even if the list node has to wait, so the same
        // selector or key can be scheduled again straight away.
        auto pos = std::find(v.begin(), v.end(), it);
        if (pos != v.end()) v.erase(pos);
    }
    // During a walk the node must stay linked, since update may be standing on it or be using it
    // as its end mark.
    if (depth_ > 0)
        deadTimers_.push_back(it);
    else
        timers_.erase(it);
}

void Scheduler::killUpdate(TargetRec& rec) {
    if (!rec.hasUpdate) return;
    rec.hasUpdate = false;
    rec.update->dead = true;
    if (depth_ > 0)
        deadUpdates_.push_back(rec.update);
    else
        updates_.erase(rec.update);
}

void Scheduler::dropTargetIfEmpty(Ref* target) {
    auto rec = targets_.find(target);
    // An empty but paused record is kept, for it is the only place where the pause is remembered.
    if (rec != targets_.end() && rec->second.timers.empty() && !rec->second.hasUpdate && !rec->second.paused)
        targets_.erase(rec);
}

void Scheduler::unschedule(Ref* target, SEL_SCHEDULE sel) {
    auto rec = targets_.find(target);
    if (rec == targets_.end()) return;
    for (TimerIt it : rec->second.timers)
        if (!it->dead && it->sel == sel) {
            // kill erases from the very vector being looped over, so the loop must end right after
            // it.
            kill(it);
            break;
        }
    dropTargetIfEmpty(target);
}

void Scheduler::unschedule(Ref* target, const std::string& key) {
    auto rec = targets_.find(target);
    if (rec == targets_.end()) return;
    for (TimerIt it : rec->second.timers)
        if (!it->dead && !it->sel && it->key == key) {
            kill(it);
            break;
        }
    dropTargetIfEmpty(target);
}

bool Scheduler::isScheduled(Ref* target, SEL_SCHEDULE sel) const {
    return find(target, sel, nullptr) != nullptr;
}
bool Scheduler::isScheduled(Ref* target, const std::string& key) const {
    return find(target, nullptr, &key) != nullptr;
}

void Scheduler::scheduleUpdate(Ref* target, std::function<void(float)> fn, int priority, bool paused) {
    if (!target || !fn) return;
    TargetRec& rec = targets_[target];
    if (rec.hasUpdate) {
        // The entry keeps its pause state and its order number, so among equal priorities the
        // target holds the place of its first registration.
        rec.update->fn = std::move(fn);
        if (rec.update->priority != priority) {
            rec.update->priority = priority;
            updatesDirty_ = true;
        }
        return;
    }
    Update u;
    u.target = target;
    u.fn = std::move(fn);
    u.priority = priority;
    u.order = updateOrder_++;
    u.paused = paused || rec.paused;
    rec.update = updates_.insert(updates_.end(), std::move(u));
    rec.hasUpdate = true;
    updatesDirty_ = true;
}

void Scheduler::unscheduleUpdate(Ref* target) {
    auto rec = targets_.find(target);
    if (rec == targets_.end()) return;
    killUpdate(rec->second);
    dropTargetIfEmpty(target);
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    auto rec = targets_.find(target);
    if (rec == targets_.end()) return;
    // Loop over a copy, because kill removes each timer from the record's own vector.
    std::vector<TimerIt> ts = rec->second.timers;
    for (TimerIt it : ts)
        kill(it);
    killUpdate(rec->second);
    targets_.erase(target);
}

void Scheduler::unscheduleAll() {
    // Erasing records while iterating over the map would invalidate the iterator, so the targets
    // are gathered first.
    std::vector<Ref*> all;
    all.reserve(targets_.size());
    for (auto& kv : targets_)
        all.push_back(kv.first);
    for (Ref* t : all)
        unscheduleAllForTarget(t);
}

void Scheduler::pauseTarget(Ref* target) {
    // This creates a record even for a target with no entries, so that the pause also covers
    // whatever is scheduled later.
    TargetRec& rec = targets_[target];
    rec.paused = true;
    for (TimerIt it : rec.timers)
        it->paused = true;
    if (rec.hasUpdate) rec.update->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    auto found = targets_.find(target);
    if (found == targets_.end()) return;
    TargetRec& rec = found->second;
    rec.paused = false;
    for (TimerIt it : rec.timers)
        it->paused = false;
    if (rec.hasUpdate) rec.update->paused = false;
    // With the pause lifted, a record that holds nothing else has no more use.
    dropTargetIfEmpty(target);
}

bool Scheduler::isTargetPaused(Ref* target) const {
    auto rec = targets_.find(target);
    return rec != targets_.end() && rec->second.paused;
}

size_t Scheduler::timerCount() const {
    // Timers killed during a walk are still in the list until flush, so they are subtracted.
    return timers_.size() - deadTimers_.size();
}

void Scheduler::flush() {
    for (TimerIt it : deadTimers_)
        timers_.erase(it);
    deadTimers_.clear();
    for (UpdateIt it : deadUpdates_)
        updates_.erase(it);
    deadUpdates_.clear();
}

void Scheduler::update(float dt) {
    // A nested call must not reorder the list under the outer walk, so it leaves the sort to a
    // later frame. Sorting a list relinks its nodes, and the iterators in the records stay valid.
    if (depth_ == 0 && updatesDirty_) {
        updates_.sort([](const Update& a, const Update& b) {
            return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
        });
        updatesDirty_ = false;
    }
    ++depth_;
    // Walk only what existed when the frame began: entries added now run from the next frame.
    if (!updates_.empty()) {
        auto last = std::prev(updates_.end());
        for (auto it = updates_.begin();; ++it) {
            if (!it->dead && !it->paused) {
                Ref* target = it->target;
                // The callback may drop the last outside reference, so this one keeps the target
                // alive until the call is over.
                target->retain();
                auto fn = it->fn; // the callback may replace or remove its own entry
                fn(dt);
                target->release();
            }
            if (it == last) break;
        }
    }
    if (!timers_.empty()) {
        auto last = std::prev(timers_.end());
        for (auto it = timers_.begin();; ++it) {
            Timer& t = *it;
            if (!t.dead && !t.paused) {
                t.elapsed += dt;
                // With delay 2 and interval 0.5 the first firing comes after 2 seconds and the
                // next ones 0.5 apart. With delay 0 the first firing waits for the interval too.
                float threshold = (t.fired == 0 && t.delay > 0) ? t.delay : t.interval;
                if (t.elapsed >= threshold - kEpsilon) {
                    float passed = t.elapsed;
                    // Any excess is handed to the callback, not carried over: interval 0.5 at 0.2
                    // a frame fires on the third frame with 0.6, then counts from 0 again.
                    t.elapsed = 0;
                    ++t.fired;
                    Ref* target = t.target;
                    SEL_SCHEDULE sel = t.sel;
                    auto fn = sel ? std::function<void(float)>() : t.fn;
                    if (t.times != kForever && t.fired >= t.times) {
                        // Ending the timer before its last call lets the callback schedule the
                        // same selector anew instead of finding the spent timer. The list node
                        // survives until flush, so the walk can still step on from it.
                        kill(it);
                        dropTargetIfEmpty(target);
                    }
                    target->retain();
                    if (sel)
                        (target->*sel)(passed);
                    else
                        fn(passed);
                    target->release();
                }
            }
            if (it == last) break;
        }
    }
    --depth_;
    // Only the outermost call erases, when no walk holds an iterator any more.
    if (depth_ == 0) flush();
}

} // namespace eng
