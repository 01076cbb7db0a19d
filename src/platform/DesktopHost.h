#pragma once
// The host of the desktop build. It logs every call ("host: name(args)"), answers the queries
// as a desktop can (online, no video, no store) and never pretends that a purchase or a
// reward happened: a purchase is answered as failed, a video request as failed.
#include "base/PlatformHost.h"
#include <map>
#include <string>

class DesktopHost : public PlatformHost {
public:
    HostResult call(const char* klass, const char* method, const char* signature,
                    const std::vector<HostArg>& args) override;

    // The text of one logged call: name("text", 3, null).
    static std::string describe(const char* method, const std::vector<HostArg>& args);

private:
    // Scheduled notifications by id: the time (seconds since 1970) they are due.
    std::map<std::string, long long> notifications_;
};
