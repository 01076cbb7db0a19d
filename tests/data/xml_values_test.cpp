// The value text forms: number reading and writing, compound readers, splitters, ranges.
#include "DataTest.h"
#include "core/Random.h"
#include "data/XmlValues.h"
#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstring>
#include <random>
#include <set>

using eng::Color3B;
using eng::Color4B;
using eng::Rect;
using eng::Size;
using eng::Vec2;

// Pins down how numbers, booleans, points, colours and other values are read from text and written
// back. Most tests are tables: a row becomes the attribute of a fresh one-element document, is
// read with a telling default, and is compared exactly. The rule running through the readers is
// that the default stands in for what is absent, while text that is present but unreadable counts
// as zero or false. The locale and the random seed are state of the whole process, so the tests
// that depend on them set them explicitly.
class XmlValues : public DataTest {};

// A document whose element "e" has attribute v = text (no attribute for a null text).
struct OneAttr {
    // Owns the document; e lies inside it and is valid just as long as this object lives.
    XmlNode root;
    XmlNode e;
    explicit OneAttr(const char* text) {
        root = xml_new("root");
        e = xml_add_child(root, "e", 0);
        // A null text leaves the attribute out, which the readers treat differently from an empty
        // one.
        if (text) xml_set_attr(e, "v", text);
    }
    ~OneAttr() { xml_free(root); }
};

static const char* show(const char* s) {
    return s ? s : "(absent)";
}

TEST_F(XmlValues, IntegerReaderFollowsAtoiWithTheDefaultOnlyForAbsence) {
    struct Case {
        const char* text;
        int expected;
    };
    // Reading stops at the first character that cannot continue the number: "3.9" gives 3, "0x10"
    // gives the 0 before the x, and "- 4" gives 0 because a sign must touch its digit. The default
    // 5 is expected for the null row alone.
    const Case cases[] = {
        {nullptr, 5},
        {"", 0},
        {"12", 12},
        {"12abc", 12},
        {"abc", 0},
        {"  -7", -7},
        {"+3", 3},
        {"3.9", 3},
        {"\t\n 8", 8},
        {"0x10", 0},
        {"- 4", 0},
        {"2147483647", INT_MAX},
        // Out of range saturates instead of wrapping.
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        OneAttr d(c.text);
        EXPECT_EQ(xml_attr_int(d.e, "v", 5), c.expected) << show(c.text);
    }
    EXPECT_EQ(xml_attr_int(nullptr, "v", 5), 5);
    OneAttr d("1");
    // The element does have an attribute here, but a null name finds nothing, so the default comes
    // back.
    EXPECT_EQ(xml_attr_int(d.e, nullptr, 5), 5);
}

