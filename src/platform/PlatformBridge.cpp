#include "platform/PlatformBridge.h"
#include "base/CALog.h"
#include "base/HostCalls.h"
#include "data/StringsHost.h"
#include "platform/DesktopHost.h"

void installPlatformBridge(PlatformHost* host) {
    setPlatformHost(host);
    setCALogHostSink([](const char* line) { jCALog(line); });
    setDeviceLanguageSource([] { return jgetLanguage(); });
}

void installDesktopHost() {
    static DesktopHost desktop;
    setPlatformHost(&desktop);
}
