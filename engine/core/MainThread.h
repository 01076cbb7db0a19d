#pragma once
// Work handed to the main (rendering) thread from any thread. The director runs what is
// queued at the start of every frame, also while it is paused, so a host call made from
// another thread never touches game state while a frame is running.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace eng {

class MainThread {
public:
    static MainThread& instance();

    // The calling thread becomes the main thread. The first drain binds it as well.
    void bindToCurrentThread();
    bool isCurrent() const;

    // Queues the work for the next drain.
    void post(std::function<void()> work);
    // Queues the work and waits until the main thread has run it. On the main thread the
    // queue is drained at once (work queued earlier runs first). True when the work ran;
    // false when the time-out passed first, and then it still runs at the next drain.
    bool postAndWait(std::function<void()> work, std::chrono::milliseconds timeout);

    // Runs the work queued before the call, in order. Work queued meanwhile waits for the
    // next drain, so a host that keeps posting cannot hold a frame. Returns how many ran.
    size_t drain();
    size_t pending() const;
    // Drops queued work without running it (tests).
    void clear();

private:
    MainThread() = default;
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    std::thread::id owner_;
    bool bound_ = false;
    bool draining_ = false;
};

} // namespace eng
