/*
 * Delivers touches and hardware keys to registered handlers. A touch event goes first to targeted
 * handlers, touch by touch, in priority order; one that accepts the start of a touch claims it and
 * receives its later phases, and may swallow it. Standard handlers then get the remaining touches
 * as a set. While depth_ is above zero the handler lists only grow: removals mark entries dead,
 * and erasing and sorting wait for the outermost dispatch to finish. Key dispatch works from a
 * copied list instead.
 */
#include "input/Touch.h"
#include "scene/Director.h"
#include <algorithm>

namespace eng {

namespace {
// Keeps the object behind a handler alive through its call: a handler commonly removes its own
// layer (a dialog closing from its menu), which would otherwise free it mid-call.
class KeepAlive {
public:
    // The cast works across the object's real type, since delegate interfaces need not derive from
    // Ref themselves. For a handler that is not a Ref it gives null, and nothing is retained.
    template <class D> explicit KeepAlive(D* d) : ref_(dynamic_cast<Ref*>(d)) {
        if (ref_) ref_->retain();
    }
    ~KeepAlive() {
        if (ref_) ref_->release();
    }
    // A copy would release the same reference twice.
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    Ref* ref_;
};
} // namespace

Vec2 Touch::getLocation() const {
    return Director::instance().convertToGL(view_);
}
Vec2 Touch::getPreviousLocation() const {
    return Director::instance().convertToGL(prevView_);
}

// Lower priority values come first, and equal ones follow their order numbers: entries (0, order
// 5), (-1, order 9) and (0, order 2) sort as -1, then order 2, then order 5.
void TouchDispatcher::sortTargeted() {
    std::stable_sort(targeted_.begin(), targeted_.end(), [](const Targeted& a, const Targeted& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
    });
}

void TouchDispatcher::sortStandard() {
    std::stable_sort(standard_.begin(), standard_.end(), [](const Standard& a, const Standard& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
    });
}

// Adding a live handler again updates its entry instead of making a second one. A dead entry does
// not count, so removing and re-adding within a dispatch gives a new entry without the old claims.
void TouchDispatcher::addTargeted(TargetedTouchDelegate* d, int priority, bool swallows) {
    if (!d) return;
    for (auto& t : targeted_)
        if (t.d == d && !t.dead) {
            t.swallows = swallows;
            // Called only on a real change, because setPriority() hands out a new order number and
            // would move the handler behind its equals.
            if (t.priority != priority) setPriority(d, priority);
            return;
        }
    targeted_.push_back({d, priority, swallows, order_++, {}, false});
    // Sorting during a dispatch would shift entries under the index being walked.
    if (depth_ == 0) sortTargeted();
}

void TouchDispatcher::addStandard(StandardTouchDelegate* d, int priority) {
    if (!d) return;
    for (auto& s : standard_)
        if (s.d == d && !s.dead) {
            s.priority = priority;
            if (depth_ == 0) sortStandard();
            return;
        }
    standard_.push_back({d, priority, order_++, false});
    if (depth_ == 0) sortStandard();
}

// Marking alone is enough to stop delivery at once; the entry keeps its slot during a dispatch so
// that indices stay valid.
void TouchDispatcher::remove(TargetedTouchDelegate* d) {
    for (auto& t : targeted_)
        if (t.d == d) t.dead = true;
    if (depth_ == 0)
        targeted_.erase(std::remove_if(targeted_.begin(), targeted_.end(), [](auto& t) { return t.dead; }),
                        targeted_.end());
}

void TouchDispatcher::remove(StandardTouchDelegate* d) {
    for (auto& s : standard_)
        if (s.d == d) s.dead = true;
    if (depth_ == 0)
        standard_.erase(std::remove_if(standard_.begin(), standard_.end(), [](auto& s) { return s.dead; }),
                        standard_.end());
}

void TouchDispatcher::setPriority(TargetedTouchDelegate* d, int priority) {
    for (auto& t : targeted_)
        if (t.d == d && !t.dead) {
            t.priority = priority;
            // A fresh number places the handler last among those of its new priority. Its claimed
            // touches stay with the entry.
            t.order = order_++;
        }
    if (depth_ == 0) sortTargeted();
}

bool TouchDispatcher::isRegistered(const TargetedTouchDelegate* d) const {
    for (auto& t : targeted_)
        if (t.d == d && !t.dead) return true;
    return false;
}

bool TouchDispatcher::isRegistered(const StandardTouchDelegate* d) const {
    for (auto& s : standard_)
        if (s.d == d && !s.dead) return true;
    return false;
}

void TouchDispatcher::removeAll() {
    for (auto& t : targeted_)
        t.dead = true;
    for (auto& s : standard_)
        s.dead = true;
    if (depth_ == 0) {
        targeted_.clear();
        standard_.clear();
    }
}

void TouchDispatcher::dispatch(TouchPhase phase, const TouchSet& touches) {
    // Checked only on entry, so disabling from inside a handler does not stop the event in
    // progress.
    if (!enabled_ || touches.empty()) return;
    // Handlers may trigger another dispatch, so this is a counter and not a flag.
    ++depth_;
    // Keeps the touches alive until the end, even if a handler drops the last other reference.
    for (Touch* t : touches)
        t->retain();
    TouchSet remaining = touches;

    // Targeted handlers, one touch at a time. Index walk: handlers added during the walk are
    // appended (sorted in afterwards) and do not see this event.
    size_t n = targeted_.size();
    for (Touch* touch : touches) {
        for (size_t i = 0; i < n; ++i) {
            if (targeted_[i].dead) continue;
            // Copied out because a callback may add handlers and reallocate the vector, which
            // would invalidate a reference to the entry.
            TargetedTouchDelegate* d = targeted_[i].d;
            KeepAlive keep(d);
            bool claimedHere = false;
            if (phase == TouchPhase::Began) {
                if (d->touchBegan(touch)) {
                    claimedHere = true;
                    // Looks the entry up afresh after the callback. A handler that removed itself
                    // records no claim, but its acceptance still counts for swallowing below.
                    if (!targeted_[i].dead) targeted_[i].claimed.push_back(touch);
                }
            } else {
                auto& cl = targeted_[i].claimed;
                auto it = std::find(cl.begin(), cl.end(), touch);
                if (it != cl.end()) {
                    claimedHere = true;
                    // Erased before the callback, because cl may dangle once a handler has added
                    // others. A touch that ended or was cancelled is thus no longer claimed when
                    // its handler runs.
                    if (phase != TouchPhase::Moved) cl.erase(it);
                    if (phase == TouchPhase::Moved)
                        d->touchMoved(touch);
                    else if (phase == TouchPhase::Ended)
                        d->touchEnded(touch);
                    else
                        d->touchCancelled(touch);
                }
            }
            // Swallowing needs a claim: a swallowing handler that declined the start lets this
            // touch pass in every later phase too. Once swallowed, the touch reaches neither later
            // targeted handlers nor the standard set.
            if (claimedHere && i < targeted_.size() && targeted_[i].swallows) {
                remaining.erase(std::remove(remaining.begin(), remaining.end(), touch), remaining.end());
                break;
            }
        }
    }

    // Set handlers get what was not swallowed.
    if (!remaining.empty()) {
        // Counted after the targeted pass, so a standard handler registered during that pass does
        // get this event, after the existing ones.
        size_t m = standard_.size();
        for (size_t i = 0; i < m; ++i) {
            if (standard_[i].dead) continue;
            StandardTouchDelegate* d = standard_[i].d;
            KeepAlive keep(d);
            switch (phase) {
            case TouchPhase::Began:
                d->touchesBegan(remaining);
                break;
            case TouchPhase::Moved:
                d->touchesMoved(remaining);
                break;
            case TouchPhase::Ended:
                d->touchesEnded(remaining);
                break;
            case TouchPhase::Cancelled:
                d->touchesCancelled(remaining);
                break;
            }
        }
    }

    // Only the outermost dispatch tidies up, since an outer walk may still hold indices. Dead
    // entries go first, then handlers added or re-prioritised meanwhile are sorted into place.
    --depth_;
    if (depth_ == 0) {
        targeted_.erase(std::remove_if(targeted_.begin(), targeted_.end(), [](auto& t) { return t.dead; }),
                        targeted_.end());
        standard_.erase(std::remove_if(standard_.begin(), standard_.end(), [](auto& s) { return s.dead; }),
                        standard_.end());
        sortTargeted();
        sortStandard();
    }
    for (Touch* t : touches)
        t->release();
}

// Handlers are called in the order they were added; there is no priority here.
void KeypadDispatcher::add(KeypadDelegate* d) {
    if (d && !isRegistered(d)) delegates_.push_back(d);
}

void KeypadDispatcher::remove(KeypadDelegate* d) {
    // Erasing at once is fine even during a key dispatch, which walks its own copy.
    delegates_.erase(std::remove(delegates_.begin(), delegates_.end(), d), delegates_.end());
}

bool KeypadDispatcher::isRegistered(const KeypadDelegate* d) const {
    return std::find(delegates_.begin(), delegates_.end(), d) != delegates_.end();
}

void KeypadDispatcher::dispatchBack() {
    // A handler may switch scenes or enable and disable keypads: deliver to those registered
    // when the key came that are still registered when their turn comes.
    std::vector<KeypadDelegate*> snapshot = delegates_;
    for (KeypadDelegate* d : snapshot)
        if (isRegistered(d)) {
            // Reached only after the registration check, which compares pointers without following
            // them, so a handler removed and destroyed earlier in the loop is not touched.
            KeepAlive keep(d);
            d->keyBackClicked();
        }
}

void KeypadDispatcher::dispatchMenu() {
    // Same copy and recheck as for the back key. With A and B registered, if A removes B then B is
    // skipped, and if A adds C then C waits for the next press.
    std::vector<KeypadDelegate*> snapshot = delegates_;
    for (KeypadDelegate* d : snapshot)
        if (isRegistered(d)) {
            KeepAlive keep(d);
            d->keyMenuClicked();
        }
}

} // namespace eng
