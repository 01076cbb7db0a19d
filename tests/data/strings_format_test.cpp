// The small text helpers, and filling numbers into localized texts without printf.
#include "StringsTest.h"
#include "data/StringsFormat.h"
#include <cmath>
#include <limits>

// Only the first match is replaced: in "a.b.png" the second dot stays, and "abcabc" without its
// first "bc" is "aabc". An empty search text matches nowhere, so the text comes back unchanged.
TEST(StringsText, ReplaceCharInString) {
    struct Case {
        const char *text, *what, *with, *out;
    } const cases[] = {
        {"a.b.png", ".", "_x.", "a_x.b.png"},
        {"msg %@ of %@", "@", "s", "msg %s of %@"},
        {"abc", "z", "y", "abc"},
        {"abc", "", "y", "abc"},
        {"", ".", "y", ""},
        {"abcabc", "bc", "", "aabc"},
    };
    for (auto& c : cases)
        EXPECT_EQ(replaceCharInString(c.text, c.what, c.with), c.out) << c.text;
}

// A price very close to a whole number is shown without decimals, any other with two. 3.00001 and
// 2.99999 both become "3", but 0.0002 is already too far from zero and gives "0.00".
TEST(StringsText, PriceToStr) {
    const std::pair<double, const char*> cases[] = {
        {2.99, "2.99"}, {3.00001, "3"},   {3.5, "3.50"},    {2.99999, "3"},
        {0, "0"},       {-1.25, "-1.25"}, {0.0002, "0.00"}, {1e20, "100000000000000000000"},
    };
    for (auto& c : cases)
        EXPECT_EQ(priceToStr(c.first), c.second) << c.first;
    // 1e300 has 301 digits before the point, far more than a small fixed buffer would hold.
    EXPECT_EQ(priceToStr(1e300).size(), 301u);
}

// Values are taken in order, one per marker, and the marker decides the form: %s shows the number
// 7 as text. "%%" uses up no value, and values left over at the end are dropped.
TEST(StringsFormat, FillsMarkersFromTypedValues) {
    struct Case {
        std::string format;
        std::vector<TextArg> args;
        std::string out;
    };
    const Case cases[] = {
        {"Page %d of %d", {2, 5}, "Page 2 of 5"},       {"%05.1f|%s", {2.5, "gold"}, "002.5|gold"},
        {"%@ and %s", {"gold", 7}, "gold and 7"},       {"100%% done, %i", {2}, "100% done, 2"},
        {"%ld %lld %hd %zu", {2, 5, 2, 5u}, "2 5 2 5"}, {"lvlTitle%02u", {3u}, "lvlTitle03"},
        {"%x %X %o", {255, 255, 8}, "ff FF 10"},        {"%-4d|%+d", {2, 3}, "2   |+3"},
        {"%s", {std::string("Привет")}, "Привет"},      {"%d extra", {1, 2, 3}, "1 extra"},
    };
    for (auto& c : cases)
        EXPECT_EQ(formatTextArgs(c.format, c.args), c.out) << c.format;
}

TEST(StringsFormat, NumbersConvertToWhatTheMarkerAsks) {
    // %d cuts the fraction, so 2.75 gives 2. Under %u, -1 wraps to the largest 64-bit value, 2^64
    // - 1.
    EXPECT_EQ(formatText("%d %u %.2f %s", 2.75, -1, 3, 0.5), "2 18446744073709551615 3.00 0.5");
    // Converting these directly to an integer would be undefined in C++, so NaN becomes 0 and
    // values out of range stop at the nearest 64-bit limit.
    EXPECT_EQ(formatText("%d|%d|%d", std::nan(""), 1e300, -1e300),
              "0|" + std::to_string(std::numeric_limits<long long>::max()) + "|" +
                  std::to_string(std::numeric_limits<long long>::min()));
    EXPECT_EQ(formatText("%d %f", "text", "x"), "0 0.000000");
    EXPECT_EQ(formatText("%s", static_cast<const char*>(nullptr)), "");
}

// Whatever a text holds beyond the values given is shown, never interpreted.
TEST(StringsFormat, RefusesWhatItDoesNotUnderstand) {
    struct Case {
        std::string format, out;
    };
    // A refused marker is copied as it stands and uses up no value: in "%n%d" the 2 still goes to
    // %d.
    const Case cases[] = {
        {"%n%d", "%n2"},                         // writes nothing anywhere
        {"%d %s %s %p", "2 gold %s %p"},         // no third value: the marker stays
        {"%*d %d", "%*d 2"},                     // width from the arguments
        {"%1$s %d", "%1$s 2"},                   // positional
        {"%99999999999d %d", "%99999999999d 2"}, // width beyond the cap
        {"%.100f %d", "%.100f 2"},
        {"%c %d", "%c 2"},
        {"50%", "50%"},
        {"%", "%"},
        {"%l", "%l"},
    };
    for (auto& c : cases)
        EXPECT_EQ(formatText(c.format, 2, "gold"), c.out) << c.format;
    // With no values at all, the text comes back unchanged.
    EXPECT_EQ(formatText("%d %s"), "%d %s");
}

TEST_F(StringsTest, LocalizedFormatWithHostileMarkers) {
    writeLanguages("en", {"en"});
    writeStrings(
        "<key>restart</key><dict><key>en</key><string>Play on with %d gold %s%s%n%n %99999s</string></dict>");
    reload();
    // The one value goes to %d. Every later marker is shown as written.
    EXPECT_EQ(formatText(aliasToText("restart"), 40), "Play on with 40 gold %s%s%n%n %99999s");
}