TEST_F(XmlValues, DoubleReaderFollowsAtofAndStaysFinite) {
    struct Case {
        const char* text;
        double expected;
    };
    // An exponent without digits is dropped, so "1e+" is 1. Hexadecimal is understood: "0x1p4" is
    // 1 times 2 to the 4th, 16, and "0x.8" is 8/16. Not-a-number becomes 0 and infinities become
    // the largest finite double of their sign, so no caller has to deal with either.
    const Case cases[] = {
        {"0.5", 0.5},
        {"12px", 12},
        {"abc", 0},
        {"", 0},
        {".5", 0.5},
        {"-.5e1", -5},
        {"1e", 1},
        {"1e+", 1},
        {"1.5e3x", 1500},
        {"  3.25", 3.25},
        {"1,5", 1},
        {"00012.50", 12.5},
        {"0x1p4", 16},
        {"0x.8", 0.5},
        {"0x", 0},
        {"0xg", 0},
        {"-0x10", -16},
        {"1e-999", 0},
        {"nan", 0},
        {"NaN(1)", 0},
        {"1e999", DBL_MAX},
        {"-inf", -DBL_MAX},
        {"Infinity", DBL_MAX},
        {".", 0},
        {"-", 0},
        {"0.000001", 1e-6},
        {"1234567", 1234567},
        {"1.23457e+06", 1234570},
        {"123456789012345678901234", 123456789012345678901234.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textToDouble(c.text), c.expected) << c.text;
    EXPECT_EQ(textToDouble(nullptr), 0);
    // Narrowing to float saturates too.
    EXPECT_EQ(textToFloat("1e39"), FLT_MAX);
    // 1e39 fits a double but not a float, so the limit is applied in the narrowing step, and the
    // sign is kept.
    EXPECT_EQ(textToFloat("-1e39"), -FLT_MAX);
}

TEST_F(XmlValues, DecimalReadingMatchesTheCLibrary) {
    // Random decimal texts of up to 17 digits; the C library reads them correctly rounded.
    std::mt19937_64 rng(12345);
    for (int i = 0; i < 20000; ++i) {
        int digits = 1 + int(rng() % 17);
        std::string s = (rng() % 2) ? "-" : "";
        // The point may fall before any digit or, when it equals the digit count, nowhere at all,
        // since k never reaches that value.
        int point = int(rng() % (digits + 1));
        for (int k = 0; k < digits; ++k) {
            if (k == point) s += '.';
            s += char('0' + rng() % 10);
        }
        // Exponents run from -40 to 39, and about half of the texts carry one.
        int exp = int(rng() % 80) - 40;
        if (rng() % 2) s += "e" + std::to_string(exp);
        // strtod obeys the process locale, so this comparison needs a locale with a decimal point
        // in force.
        double want = std::strtod(s.c_str(), nullptr);
        double got = textToDouble(s.c_str());
        // Outside the exact range one unit in the last place is allowed.
        if (got != want) {
            // nextafter moves got by one representable double towards want, so the two are equal
            // here only if they were neighbours.
            EXPECT_EQ(std::nextafter(got, want), want) << s;
        }
    }
    // Every float written with 9 significant digits reads back exactly.
    for (int i = 0; i < 20000; ++i) {
        // Random bits rather than random values, so tiny and huge floats turn up as readily as
        // ordinary ones.
        uint32_t bits = uint32_t(rng());
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // NaN would fail the comparison even with itself, and infinity is clamped by the reader,
        // so both are left out.
        if (!std::isfinite(f)) continue;
        char buf[64];
        // Nine significant digits are enough to tell any float from its neighbours; with fewer, an
        // exact match could not be demanded.
        std::snprintf(buf, sizeof buf, "%.9g", double(f));
        ASSERT_EQ(textToFloat(buf), f) << buf;
    }
}

TEST_F(XmlValues, BooleansAcceptOnlyTheThreeTrueSpellings) {
    struct Case {
        const char* text;
        bool expected;
    };
    const Case cases[] = {{"YES", true},   {"true", true}, {"1", true}, {"yes", false},  {"True", false},
                          {"TRUE", false}, {"2", false},   {"", false}, {" YES", false}, {"NO", false}};
    for (const Case& c : cases) {
        OneAttr d(c.text);
        // The default is the opposite of the expected answer, so a reader that fell back to it
        // would fail the row.
        EXPECT_EQ(xml_attr_bool(d.e, "v", !c.expected), c.expected) << c.text;
    }
    OneAttr none(nullptr);
    EXPECT_TRUE(xml_attr_bool(none.e, "v", true));
}

TEST_F(XmlValues, CompoundReadersKeepTheDefaultsTrailingFields) {
    struct PointCase {
        const char* text;
        Vec2 expected;
    };
    // The default is (1, 2). A single number replaces x and leaves y at 2, and a third number is
    // ignored.
    const PointCase points[] = {
        {nullptr, {1, 2}},
        {"7", {7, 2}},
        {"7 8 9", {7, 8}},
        {"  7   8  ", {7, 8}},
        {"12px 4", {12, 4}},
        // Tabs are no separators: one piece, read as atof reads it.
        {"7\t8", {7, 2}},
        {"120 45.5", {120, 45.5f}},
    };
    for (const PointCase& c : points) {
        OneAttr d(c.text);
        EXPECT_EQ(xml_attr_point(d.e, "v", Vec2(1, 2)), c.expected) << show(c.text);
    }

    struct FlipCase {
        const char* text;
        Flip expected;
    };
    // Here YES is the one spelling that counts as true: "true NO" and "1 1" both give false twice,
    // unlike the plain boolean reader. "YES" alone sets the first flag, and the second stays true
    // from the default.
    const FlipCase flips[] = {{"YES", {true, true}},
                              {"true NO", {false, false}},
                              {"NO YES", {false, true}},
                              {"1 1", {false, false}},
                              {nullptr, {false, true}}};
    for (const FlipCase& c : flips) {
        OneAttr d(c.text);
        EXPECT_EQ(xml_attr_flip(d.e, "v", FlipMake(false, true)), c.expected) << show(c.text);
    }

    struct ColorCase {
        const char* text;
        Color4B expected;
    };
    // Channels wrap to a byte instead of saturating: 300 - 256 is 44, -1 becomes 255 and 256
    // becomes 0. Channels not given keep 3 and 4 from the default.
    const ColorCase colors[] = {{"255 128", {255, 128, 3, 4}},
                                {"300 -1 0 256", {44, 255, 0, 0}},
                                {"255 255 255 128", {255, 255, 255, 128}},
                                {nullptr, {1, 2, 3, 4}}};
    for (const ColorCase& c : colors) {
        OneAttr d(c.text);
        EXPECT_EQ(xml_attr_color4b(d.e, "v", Color4B(1, 2, 3, 4)), c.expected) << show(c.text);
    }

    OneAttr c3("255 200");
    EXPECT_EQ(xml_attr_color3b(c3.e, "v", Color3B(1, 2, 3)), Color3B(255, 200, 3));
    OneAttr sz("64");
    EXPECT_EQ(xml_attr_size(sz.e, "v", Size(1, 2)), Size(64, 2));
    OneAttr rc("0 0 100");
    // Three numbers fill x, y and width; the height stays 4.
    EXPECT_EQ(xml_attr_rect(rc.e, "v", Rect(1, 2, 3, 4)), Rect(0, 0, 100, 4));
    OneAttr rg("2");
    EXPECT_EQ(xml_attr_rangef(rg.e, "v", MakeRangef(5, 3)), MakeRangef(2, 3));
    // A text with no number at all leaves the default as it is.
    EXPECT_EQ(string2point("   ", Vec2(1, 2)), Vec2(1, 2));
}

TEST_F(XmlValues, WritersUseTheFixedForms) {
    struct Case {
        double v;
        const char* text;
    };
    // The short form keeps six significant digits, drops trailing zeros and turns to an exponent
    // for very large or small values.
    const Case numbers[] = {
        {0.1, "0.1"},     {0.5, "0.5"},    {12, "12"}, {1.0 / 3, "0.333333"}, {1234567, "1.23457e+06"},
        {-7.25, "-7.25"}, {1e-7, "1e-07"}, {0, "0"}};
    for (const Case& c : numbers)
        EXPECT_EQ(numberToText(c.v), c.text);

    XmlNode root = xml_new("r");
    XmlNode e = xml_add_child(root, "e", 0);
    xml_set_txt_float(e, 1234567.f);
    EXPECT_EQ(xml_txt_str(e), "1.23457e+06");
    // The short form loses digits: 1234567 was written and 1234570 comes back.
    EXPECT_EQ(xml_txt_float(e, 0), 1234570.f);
    {
        // A saved battle's floats read back as they were; the short form is kept where it does.
        ExactFloats exact;
        // While the ExactFloats object lives, writers use as many digits as the float needs to
        // come back equal. The enclosing braces end its life, and with it this mode.
        for (float f : {1234567.f, 1.f / 3, 6.5666666f, 0.5f}) {
            xml_set_txt_float(e, f);
            EXPECT_EQ(xml_txt_float(e, 0), f) << xml_txt_str(e);
            xml_set_attr_float(e, "a", f);
            EXPECT_EQ(xml_attr_float(e, "a", 0), f);
        }
        // The last float of the loop was 0.5, which survives the short form and so is written that
        // way.
        EXPECT_EQ(xml_txt_str(e), "0.5");
    }
    // Outside the block the writer is back to six digits.
    xml_set_txt_float(e, 1.f / 3);
    EXPECT_EQ(xml_txt_str(e), "0.333333");
    xml_set_txt_int(e, -7);
    EXPECT_EQ(xml_txt_str(e), "-7");
    xml_set_txt_bool(e, true);
    EXPECT_EQ(xml_txt_str(e), "1");
    EXPECT_TRUE(xml_txt_bool(e, false));
    xml_set_txt_point(e, Vec2(12.5f, 30));
    // Compound values are written with six fixed decimals, not in the short form used for single
    // numbers.
    EXPECT_EQ(xml_txt_str(e), "12.500000 30.000000");
    EXPECT_EQ(xml_txt_point(e, Vec2()), Vec2(12.5f, 30));
    xml_set_attr_rect(e, "r", Rect(1, 2, 30, 40));
    EXPECT_EQ(xml_attr_str(e, "r"), "1.000000 2.000000 30.000000 40.000000");
    EXPECT_EQ(xml_attr_rect(e, "r", Rect()), Rect(1, 2, 30, 40));
    xml_set_attr_size(e, "s", Size(64, 32));
    EXPECT_EQ(xml_attr_size(e, "s", Size()), Size(64, 32));
    xml_set_attr_double(e, "d", 0.333333333);
    EXPECT_EQ(xml_attr_str(e, "d"), "0.333333");
    // Writers given an absent element change nothing and do not crash.
    xml_set_txt_int(nullptr, 1);
    xml_set_attr_point(nullptr, "p", Vec2());
    xml_free(root);
}

// A locale that writes "0,5" for 0.5: installed, or generated into a private folder.
static bool enterCommaLocale(std::string& generatedDir) {
    // An installed locale is preferred; in that case generatedDir stays empty, which tells the
    // caller there is no folder to delete.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8")) return true;
    char tmpl[] = "/tmp/bh-locale-XXXXXX";
    // mkdtemp fills in the X characters in place, so the template has to be a writable array, and
    // d points into it.
    const char* d = mkdtemp(tmpl);
    if (!d) return false;
    generatedDir = d;
    std::string cmd = "localedef -i de_DE -f UTF-8 '" + generatedDir + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return false;
    // LOCPATH tells the C library where to look for locales, so it has to be set before setlocale
    // is tried again.
    setenv("LOCPATH", generatedDir.c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

TEST_F(XmlValues, NumbersDoNotDependOnTheProcessLocale) {
    std::string generated;
    bool entered = enterCommaLocale(generated);
    // A locale may be accepted and still use a point, so the separator itself is checked. Both
    // settings are put back before GTEST_SKIP, which leaves the test at once.
    if (!entered || std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
        std::setlocale(LC_ALL, "C");
        unsetenv("LOCPATH");
        GTEST_SKIP() << "no locale with a decimal comma could be made";
    }
    char probe[32];
    std::snprintf(probe, sizeof probe, "%g", 0.5);
    EXPECT_STREQ(probe, "0,5"); // the locale is really in force

    EXPECT_EQ(textToDouble("0.5"), 0.5);
    // The comma ends the number even where the locale would treat it as the decimal sign, so 1 is
    // read and not 1.5.
    EXPECT_EQ(textToDouble("1,5"), 1.0);
    EXPECT_EQ(numberToText(0.5), "0.5");
    EXPECT_EQ(numberToText(1234567), "1.23457e+06");
    EXPECT_EQ(point2string(Vec2(12.5f, 30)), "12.500000 30.000000");
    XmlNode root = xml_new("r");
    xml_set_attr_float(root, "f", 0.25f);
    xml_set_attr_point(root, "p", Vec2(-1.5f, 2));
    EXPECT_EQ(xml_toxml_string(root), "<r f=\"0.25\" p=\"-1.500000 2.000000\"/>");
    EXPECT_EQ(xml_attr_float(root, "f", 0), 0.25f);
    EXPECT_EQ(xml_attr_point(root, "p", Vec2()), Vec2(-1.5f, 2));
    xml_free(root);

    // Locale and environment belong to the process, and other tests format with snprintf. The
    // checks above are EXPECT and not ASSERT, so a failing one still gets here.
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    if (!generated.empty()) {
        std::string rm = "rm -rf '" + generated + "'";
        EXPECT_EQ(std::system(rm.c_str()), 0);
    }
}

TEST_F(XmlValues, SplittersDropEmptyPieces) {
    // Without a single piece the result is an empty optional, not an empty list; tokenize2int
    // below returns a plain empty vector instead.
    EXPECT_FALSE(tokenize("   ", " ").has_value());
    EXPECT_FALSE(tokenize("", " ").has_value());
    EXPECT_FALSE(tokenize(nullptr, " ").has_value());
    // Every character of the second argument separates on its own, and neighbouring separators
    // yield no empty piece between them.
    EXPECT_EQ(*tokenize(",a;;b,", ",;"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(*tokenize("a b", ","), (std::vector<std::string>{"a b"}));
    EXPECT_EQ(tokenize2int("1 2  3 "), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(tokenize2int("").empty());
    // Only the first 1023 characters are looked at.
    std::string longText(1022, 'x');
    // 1022 letters and the space make 1023 characters, so "yz" lies just past the limit and one
    // piece is left.
    longText += " yz";
    auto pieces = tokenize(longText.c_str(), " ");
    ASSERT_TRUE(pieces.has_value());
    EXPECT_EQ(pieces->size(), 1u);
}

TEST_F(XmlValues, RandomRangeValuesAreWholeStepsAboveTheBase) {
    eng::randomSeed(7);
    std::set<float> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(GetRndValInRange(MakeRangef(10, 5)));
    // Base 10 with spread 5 gives 10 plus a whole step from 0 to 4, so 15 itself is not reached.
    // With 200 draws from a fixed seed, all five values have turned up.
    EXPECT_EQ(seen, (std::set<float>{10, 11, 12, 13, 14}));
    // With these spreads no whole step above the base is possible, so the result is 0 every time,
    // NaN included.
    for (float spread : {1.0f, 0.0f, -3.0f, 0.5f, NAN})
        EXPECT_EQ(GetRndValInRange(MakeRangef(0, spread)), 0) << spread;
    // The spread is far beyond the range of an integer; the result must still not fall below the
    // base.
    EXPECT_GE(GetRndValInRange(MakeRangef(0, 1e30f)), 0);

    // Seeded runs repeat.
    std::vector<float> a, b;
    eng::randomSeed(99);
    for (int i = 0; i < 16; ++i)
        a.push_back(GetRndValInRange(MakeRangef(0, 100)));
    eng::randomSeed(99);
    for (int i = 0; i < 16; ++i)
        b.push_back(GetRndValInRange(MakeRangef(0, 100)));
    EXPECT_EQ(a, b);
}

// Empty and null text both come back as null, so a caller cannot tell them apart and has to expect
// null for either. Other text comes back as a copy the caller gives to FreeCString, which accepts
// null as well, so a result can be handed over unchecked.
TEST_F(XmlValues, CStringCopiesAreNullForEmptyText) {
    EXPECT_EQ(CopyCString(""), nullptr);
    EXPECT_EQ(CopyCString(nullptr), nullptr);
    EXPECT_EQ(StringToCString(Text::create("")), nullptr);
    EXPECT_EQ(StringToCString(static_cast<const Text*>(nullptr)), nullptr);
    char* c = StringToCString(Text::create("abc"));
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c, "abc");
    FreeCString(c);
    FreeCString(nullptr);
}
