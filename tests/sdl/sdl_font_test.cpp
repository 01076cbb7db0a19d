// Text rasterised with SDL2_ttf into white glyphs with alpha.
#include <gtest/gtest.h>
#include "backend/sdl/SdlFont.h"
#include <climits>
#include <cmath>
#include <fstream>
#include <unistd.h>

using namespace eng;

namespace {

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Columns and rows that hold any ink.
struct Ink {
    // The limits start inverted, so the first inked pixel sets all four. With no ink minX and minY
    // stay at INT_MAX, which is why a caller asks any() before it trusts the bounds.
    int minX = INT_MAX, maxX = -1, minY = INT_MAX, maxY = -1;
    bool any() const { return maxX >= 0; }
};

// Scans the alpha byte of each RGBA pixel; in a row 200 wide, pixel (3, 1) has its alpha at (200 +
// 3) * 4 + 3 = 815. Alpha up to 64 is not counted, so the faintest antialiased fringe does not
// widen the bounds.
Ink inkOf(const std::vector<uint8_t>& px, int w, int h) {
    Ink k;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] > 64) {
                k.minX = std::min(k.minX, x);
                k.maxX = std::max(k.maxX, x);
                k.minY = std::min(k.minY, y);
                k.maxY = std::max(k.maxY, y);
            }
    return k;
}

class SdlFont : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so a machine without this font
        // reports skipped tests, not failed ones.
        if (access(kFont, R_OK) != 0) GTEST_SKIP() << kFont << " is not installed";
        ASSERT_TRUE(fonts.ok());
    }
    // googletest builds a new fixture for each test, so the font cache starts afresh and the
    // cachedFonts() counts below depend only on the calls in the same test.
    SdlFontRasterizer fonts;
    std::vector<uint8_t> px;
    int w = 0, h = 0;
};

} // namespace

TEST_F(SdlFont, RendersWhiteGlyphsWithAlphaAndMeasuresTheSame) {
    ASSERT_TRUE(fonts.render(kFont, 24, "Hello", 0, px, w, h));
    ASSERT_GT(w, 20);
    ASSERT_GT(h, 20);
    ASSERT_EQ(px.size(), size_t(w) * size_t(h) * 4);
    Ink ink = inkOf(px, w, h);
    EXPECT_TRUE(ink.any());
    EXPECT_LT(ink.maxY - ink.minY, h);
    bool white = true;
    int opaque = 0;
    for (size_t i = 0; i < px.size(); i += 4) {
        // The colour is checked in fully transparent pixels too: only alpha may carry the glyph
        // shape.
        white = white && px[i] == 255 && px[i + 1] == 255 && px[i + 2] == 255;
        opaque += px[i + 3] == 255;
    }
    EXPECT_TRUE(white);
    EXPECT_GT(opaque, 20);
    int mw = 0, mh = 0;
    ASSERT_TRUE(fonts.measure(kFont, 24, "Hello", 0, mw, mh));
    EXPECT_EQ(mw, w);
    EXPECT_EQ(mh, h);
    // Twice the size, about twice the box.
    int bw = 0, bh = 0;
    ASSERT_TRUE(fonts.measure(kFont, 48, "Hello", 0, bw, bh));
    // Glyph widths are rounded to whole pixels at each size, so the ratio may lie anywhere from
    // 1.8 to 2.2.
    EXPECT_NEAR(double(bw) / w, 2.0, 0.2);
    // The cache is keyed by size as well as file: 24 and 48 make two entries, while render and
    // measure at 24 share one.
    EXPECT_EQ(fonts.cachedFonts(), 2u);
}

TEST_F(SdlFont, WrapsWordsInsideTheBoxWidth) {
    int lineW = 0, lineH = 0;
    // Measured without a wrap width, this gives the height of a single line, the unit for the line
    // counts below.
    ASSERT_TRUE(fonts.measure(kFont, 20, "one two three four", 0, lineW, lineH));
    ASSERT_TRUE(fonts.render(kFont, 20, "one two three four", 90, px, w, h, SdlFontRasterizer::Align::Left));
    EXPECT_EQ(w, 90);
    EXPECT_GE(h, 3 * lineH);
    EXPECT_LE(inkOf(px, w, h).maxX, 89);
    int mw = 0, mh = 0;
    ASSERT_TRUE(fonts.measure(kFont, 20, "one two three four", 90, mw, mh));
    // Measuring may report less than the wrap width, while render above returns exactly the 90
    // pixel box; the heights must still agree.
    EXPECT_LE(mw, 90);
    EXPECT_EQ(mh, h);
    // An explicit newline breaks without a wrap width.
    ASSERT_TRUE(fonts.measure(kFont, 20, "one\ntwo", 0, mw, mh));
    EXPECT_GE(mh, 2 * lineH);
}

