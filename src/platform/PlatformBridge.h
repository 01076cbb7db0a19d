#pragma once
// Installing a host at start-up.
#include "base/PlatformHost.h"

// The Android host: the game's log line also goes to the host's log, and the device language
// is the host's.
void installPlatformBridge(PlatformHost* host);
// The desktop host, which has no store. The log and the device language stay the process's own.
void installDesktopHost();
