#include "gui/LabelUpdater.h"
#include "data/StringsFormat.h"
#include "gui/GuiText.h"
#include <cmath>
#include <cstring>
#include <vector>

LabelUpdater::LabelUpdater(const std::string& format, bool isKey, float value)
    : format_(isKey ? guiAliasText(format) : format), value_(value) {}

void LabelUpdater::update(float v) {
    if (v == value_ && value_ != 0) return;
    value_ = v;
    setString();
}

std::string LabelUpdater::getMsg() const {
    return formatValue(format_, value_);
}

std::string formatValue(const std::string& format, float value) {
    // The value goes out twice, as a whole number and as a floating one, so each marker takes
    // the one of its own kind. Walk the markers to hand every one the right kind.
    double whole = std::isfinite(value) ? std::trunc(double(value)) : 0;
    if (whole > 9e18) whole = 9e18;
    if (whole < -9e18) whole = -9e18;
    std::vector<TextArg> args;
    const char* s = format.c_str();
    for (const char* p = std::strchr(s, '%'); p; p = std::strchr(p, '%')) {
        ++p;
        if (*p == '%') {
            ++p;
            continue;
        }
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9')
                ++p;
        }
        while (*p && std::strchr("hlzjtLq", *p))
            ++p;
        if (!*p) break;
        if (std::strchr("diuxXo", *p))
            args.emplace_back((long long)whole);
        else if (std::strchr("fFeEgG", *p))
            args.emplace_back(double(value));
        else if (*p == 's' || *p == '@')
            args.emplace_back((long long)whole);
    }
    return formatTextArgs(format, args);
}
