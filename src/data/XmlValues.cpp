/*
 * Turns document text into numbers, flags, points, rectangles and colours and back again, and
 * splits lists. The compound readers cut their text with tokenize, pass the pieces to the scalar
 * readers, and write the results over a default received by value, so a short text changes only
 * its leading fields. Floating-point writers go through formatNumber, which puts back a '.'
 * whatever decimal point printf used. The state kept between calls here is one counter, raised
 * while an ExactFloats lives and consulted by floatToText.
 */
#include "data/XmlValues.h"
#include "core/Random.h"
#include "data/Text.h"
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

Flip FlipMake(bool flipX, bool flipY) {
    return Flip{flipX, flipY};
}

Rangef MakeRangef(float base, float spread) {
    return Rangef{base, spread};
}

float GetRndValInRange(const Rangef& r) {
    // NaN and spreads below 1 fail this test alike.
    if (!(r.spread >= 1.0f)) return r.base;
    // float(INT_MAX) rounds up to 2147483648, so the test catches every spread that would not fit
    // an int, infinity included, before the cast. A spread of 3.7 gives whole = 3 and so an offset
    // of 0, 1 or 2.
    int whole = r.spread >= float(INT_MAX) ? INT_MAX : int(r.spread);
    return r.base + float(eng::randomInt(0, whole - 1));
}

// --- number reading ------------------------------------------------------------------
// Written by hand so that neither setlocale nor a global C++ locale changes what a
// document means.

namespace {

bool isSpaceC(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
// word must be given in lower case. A text that ends early stops the loop, since its terminating
// zero differs from the next letter. Only a prefix is compared, so "Infinity" matches "inf".
bool startsWithNoCase(const char* s, const char* word) {
    for (; *word; ++s, ++word)
        if (lower(*s) != *word) return false;
    return true;
}

// The optional exponent after a mantissa: only taken when digits follow the marker.
// Large exponents are capped; they overflow or underflow either way.
long readExponent(const char*& p) {
    // p stands on the marker and moves past the exponent only on success; "5e+" leaves it where it
    // was and adds 0.
    const char* q = p + 1;
    bool neg = false;
    if (*q == '+' || *q == '-') neg = *q++ == '-';
    if (!isDigit(*q)) return 0;
    long e = 0;
    while (isDigit(*q)) {
        // Growth stops once e reaches 100000, so it peaks at 999999 and fits a 32-bit long; the
        // remaining digits are still consumed.
        if (e < 100000) e = e * 10 + (*q - '0');
        ++q;
    }
    p = q;
    return neg ? -e : e;
}

// Converting a long double beyond the double range is undefined, so the limits are tested first.
// An infinity from an overflowing calculation also ends at the largest finite value.
double saturate(long double v) {
    if (v > (long double)DBL_MAX) return DBL_MAX;
    if (v < -(long double)DBL_MAX) return -DBL_MAX;
    return double(v);
}

// Collects the digits in m and the binary exponent in exp2, then combines them once. For
// "0x1.8p1", m becomes 0x18 = 24 and exp2 is -4 + 1 = -3, which gives 24 / 8 = 3.
double readHex(const char* p, bool neg) {
    // p is at the first character after "0x".
    uint64_t m = 0;
    long exp2 = 0;
    bool any = false;
    for (; hexValue(*p) >= 0; ++p, any = true) {
        // Below 2^60 one more four-bit digit still fits in 64 bits. Later integer digits are
        // dropped, but each still scales the value by 16 through exp2.
        if (m < (uint64_t(1) << 60))
            m = m * 16 + uint64_t(hexValue(*p));
        else
            exp2 += 4;
    }
    if (*p == '.') {
        ++p;
        for (; hexValue(*p) >= 0; ++p, any = true) {
            // Fraction digits that no longer fit lie below the kept precision, so they change
            // neither m nor the exponent.
            if (m < (uint64_t(1) << 60)) {
                m = m * 16 + uint64_t(hexValue(*p));
                exp2 -= 4;
            }
        }
    }
    if (!any) return neg ? -0.0 : 0.0;
    if (*p == 'p' || *p == 'P') exp2 += readExponent(p);
    // The exponent is limited before it is narrowed to int. At 20000 either way a nonzero m of 64
    // bits already overflows or vanishes as a double, so the limit does not alter the result.
    long double v = std::ldexp((long double)m, int(exp2 < -20000 ? -20000 : exp2 > 20000 ? 20000 : exp2));
    return saturate(neg ? -v : v);
}

// The table stops at 1e22 because that is the largest power of ten a double holds exactly; the
// short path in textToDouble depends on this.
const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

} // namespace

// Gathers the significant digits as an integer m and the decimal exponent in exp10, then scales
// once at the end. "-12.5e1" gives m = 125 and exp10 = -1 + 1 = 0, hence -125.
double textToDouble(const char* s) {
    if (!s) return 0;
    const char* p = s;
    while (isSpaceC(*p))
        ++p;
    bool neg = false;
    if (*p == '+' || *p == '-') neg = *p++ == '-';

    if (startsWithNoCase(p, "inf")) return neg ? -DBL_MAX : DBL_MAX;
    if (startsWithNoCase(p, "nan")) return 0;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
        (hexValue(p[2]) >= 0 || (p[2] == '.' && hexValue(p[3]) >= 0)))
        return readHex(p + 2, neg);

