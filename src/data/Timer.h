#pragma once
// A stopwatch in whole seconds, for play times.
#include <functional>

class Timer {
public:
    // Starts counting; false when it already runs.
    bool start();
    // Adds the time since start to the elapsed seconds; false when it was not running.
    bool stop();
    // The seconds counted up to the last stop.
    int getElapsedTime() const { return elapsed_; }
    // Cut to whole seconds; negative or not a number gives 0.
    void setElapsedTime(double seconds);
    bool isRun() const { return running_; }

    // The clock in seconds. It is monotonic, so changing the device's clock does not
    // change play times. Tests replace it; an empty function restores it.
    static void setClock(std::function<double()> clock);
    static long long now();

private:
    long long start_ = 0;
    int elapsed_ = 0;
    bool running_ = false;
};
