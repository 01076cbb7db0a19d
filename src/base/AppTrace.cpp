/*
 * Holds a single replaceable callback in a function-local static; while it is empty, a reported
 * step is dropped.
 */
#include "base/AppTrace.h"
#include <utility>

namespace {
AppTrace& trace() {
    static AppTrace t;
    return t;
}
} // namespace

AppTrace setAppTrace(AppTrace t) {
    AppTrace old = std::move(trace());
    trace() = std::move(t);
    return old;
}

void appTrace(const std::string& step) {
    if (trace()) trace()(step);
}
