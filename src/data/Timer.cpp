/*
 * Counts whole seconds between start and stop on a replaceable clock and adds them up over several
 * runs.
 */
#include "data/Timer.h"
#include <chrono>
#include <climits>
#include <cmath>

namespace {
std::function<double()>& clockFn() {
    static std::function<double()> f;
    return f;
}
} // namespace

void Timer::setClock(std::function<double()> clock) {
    clockFn() = std::move(clock);
}

long long Timer::now() {
    if (clockFn()) {
        double s = clockFn()();
        // The bound keeps the cast in range; a replaced clock beyond it reads as 0.
        return std::isfinite(s) && std::fabs(s) < 1e15 ? (long long)std::floor(s) : 0;
    }
    using namespace std::chrono;
    return duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
}

bool Timer::start() {
    if (running_) return false;
    start_ = now();
    running_ = true;
    return true;
}

bool Timer::stop() {
    if (!running_) return false;
    // Summed in long long, so a long run is clamped below instead of overflowing.
    long long total = (long long)elapsed_ + (now() - start_);
    elapsed_ = total < 0 ? 0 : total > INT_MAX ? INT_MAX : int(total);
    running_ = false;
    return true;
}

void Timer::setElapsedTime(double seconds) {
    // Negated so that NaN, which compares false, lands here too.
    if (!(seconds > 0))
        elapsed_ = 0;
    else if (seconds >= double(INT_MAX))
        elapsed_ = INT_MAX;
    else
        elapsed_ = int(seconds);
}
