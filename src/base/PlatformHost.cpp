#include "base/PlatformHost.h"

const char* const kHostClass = "com/wrenfold/Bramblehold1/Bramblehold";
const char* const kEngineHelperClass = "com/wrenfold/engine/EngineHelper";

namespace {
// Before a host is installed (unit tests, tools): every call is taken and answered with
// nothing — offline, no video, no time — and without a word in the log.
class NoHost : public PlatformHost {
public:
    HostResult call(const char*, const char*, const char*, const std::vector<HostArg>&) override {
        HostResult r;
        r.found = true;
        return r;
    }
};

PlatformHost*& current() {
    static PlatformHost* h = nullptr;
    return h;
}
} // namespace

PlatformHost& platformHost() {
    static NoHost none;
    PlatformHost* h = current();
    return h ? *h : none;
}

PlatformHost* setPlatformHost(PlatformHost* host) {
    PlatformHost* old = current();
    current() = host;
    return old;
}
