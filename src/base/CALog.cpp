/*
 * Formats a log line on the stack, hands it to the host sink if one is set, then writes it to the
 * engine log. The flag g_inHost is up while the sink runs, so a line logged from inside it goes to
 * the engine log only.
 */
#include "base/CALog.h"
#include "core/Log.h"
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
constexpr size_t kBufferSize = 16384;

CALogHostSink& hostSink() {
    static CALogHostSink s;
    return s;
}
bool g_inHost = false;

// A cut can split a UTF-8 sequence; the host's string conversion rejects the remains.
size_t withoutPartialUtf8(const char* s, size_t n) {
    size_t i = n;
    size_t back = 0;
    while (i > 0 && back < 4 && (static_cast<unsigned char>(s[i - 1]) & 0xC0) == 0x80) {
        --i;
        ++back;
    }
    if (i == 0) return n;
    unsigned char lead = static_cast<unsigned char>(s[i - 1]);
    size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // A cut after E2 82 gives back = 1 and need = 3; 2 < 3, so the text ends before E2.
    if (need > 1 && back + 1 < need) return i - 1;
    return n;
}
} // namespace

void setCALogHostSink(CALogHostSink sink) {
    hostSink() = std::move(sink);
}

void CALog(const char* format, ...) {
    if (!format) return;
    char buf[kBufferSize];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n < 0) return;
    size_t len = size_t(n) < sizeof buf ? size_t(n) : sizeof buf - 1;
    // vsnprintf returns the length it wanted, so only a cut line needs trimming.
    if (size_t(n) >= sizeof buf) len = withoutPartialUtf8(buf, len);
    std::string line(buf, len);
    if (hostSink() && !g_inHost) {
        g_inHost = true;
        hostSink()(line.c_str());
        g_inHost = false;
    }
    eng::logLine(line);
}
