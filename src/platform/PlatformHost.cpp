/*
 * Holds the host that calls are sent to, with a desktop host standing in while none is set. Both
 * live in function-local statics, built on first use, so they work during static initialisation
 * too.
 */
#include "platform/PlatformHost.h"
#include "base/CALog.h"
#include "data/StringsHost.h"
#include "platform/DesktopHost.h"
#include "platform/HostCalls.h"

const char* const kHostClass = "com/wrenfold/Bramblehold1/Bramblehold";
const char* const kEngineHelperClass = "com/wrenfold/engine/EngineHelper";

namespace {
PlatformHost*& current() {
    static PlatformHost* h = nullptr;
    return h;
}
DesktopHost& desktop() {
    static DesktopHost d;
    return d;
}
} // namespace

PlatformHost& platformHost() {
    PlatformHost* h = current();
    return h ? *h : desktop();
}

PlatformHost* setPlatformHost(PlatformHost* host) {
    PlatformHost* old = current();
    current() = host;
    return old;
}

void installPlatformBridge() {
    setCALogHostSink([](const char* line) { jCALog(line); });
    setDeviceLanguageSource([] { return jgetLanguage(); });
}
