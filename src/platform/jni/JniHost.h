#pragma once
// The Android host: every call is a static Java method found through the engine's JNI
// facility; the texts become Java strings that are released right after the call.
#include "base/PlatformHost.h"

class JniHost : public PlatformHost {
public:
    HostResult call(const char* klass, const char* method, const char* signature,
                    const std::vector<HostArg>& args) override;
};
