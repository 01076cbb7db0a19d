/*
 * Fills printf-like markers in a text from typed values. formatTextArgs scans the text once from
 * left to right, rebuilds each accepted marker as a spec of its own and prints it through
 * printOne. The conversion letter, not the stored type, decides whether the value goes through
 * asInt, asUnsigned, asReal or asString. Values are used up in order, one for each accepted
 * marker.
 */
#include "data/StringsFormat.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace {
constexpr int kMaxWidth = 64;
constexpr int kMaxPrecision = 32;

// snprintf with a format this file built, into a string of the size it needs.
template <class T> std::string printOne(const std::string& fmt, T v) {
    // Results of up to 127 characters fit here. A longer one, such as 1e300 printed with %f, is
    // printed a second time into a vector of the length the first call reported plus the
    // terminator.
    char small[128];
    int n = std::snprintf(small, sizeof small, fmt.c_str(), v);
    if (n < 0) return std::string();
    if (size_t(n) < sizeof small) return std::string(small, size_t(n));
    std::vector<char> big(size_t(n) + 1);
    std::snprintf(big.data(), big.size(), fmt.c_str(), v);
    return std::string(big.data(), size_t(n));
}

bool isIntConversion(char c) {
    // strchr also matches the terminating null, so a caller must rule out '\0' before asking; the
    // same holds for isRealConversion.
    return std::strchr("diuxXo", c) != nullptr;
}
bool isRealConversion(char c) {
    return std::strchr("fFeEgG", c) != nullptr;
}
} // namespace

long long TextArg::asInt() const {
    switch (kind_) {
    case Kind::Int:
        return i_;
    case Kind::Unsigned:
        // A value too large for the signed type stops at its maximum instead of turning negative.
        return u_ > (unsigned long long)std::numeric_limits<long long>::max()
                   ? std::numeric_limits<long long>::max()
                   : (long long)u_;
    case Kind::Real:
        // Out of range or NaN would be undefined as a cast.
        if (!(d_ > -9.2e18 && d_ < 9.2e18))
            return d_ > 0 ? std::numeric_limits<long long>::max()
                          : (d_ < 0 ? std::numeric_limits<long long>::min() : 0);
        return (long long)d_;
    case Kind::String:
        return 0;
    }
    return 0;
}

unsigned long long TextArg::asUnsigned() const {
    switch (kind_) {
    case Kind::Int:
        // Negative values wrap, as they do in printf: -1 under %x prints sixteen f's.
        return (unsigned long long)i_;
    case Kind::Unsigned:
        return u_;
    case Kind::Real:
        // Negatives and NaN take the signed route: -1.5 is cut to -1 and then wraps, NaN becomes
        // 0.
        if (!(d_ >= 0)) return (unsigned long long)asInt();
        // The limit lies just below 2^64 (about 1.845e19), so the cast that follows stays defined.
        if (!(d_ < 1.8e19)) return std::numeric_limits<unsigned long long>::max();
        return (unsigned long long)d_;
    case Kind::String:
        return 0;
    }
    return 0;
}

double TextArg::asReal() const {
    switch (kind_) {
    case Kind::Int:
        return double(i_);
    case Kind::Unsigned:
        return double(u_);
    case Kind::Real:
        return d_;
    case Kind::String:
        return 0;
    }
    return 0;
}

std::string TextArg::asString() const {
    switch (kind_) {
    case Kind::Int:
        return printOne("%lld", i_);
    case Kind::Unsigned:
        return printOne("%llu", u_);
    case Kind::Real:
        return printOne("%g", d_);
    case Kind::String:
        return s_;
    }
    return std::string();
}

std::string formatTextArgs(const std::string& format, const std::vector<TextArg>& args) {
    std::string out;
    out.reserve(format.size());
    auto next = args.begin();
    size_t i = 0;
    const size_t n = format.size();
    while (i < n) {
        char c = format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < n && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // Read one marker; on anything unexpected copy the '%' and go on after it.
        size_t j = i + 1;
        std::string flags;
        // The '\0' test is needed because strchr would accept a null byte in the text as a flag.
        while (j < n && std::strchr("-+ #0", format[j]) && format[j] != '\0' && flags.size() < 5)
            flags += format[j++];
        int width = -1, precision = -1;
        bool bad = false;
        if (j < n && format[j] >= '0' && format[j] <= '9') {
            width = 0;
            while (j < n && format[j] >= '0' && format[j] <= '9') {
                width = width * 10 + (format[j++] - '0');
                // Clamping after each digit keeps a long run of digits from overflowing the int;
                // the marker is rejected all the same.
                if (width > kMaxWidth) bad = true, width = kMaxWidth;
            }
        }
        if (j < n && format[j] == '.') {
            ++j;
            precision = 0;
            while (j < n && format[j] >= '0' && format[j] <= '9') {
                precision = precision * 10 + (format[j++] - '0');
                if (precision > kMaxPrecision) bad = true, precision = kMaxPrecision;
            }
        }
        // Length letters are read and dropped, since the spec built below carries the length of
        // the widened value: %hd and %lld print alike.
        while (j < n && std::strchr("hlzjtLq", format[j]) && format[j] != '\0')
            ++j;
        char conv = j < n ? format[j] : '\0';
        bool known =
            conv != '\0' && (isIntConversion(conv) || isRealConversion(conv) || conv == 's' || conv == '@');
        // Only the '%' is copied and the scan resumes right after it, so the rest passes as plain
        // text and no value is spent: "%n %d" with 5 gives "%n 5".
        if (bad || !known || next == args.end()) {
            out += '%';
            ++i;
            continue;
        }
        const TextArg& arg = *next++;
        i = j + 1;
        // Text is inserted whole: flags, width and precision have no effect on it, so "%5s" does
        // not pad.
        if (conv == 's' || conv == '@') {
            out += arg.asString();
            continue;
        }
        // '#' means nothing for d, i and u, and printf does not define it there.
        if (conv == 'd' || conv == 'i' || conv == 'u')
            flags.erase(std::remove(flags.begin(), flags.end(), '#'), flags.end());
        // "%-5hd" with 42 becomes "%-5lld" and prints 42 followed by three spaces. A width or
        // precision of -1 means the marker gave none.
        std::string spec = "%" + flags;
        if (width >= 0) spec += std::to_string(width);
        if (precision >= 0) spec += "." + std::to_string(precision);
        if (isRealConversion(conv)) {
            spec += conv;
            out += printOne(spec, arg.asReal());
        } else if (conv == 'd' || conv == 'i') {
            spec += "lld";
            out += printOne(spec, arg.asInt());
        } else {
            // For u, x, X and o: 255 under "%#x" is printed with "%#llx" as 0xff.
            spec += "ll";
            spec += conv;
            out += printOne(spec, arg.asUnsigned());
        }
    }
    return out;
}
