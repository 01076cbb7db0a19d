#pragma once
// Putting values into localized texts. Texts come from files, so they are never handed to
// printf as a format: formatText reads the markers itself and fills each one from a typed
// value, and whatever it does not understand stays in the text as it was written.
#include "data/Text.h"
#include <string>
#include <vector>

class TextArg {
public:
    enum class Kind { Int, Unsigned, Real, String };
    TextArg(int v) : kind_(Kind::Int), i_(v) {}
    TextArg(long v) : kind_(Kind::Int), i_(v) {}
    TextArg(long long v) : kind_(Kind::Int), i_(v) {}
    TextArg(unsigned v) : kind_(Kind::Unsigned), u_(v) {}
    TextArg(unsigned long v) : kind_(Kind::Unsigned), u_(v) {}
    TextArg(unsigned long long v) : kind_(Kind::Unsigned), u_(v) {}
    TextArg(double v) : kind_(Kind::Real), d_(v) {}
    TextArg(float v) : kind_(Kind::Real), d_(v) {}
    TextArg(const char* s) : kind_(Kind::String), s_(s ? s : "") {}
    TextArg(const std::string& s) : kind_(Kind::String), s_(s) {}
    TextArg(const Text* t) : kind_(Kind::String), s_(t ? t->str() : std::string()) {}
    TextArg(bool) = delete; // almost always a mistake for a count or a name

    Kind kind() const { return kind_; }
    long long asInt() const;
    unsigned long long asUnsigned() const;
    double asReal() const;
    // Numbers in their plain form ("%lld", "%llu", "%g").
    std::string asString() const;

private:
    Kind kind_;
    long long i_ = 0;
    unsigned long long u_ = 0;
    double d_ = 0;
    std::string s_;
};

// The format with its markers filled from args in order. A marker is '%', optional flags
// ("-+ #0"), width and ".precision" (at most 64 and 32), optional length letters
// (h, l, ll, z, j, t, L, q) and one of d i u x X o f F e E g G s @; "%%" is a '%'.
// Numbers are converted to what the marker asks for; s and @ take any value as text.
// A marker without a value left, and anything else after '%' (%n, %p, %*d, %1$s, ...), is
// copied through unchanged.
std::string formatTextArgs(const std::string& format, const std::vector<TextArg>& args);

template <class... A> std::string formatText(const std::string& format, const A&... args) {
    return formatTextArgs(format, {TextArg(args)...});
}
