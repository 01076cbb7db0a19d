/*
 * Passes work to one thread through a queue guarded by mutex_. post appends, and drain takes the
 * whole queue in one swap and runs it with the mutex released, so the work itself may call post or
 * isCurrent. The draining_ flag marks a drain in progress, and both drain and postAndWait check it
 * to handle calls made from inside queued work.
 */
#include "core/MainThread.h"
#include <memory>

namespace eng {

MainThread& MainThread::instance() {
    static MainThread m;
    return m;
}

void MainThread::bindToCurrentThread() {
    std::lock_guard<std::mutex> lock(mutex_);
    owner_ = std::this_thread::get_id();
    bound_ = true;
}

bool MainThread::isCurrent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return bound_ && owner_ == std::this_thread::get_id();
}

void MainThread::post(std::function<void()> work) {
    if (!work) return;
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(work));
}

bool MainThread::postAndWait(std::function<void()> work, std::chrono::milliseconds timeout) {
    if (!work) return true;
    if (isCurrent()) {
        bool nested;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            nested = draining_;
        }
        // Inside a drain the queue is already being worked through; waiting would never end.
        if (nested) {
            work();
            return true;
        }
        post(std::move(work));
        drain();
        return true;
    }
    struct Done {
        std::mutex m;
        std::condition_variable cv;
        bool ran = false;
    };
    // Shared between the waiter and the queued work, because after a time-out this function
    // returns while the work may still run and set the flag.
    auto done = std::make_shared<Done>();
    post([done, work = std::move(work)] {
        work();
        std::lock_guard<std::mutex> lock(done->m);
        done->ran = true;
        done->cv.notify_all();
    });
    std::unique_lock<std::mutex> lock(done->m);
    return done->cv.wait_for(lock, timeout, [&] { return done->ran; });
}

size_t MainThread::drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!bound_) {
            owner_ = std::this_thread::get_id();
            bound_ = true;
        }
        // A drain called from inside queued work does nothing; the outer one carries on with its
        // batch.
        if (draining_) return 0;
        draining_ = true;
        batch.swap(queue_);
    }
    for (auto& w : batch)
        w();
    std::lock_guard<std::mutex> lock(mutex_);
    draining_ = false;
    return batch.size();
}

size_t MainThread::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

void MainThread::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
}

} // namespace eng
