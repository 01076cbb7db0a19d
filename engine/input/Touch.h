#pragma once
// Touches and their dispatch: targeted handlers (one touch at a time, by priority, may
// swallow) all run before the handlers that take whole sets; a swallowed touch is taken out
// of the set the set handlers get.
#include "core/Ref.h"
#include "core/Types.h"
#include <vector>

namespace eng {

class Touch : public Ref {
public:
    Touch(int id, Vec2 viewPoint) : id_(id), view_(viewPoint), prevView_(viewPoint) {}
    int getId() const { return id_; }
    // Design points, origin bottom left.
    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    // View pixels, origin top left, as the platform reported them.
    Vec2 getLocationInView() const { return view_; }
    Vec2 getPreviousLocationInView() const { return prevView_; }
    void moveTo(Vec2 viewPoint) {
        prevView_ = view_;
        view_ = viewPoint;
    }

private:
    int id_;
    Vec2 view_, prevView_;
};

using TouchSet = std::vector<Touch*>;

class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate() = default;
    // True claims the touch: moved, ended and cancelled then come to this delegate.
    virtual bool touchBegan(Touch* t) = 0;
    virtual void touchMoved(Touch* t) { (void)t; }
    virtual void touchEnded(Touch* t) { (void)t; }
    virtual void touchCancelled(Touch* t) { (void)t; }
};

class StandardTouchDelegate {
public:
    virtual ~StandardTouchDelegate() = default;
    virtual void touchesBegan(const TouchSet& ts) { (void)ts; }
    virtual void touchesMoved(const TouchSet& ts) { (void)ts; }
    virtual void touchesEnded(const TouchSet& ts) { (void)ts; }
    virtual void touchesCancelled(const TouchSet& ts) { (void)ts; }
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class TouchDispatcher {
public:
    // Lower priority numbers are served first; equal priorities in order of registration.
    // Registering again changes the priority (and swallow flag) of a registered delegate.
    void addTargeted(TargetedTouchDelegate* d, int priority, bool swallows);
    void addStandard(StandardTouchDelegate* d, int priority);
    void remove(TargetedTouchDelegate* d);
    void remove(StandardTouchDelegate* d);
    void setPriority(TargetedTouchDelegate* d, int priority);
    bool isRegistered(const TargetedTouchDelegate* d) const;
    bool isRegistered(const StandardTouchDelegate* d) const;
    void removeAll();
    void setDispatchEvents(bool on) { enabled_ = on; }

    void dispatch(TouchPhase phase, const TouchSet& touches);

private:
    struct Targeted {
        TargetedTouchDelegate* d;
        int priority;
        bool swallows;
        unsigned long order;
        std::vector<Touch*> claimed;
        bool dead;
    };
    struct Standard {
        StandardTouchDelegate* d;
        int priority;
        unsigned long order;
        bool dead;
    };
    void sortTargeted();
    void sortStandard();
    std::vector<Targeted> targeted_;
    std::vector<Standard> standard_;
    unsigned long order_ = 0;
    int depth_ = 0;
    bool enabled_ = true;
};

// Back key, channel one: every registered handler (enabled layers) gets it, in order of
// registration.
class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class KeypadDispatcher {
public:
    void add(KeypadDelegate* d);
    void remove(KeypadDelegate* d);
    bool isRegistered(const KeypadDelegate* d) const;
    void removeAll() { delegates_.clear(); }
    void dispatchBack();
    void dispatchMenu();

private:
    std::vector<KeypadDelegate*> delegates_;
};

} // namespace eng