    // Up to 19 significant digits are kept exactly; later ones only move the exponent.
    uint64_t m = 0;
    // Nineteen digits is the most that is sure to fit, since 10^19 is below 2^64.
    int kept = 0;
    long exp10 = 0;
    bool any = false;
    for (; isDigit(*p); ++p, any = true) {
        // Leading zeros do not use up the nineteen digits, yet the loop step still sets any, so
        // "0" counts as a number.
        if (m == 0 && *p == '0') continue;
        if (kept < 19) {
            m = m * 10 + uint64_t(*p - '0');
            ++kept;
        } else
            ++exp10;
    }
    if (*p == '.') {
        ++p;
        for (; isDigit(*p); ++p, any = true) {
            // Zeros between the point and the first significant digit only lower the exponent:
            // "0.005" reaches m = 5 with exp10 = -3.
            if (m == 0 && *p == '0') {
                --exp10;
                continue;
            }
            // Fraction digits past the nineteenth are dropped without touching exp10.
            if (kept < 19) {
                m = m * 10 + uint64_t(*p - '0');
                ++kept;
                --exp10;
            }
        }
    }
    if (!any) return 0;
    if (*p == 'e' || *p == 'E') exp10 += readExponent(p);
    // Zero must leave before the range tests below; otherwise "0e999" would come out as DBL_MAX.
    if (m == 0) return neg ? -0.0 : 0.0;

    double v;
    if (m <= (uint64_t(1) << 53) && exp10 >= -22 && exp10 <= 22) {
        // Both factors exact: one correctly rounded operation.
        v = exp10 >= 0 ? double(m) * kPow10[exp10] : double(m) / kPow10[-exp10];
    } else if (exp10 > 400) {
        // m is at least 1 here, so the value is far above the largest double, about 1.8e308.
        v = DBL_MAX;
    } else if (exp10 < -400) {
        // m is below 10^19, so the value is below 1e-381 and under the smallest subnormal double.
        v = 0;
    } else {
        long double lm = (long double)m;
        // Negative exponents divide by a positive power, because powers such as 0.1 have no exact
        // binary form.
        long double r =
            exp10 >= 0 ? lm * std::pow(10.0L, (long double)exp10) : lm / std::pow(10.0L, (long double)-exp10);
        v = saturate(r);
    }
    return neg ? -v : v;
}

// Clamps before narrowing, because converting a double outside the float range is undefined.
float textToFloat(const char* s) {
    double d = textToDouble(s);
    if (d > FLT_MAX) return FLT_MAX;
    if (d < -FLT_MAX) return -FLT_MAX;
    return float(d);
}

