#include "platform/PlatformBridge.h"
#include "base/CALog.h"
#include "base/HostCalls.h"
#include "base/HostServices.h"
#include "data/StringsHost.h"
#include "platform/DesktopHost.h"

void installPlatformBridge(PlatformHost* host) {
    setPlatformHost(host);
    setHostHasStore(true);
    setCALogHostSink([](const char* line) { jCALog(line); });
    setDeviceLanguageSource([] { return jgetLanguage(); });
}

void installDesktopHost() {
    static DesktopHost desktop;
    setPlatformHost(&desktop);
    // No store here: the gem packs say so rather than offer what cannot be sold.
    setHostHasStore(false);
}
