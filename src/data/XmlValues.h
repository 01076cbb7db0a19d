#pragma once
// The text forms of the values stored in documents, and the list splitters.
//
// Number reading follows atoi/atof (leading white space skipped, longest numeric prefix,
// no prefix reads 0) but never consults the process locale, and never yields a value
// that cannot be converted further: integers saturate at the int range, floats and
// doubles at their largest finite value, and "nan" reads 0.
// Number writing is the general notation with six significant digits and a '.' point,
// whatever the locale.
#include "core/Types.h"
#include <optional>
#include <string>
#include <vector>

class Text;

// Sprite mirroring: horizontally, vertically.
struct Flip {
    bool flipX = false;
    bool flipY = false;
    bool operator==(const Flip& o) const { return flipX == o.flipX && flipY == o.flipY; }
};
Flip FlipMake(bool flipX, bool flipY);

// A randomised value: base plus a whole random number below the whole part of spread.
struct Rangef {
    float base = 0;
    float spread = 0;
    bool operator==(const Rangef& o) const { return base == o.base && spread == o.spread; }
};
Rangef MakeRangef(float base, float spread);
// base when spread < 1 (spreads between 0 and 1 are not used by content); otherwise
// base + one of 0 .. int(spread) - 1, drawn from the engine's seeded random source.
float GetRndValInRange(const Rangef& r);

// --- scalar readers (a null text reads 0 / false) -----------------------------------
int textToInt(const char* s);
double textToDouble(const char* s);
float textToFloat(const char* s);
// "YES", "true" and "1" are true; anything else (yes, TRUE, 2) is false.
bool string2bool(const char* s);

// --- compound readers: pieces split at spaces; missing trailing pieces keep the
// default's fields; a null or empty text gives the default unchanged -----------------
eng::Vec2 string2point(const char* s, eng::Vec2 def);
eng::Size string2size(const char* s, eng::Size def);
eng::Rect string2rect(const char* s, eng::Rect def);
// A piece is true only when it is exactly "YES".
Flip string2flip(const char* s, Flip def);
Rangef string2rangef(const char* s, Rangef def);
// Integers reduced to their low 8 bits (300 gives 44, -1 gives 255).
eng::Color3B string2color3b(const char* s, eng::Color3B def);
eng::Color4B string2color4b(const char* s, eng::Color4B def);

// --- writers ----------------------------------------------------------------------
std::string intToText(long long v);
// General notation, six significant digits: 0.5, 12, 0.333333, 1.23457e+06.
std::string numberToText(double v);
// The float writers' text: numberToText, except while an ExactFloats is alive, when a float
// gets as many digits as it takes to read back the very same value (up to nine).
std::string floatToText(float v);
// A saved battle must play on exactly as it was left: a timer that sits on a frame boundary
// must not move across it. Held on the main thread while such a document is written.
struct ExactFloats {
    ExactFloats();
    ~ExactFloats();
    ExactFloats(const ExactFloats&) = delete;
    ExactFloats& operator=(const ExactFloats&) = delete;
};
// "1" or "0".
std::string boolToText(bool v);
// "%f %f": 12.500000 30.000000
std::string point2string(eng::Vec2 p);
std::string size2string(eng::Size s);
// The point text of the origin, a space, the size text.
std::string rect2string(const eng::Rect& r);

// --- list splitters -----------------------------------------------------------------
// Longest text a splitter or compound reader looks at; the rest is ignored.
constexpr size_t kMaxValueText = 1023;
// Pieces between runs of any of the delimiter characters; nothing (not an empty list)
// when the text holds no piece.
std::optional<std::vector<std::string>> tokenize(const char* s, const char* delims);
// Pieces between runs of spaces, for lists of integers (animation frame numbers).
std::vector<std::string> tokenize2int(const char* s);

// --- C strings handed to the platform -----------------------------------------------
// A malloc'ed copy freed with FreeCString; null for a null or empty string.
char* CopyCString(const char* s);
void FreeCString(char* s);
char* StringToCString(const Text* t);
char* StringToCString(const std::string& s);
