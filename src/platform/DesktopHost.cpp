/*
 * Answers host calls by method name on a desktop. The engine helper class is served first, with
 * the language alone; for other classes a name that is not listed still counts as found and keeps
 * the result's initial values. Failed purchases and videos are reported through HostEntry, which
 * posts them to the main thread instead of raising them inside the call.
 */
#include "platform/DesktopHost.h"
#include "core/Log.h"
#include "data/StringsHost.h"
#include "platform/HostEntry.h"
#include <cstring>
#include <ctime>

namespace {
long long nowSeconds() {
    return static_cast<long long>(std::time(nullptr));
}
} // namespace

// Text is quoted but not escaped, so the line is for reading, not for parsing back.
std::string DesktopHost::describe(const char* method, const std::vector<HostArg>& args) {
    std::string s = method ? method : "";
    s += '(';
    for (size_t k = 0; k < args.size(); ++k) {
        if (k) s += ", ";
        const HostArg& a = args[k];
        if (a.kind == HostArg::Int)
            s += std::to_string(a.i);
        else if (a.kind == HostArg::NullText)
            s += "null";
        else
            s += '"' + a.s + '"';
    }
    return s + ')';
}

HostResult DesktopHost::call(const char* klass, const char* method, const char* signature,
                             const std::vector<HostArg>& args) {
    (void)signature;
    HostResult r;
    r.found = true;
    if (!klass || !method) {
        r.found = false;
        return r;
    }
    std::string name = method;
    if (std::strcmp(klass, kEngineHelperClass) == 0) {
        if (name != "getCurrentLanguage") r.found = false;
        r.s = languageFromEnvironment();
        return r;
    }
    // The engine log already has the line; echoing it would print it twice.
    if (name == "CALog") return r;
    eng::logLine("host: " + describe(method, args));

    // An argument missing from a short list reads as empty text or 0 instead of indexing past the
    // end.
    auto textArg = [&](size_t k) { return k < args.size() ? args[k].s : std::string(); };
    auto intArg = [&](size_t k) { return k < args.size() ? args[k].i : 0; };
    if (name == "checkInternets") {
        r.b = true;
    } else if (name == "isSponsorPayVideoAvalible") {
        r.b = false;
    } else if (name == "buyGear") {
        // No store here: the purchase fails, and the game hears it as the host would say it.
        HostEntry::completeTransaction(1);
    } else if (name == "showSponsorPayVideo") {
        HostEntry::videoError();
    } else if (name == "sendNotification") {
        // Stored as a due time; the same id again replaces it. A delay of 60 set at 1000 is kept
        // as 1060: asked at 1045, 15 seconds are left, and from 1060 on the answer is 0, as for an
        // unknown id.
        notifications_[textArg(2)] = nowSeconds() + intArg(0);
    } else if (name == "removeNotificationWithId") {
        notifications_.erase(textArg(0));
    } else if (name == "removeAllNotifications") {
        notifications_.clear();
    } else if (name == "timeToNotificationWithId") {
        auto it = notifications_.find(textArg(0));
        long long left = it == notifications_.end() ? 0 : it->second - nowSeconds();
        r.i = left > 0 ? static_cast<int>(left) : 0;
    }
    return r;
}