TEST_F(SdlFont, AlignmentPlacesTextInTheBox) {
    using A = SdlFontRasterizer::Align;
    using V = SdlFontRasterizer::VAlign;
    struct Case {
        A align;
        V valign;
        int minX, maxX, minY, maxY; // where the ink must lie in a 200 x 100 box
    } cases[] = {
        {A::Left, V::Top, 0, 40, 0, 45},
        {A::Right, V::Bottom, 160, 199, 55, 99},
        {A::Center, V::Center, 80, 120, 25, 75},
    };
    // The same "ab" goes into a 200 x 100 box each time, so a wrong alignment moves the ink out of
    // its window: right-aligned text has to start at column 160 or later.
    for (const Case& c : cases) {
        ASSERT_TRUE(fonts.render(kFont, 24, "ab", 200, px, w, h, c.align, 100, c.valign));
        ASSERT_EQ(w, 200);
        ASSERT_EQ(h, 100);
        Ink k = inkOf(px, w, h);
        ASSERT_TRUE(k.any());
        EXPECT_GE(k.minX, c.minX);
        EXPECT_LE(k.maxX, c.maxX);
        EXPECT_GE(k.minY, c.minY);
        EXPECT_LE(k.maxY, c.maxY);
    }
    // A box lower than the text cuts it rather than overflowing.
    ASSERT_TRUE(fonts.render(kFont, 48, "tall", 0, px, w, h, A::Center, 10, V::Center));
    // Only the height was limited to 10; the width still follows the text, and the buffer has to
    // match the cut size.
    EXPECT_EQ(h, 10);
    EXPECT_EQ(px.size(), size_t(w) * 10 * 4);
}

TEST_F(SdlFont, BadInputFailsCleanly) {
    std::string junk = std::string(::testing::TempDir()) + "/not_a_font.ttf";
    std::ofstream(junk) << "this is not a font file";
    EXPECT_FALSE(fonts.render("/nonexistent/font.ttf", 20, "x", 0, px, w, h));
    EXPECT_FALSE(fonts.render(junk, 20, "x", 0, px, w, h));
    EXPECT_FALSE(fonts.render(junk, 20, "x", 0, px, w, h)); // remembered, not reopened
    // Both entries are failures, the missing path and the junk file. The repeated junk call adds
    // none, and the count is taken before kFont is first used in this test.
    EXPECT_EQ(fonts.cachedFonts(), 2u);
    // NAN fails every ordered comparison, so a plain "size <= 0" test would let it through; 1e9
    // stands for sizes far too large.
    for (float size : {0.0f, -3.0f, NAN, 1e9f})
        EXPECT_FALSE(fonts.render(kFont, size, "x", 0, px, w, h)) << size;
    // One past each limit: first the wrap width, then the text length, which is counted in bytes
    // and not in characters.
    EXPECT_FALSE(fonts.render(kFont, 20, "x", SdlFontRasterizer::kMaxSide + 1, px, w, h));
    EXPECT_FALSE(
        fonts.render(kFont, 20, std::string(SdlFontRasterizer::kMaxTextBytes + 1, 'a'), 0, px, w, h));
    // Empty text is an empty, transparent line, not a failure.
    ASSERT_TRUE(fonts.render(kFont, 20, "", 0, px, w, h));
    // An empty text still has the height of a line, so the buffer is not empty even though nothing
    // in it is inked.
    EXPECT_GT(h, 10);
    EXPECT_FALSE(inkOf(px, w, h).any());
    // Invalid UTF-8 does not crash.
    fonts.render(kFont, 20, "\xff\xfe\xc3", 0, px, w, h);
}
