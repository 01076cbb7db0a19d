/*
 * Formats a message, on the stack when it fits, and hands it to one replaceable sink.
 */
#include "core/Log.h"
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace eng {

namespace {
LogSink& sink() {
    static LogSink s;
    return s;
}
} // namespace

void logLine(const std::string& line) {
    if (sink())
        sink()(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

void log(const char* fmt, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    va_list ap2;
    // The first vsnprintf uses up ap, so a second pass needs its own copy.
    va_copy(ap2, ap);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0) {
        va_end(ap2);
        return;
    }
    // n leaves out the terminating zero: 1023 characters fit, 1024 go to the heap.
    if (size_t(n) < sizeof buf) {
        va_end(ap2);
        logLine(buf);
        return;
    }
    std::vector<char> big(size_t(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, ap2);
    va_end(ap2);
    logLine(big.data());
}

LogSink setLogSink(LogSink s) {
    LogSink old = sink();
    sink() = std::move(s);
    return old;
}

} // namespace eng
