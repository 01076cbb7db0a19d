/*
 * Answers which language the device uses, as a short code. deviceLanguage passes on the installed
 * source's answer unchanged; without a source, the environment's locale name is cut down to its
 * language part.
 */
#include "data/StringsHost.h"
#include <cstdlib>

namespace {
DeviceLanguageSource& source() {
    // Built on first use, so a source can be installed even during static initialisation.
    static DeviceLanguageSource s;
    return s;
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
} // namespace

DeviceLanguageSource setDeviceLanguageSource(DeviceLanguageSource s) {
    DeviceLanguageSource old = std::move(source());
    source() = std::move(s);
    return old;
}

std::string deviceLanguage() {
    if (source()) return source()();
    return languageFromEnvironment();
}

std::string languageFromLocale(const char* locale) {
    if (!locale) return "en";
    std::string code;
    for (const char* p = locale; *p && *p != '_' && *p != '-' && *p != '.' && *p != '@'; ++p) {
        if (!isAsciiLetter(*p) || code.size() >= 3) return "en";
        code += char(*p >= 'A' && *p <= 'Z' ? *p - 'A' + 'a' : *p);
    }
    // "C" (and "C.UTF-8") is a single letter; "POSIX" is too long.
    if (code.size() < 2) return "en";
    return code;
}

std::string languageFromEnvironment() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // The first variable that is not empty decides, even when it yields the fallback: LC_ALL=C
        // with LANG=de_DE gives "en".
        if (v && *v) return languageFromLocale(v);
    }
    return "en";
}