int textToInt(const char* s) {
    if (!s) return 0;
    const char* p = s;
    while (isSpaceC(*p))
        ++p;
    bool neg = false;
    if (*p == '+' || *p == '-') neg = *p++ == '-';
    long long v = 0;
    // Once v passes 2147483648 further digits are consumed but ignored, which keeps v far from
    // overflowing. The extra 1 leaves room for INT_MIN, whose magnitude exceeds INT_MAX by one.
    for (; isDigit(*p); ++p)
        if (v <= (long long)INT_MAX + 1) v = v * 10 + (*p - '0');
    if (neg) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return int(v);
}

// The comparison is exact and trims nothing, so " true" with a leading space is false.
bool string2bool(const char* s) {
    return s && (std::strcmp(s, "YES") == 0 || std::strcmp(s, "true") == 0 || std::strcmp(s, "1") == 0);
}

// --- compound readers ----------------------------------------------------------------

namespace {
// Turns tokenize's "nothing" into an empty vector, so the size checks in the readers cover null,
// empty and blank texts alike.
std::vector<std::string> pieces(const char* s) {
    auto t = tokenize(s, " ");
    return t ? std::move(*t) : std::vector<std::string>();
}
} // namespace

// "5" with a default of (1, 2) gives (5, 2). A piece that is present but not numeric reads 0
// rather than keeping the default, and pieces after the second are ignored.
eng::Vec2 string2point(const char* s, eng::Vec2 def) {
    auto p = pieces(s);
    if (p.size() > 0) def.x = textToFloat(p[0].c_str());
    if (p.size() > 1) def.y = textToFloat(p[1].c_str());
    return def;
}

eng::Size string2size(const char* s, eng::Size def) {
    auto p = pieces(s);
    if (p.size() > 0) def.width = textToFloat(p[0].c_str());
    if (p.size() > 1) def.height = textToFloat(p[1].c_str());
    return def;
}

// The pieces are x, y, width and height, the order rect2string writes.
eng::Rect string2rect(const char* s, eng::Rect def) {
    auto p = pieces(s);
    if (p.size() > 0) def.origin.x = textToFloat(p[0].c_str());
    if (p.size() > 1) def.origin.y = textToFloat(p[1].c_str());
    if (p.size() > 2) def.size.width = textToFloat(p[2].c_str());
    if (p.size() > 3) def.size.height = textToFloat(p[3].c_str());
    return def;
}

// A present piece other than "YES" clears the flag even if the default had it set; "true" and "1",
// which string2bool accepts, are false here.
Flip string2flip(const char* s, Flip def) {
    auto p = pieces(s);
    if (p.size() > 0) def.flipX = p[0] == "YES";
    if (p.size() > 1) def.flipY = p[1] == "YES";
    return def;
}

Rangef string2rangef(const char* s, Rangef def) {
    auto p = pieces(s);
    if (p.size() > 0) def.base = textToFloat(p[0].c_str());
    if (p.size() > 1) def.spread = textToFloat(p[1].c_str());
    return def;
}

eng::Color3B string2color3b(const char* s, eng::Color3B def) {
    auto p = pieces(s);
    // The pointers refer to the by-value parameter, so the caller's default stays as it was.
    // textToInt saturates before the cast, so a huge number becomes INT_MAX and then 255.
    uint8_t* f[3] = {&def.r, &def.g, &def.b};
    for (size_t i = 0; i < 3 && i < p.size(); ++i)
        *f[i] = uint8_t(textToInt(p[i].c_str()));
    return def;
}

// A text of three pieces keeps the default's alpha.
eng::Color4B string2color4b(const char* s, eng::Color4B def) {
    auto p = pieces(s);
    uint8_t* f[4] = {&def.r, &def.g, &def.b, &def.a};
    for (size_t i = 0; i < 4 && i < p.size(); ++i)
        *f[i] = uint8_t(textToInt(p[i].c_str()));
    return def;
}

// --- writers -------------------------------------------------------------------------

