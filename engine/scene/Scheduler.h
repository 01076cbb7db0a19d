#pragma once
// Timers for nodes and other objects.
//
// Firing rule: a timer accumulates frame time and fires on the first frame on which the
// accumulated time reaches its threshold less kEpsilon (the delay before the first firing,
// the interval after it). It fires at most once per frame and is handed the time accumulated
// since it last fired (or since it was scheduled), which then restarts from zero. So a timer
// whose interval is at or below the frame interval fires on every frame with dt = frame time:
// at 30 frames a second both a 1/30 s and a 1/60 s timer fire once per frame, never skipping
// one to float noise. Interval 0 also means every frame.
#include "core/Ref.h"
#include <climits>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

using SEL_SCHEDULE = void (Ref::*)(float);
#define ENG_SCHEDULE(method) static_cast<eng::SEL_SCHEDULE>(&method)

class Scheduler {
public:
    static constexpr float kEpsilon = 1e-4f;
    static constexpr unsigned kForever = 0;

    ~Scheduler();

    // times = number of firings (kForever = 0 for no end). A target's timers start paused
    // when asked, or when the target is paused already.
    void schedule(Ref* target, SEL_SCHEDULE sel, float interval, unsigned times = kForever, float delay = 0,
                  bool paused = false);
    void schedule(Ref* target, const std::string& key, std::function<void(float)> fn, float interval,
                  unsigned times = kForever, float delay = 0, bool paused = false);
    void unschedule(Ref* target, SEL_SCHEDULE sel);
    void unschedule(Ref* target, const std::string& key);
    bool isScheduled(Ref* target, SEL_SCHEDULE sel) const;
    bool isScheduled(Ref* target, const std::string& key) const;

    // Per-frame update for any object; lower priority runs first, equal priorities in order
    // of registration. One update per target.
    void scheduleUpdate(Ref* target, std::function<void(float)> fn, int priority = 0, bool paused = false);
    void unscheduleUpdate(Ref* target);

    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    // One frame: updates by priority, then timers in order of scheduling. Entries added
    // during the frame first run on the next one; entries removed during it do not run.
    void update(float dt);

    size_t timerCount() const;

private:
    struct Timer {
        Ref* target = nullptr;
        SEL_SCHEDULE sel = nullptr;
        std::string key;
        std::function<void(float)> fn;
        float interval = 0, delay = 0, elapsed = 0;
        unsigned times = 0, fired = 0;
        bool paused = false, dead = false;
    };
    struct Update {
        Ref* target = nullptr;
        std::function<void(float)> fn;
        int priority = 0;
        unsigned long order = 0;
        bool paused = false, dead = false;
    };
    using TimerIt = std::list<Timer>::iterator;
    using UpdateIt = std::list<Update>::iterator;
    struct TargetRec {
        bool paused = false;
        std::vector<TimerIt> timers;
        bool hasUpdate = false;
        UpdateIt update;
    };
    Timer* find(Ref* target, SEL_SCHEDULE sel, const std::string* key) const;
    void kill(TimerIt it);
    void killUpdate(TargetRec& rec);
    void dropTargetIfEmpty(Ref* target);
    void flush();

    // Lists keep iterators valid while callbacks add and remove entries; removal during a
    // walk only marks, and the walk's end erases.
    std::list<Timer> timers_;
    std::list<Update> updates_;
    std::unordered_map<Ref*, TargetRec> targets_;
    std::vector<TimerIt> deadTimers_;
    std::vector<UpdateIt> deadUpdates_;
    unsigned long updateOrder_ = 0;
    int depth_ = 0;
    bool updatesDirty_ = false;
};

} // namespace eng