namespace {
// printf writes the locale's decimal point (which may be several bytes); in the output of
// %f and %g for a finite number every byte that is not a digit, a sign or 'e' belongs to it.
std::string withDotPoint(const char* buf) {
    std::string out;
    // Makes a decimal point of several bytes come out as a single '.'.
    bool inPoint = false;
    for (const char* p = buf; *p; ++p) {
        char c = *p;
        if (isDigit(c) || c == '-' || c == '+' || c == 'e') {
            out += c;
            inPoint = false;
        } else if (!inPoint) {
            out += '.';
            inPoint = true;
        }
    }
    return out;
}

// Non-finite values are answered before printf, because withDotPoint would turn their letters into
// a point. Read back, "inf" becomes DBL_MAX and "nan" becomes 0.
std::string formatNumber(const char* fmt, double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    // The longest output is %f of a value near DBL_MAX: 309 digits, a sign, the point and six
    // decimals, well within the buffer.
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, v);
    return withDotPoint(buf);
}
} // namespace

std::string intToText(long long v) {
    return std::to_string(v);
}
std::string numberToText(double v) {
    return formatNumber("%.6g", v);
}
namespace {
// A count rather than a flag, so that nested ExactFloats objects keep the exact mode until the
// last one is gone. It is a plain int, so it must not be changed from several threads.
int exactFloats = 0;
} // namespace

ExactFloats::ExactFloats() {
    ++exactFloats;
}
ExactFloats::~ExactFloats() {
    --exactFloats;
}

std::string floatToText(float v) {
    std::string s = numberToText(double(v));
    // Six digits stay when they already read back to the same float, so 0.5 is still "0.5". A
    // third fails the test and is written as 0.333333343.
    if (exactFloats <= 0 || !std::isfinite(v) || float(std::strtod(s.c_str(), nullptr)) == v) return s;
    // Nine significant digits are enough to identify any IEEE single-precision value.
    return formatNumber("%.9g", double(v));
}
std::string boolToText(bool v) {
    return v ? "1" : "0";
}
// Uses six decimals whatever the size of the number and does not look at the ExactFloats count.
std::string point2string(eng::Vec2 p) {
    return formatNumber("%f", p.x) + " " + formatNumber("%f", p.y);
}
std::string size2string(eng::Size s) {
    return formatNumber("%f", s.width) + " " + formatNumber("%f", s.height);
}
std::string rect2string(const eng::Rect& r) {
    return point2string(r.origin) + " " + size2string(r.size);
}

// --- splitters -----------------------------------------------------------------------

std::optional<std::vector<std::string>> tokenize(const char* s, const char* delims) {
    if (!s) return std::nullopt;
    size_t n = strnlen(s, kMaxValueText);
    // Without delimiters the whole text becomes one piece.
    if (!delims) delims = "";
    std::vector<std::string> out;
    size_t i = 0;
    while (i < n) {
        // strchr also finds the terminating zero of delims, hence the separate test for '\0'.
        while (i < n && std::strchr(delims, s[i]) && s[i] != '\0')
            ++i;
        size_t start = i;
        while (i < n && !(std::strchr(delims, s[i]) && s[i] != '\0'))
            ++i;
        // A text that ends in delimiters leaves i at start, and that empty piece is dropped: "a  b
        // " gives "a" and "b".
        if (i > start) out.emplace_back(s + start, i - start);
    }
    if (out.empty()) return std::nullopt;
    return out;
}

// The pieces stay text; converting them to integers is left to the caller.
std::vector<std::string> tokenize2int(const char* s) {
    auto t = tokenize(s, " ");
    return t ? std::move(*t) : std::vector<std::string>();
}

// --- C strings -----------------------------------------------------------------------

char* CopyCString(const char* s) {
    // Null and empty both give null, as does a failed allocation, so a caller cannot tell the
    // three apart.
    if (!s || !*s) return nullptr;
    size_t n = std::strlen(s);
    char* c = static_cast<char*>(std::malloc(n + 1));
    if (!c) return nullptr;
    std::memcpy(c, s, n + 1);
    return c;
}

// Pairs with the malloc in CopyCString; the result must not go to delete. Null is accepted.
void FreeCString(char* s) {
    std::free(s);
}

char* StringToCString(const Text* t) {
    return t ? CopyCString(t->c_str()) : nullptr;
}
char* StringToCString(const std::string& s) {
    return CopyCString(s.c_str());
}
