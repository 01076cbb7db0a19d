/*
 * Checks text layout on its own, then follows labels from font lookup to recorded draw calls. The
 * layout tests call the null metric directly, where a character advances 0.6 of the font size, so
 * expected sizes can be worked out by hand. The label tests swap in a rasterizer that counts its
 * calls and returns opaque pixels, and read textures, vertices and freed handles from a recording
 * renderer. The rasterizer, search paths and fallback font are shared beyond a single test, so the
 * fixture sets them before a test and resets them afterwards.
 */
#include <gtest/gtest.h>
#include "support/RecordingRenderer.h"
#include "files/FileUtils.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include "support/TestLog.h"
#include "text/LabelTTF.h"
#include <algorithm>
#include <cmath>
#include <limits>

using namespace eng;

namespace {

// The null metric's sizes, with real pixels so that labels draw.
struct PixelRasterizer : NullFontMetric {
    int rasterized = 0;
    TextRequest last;
    TextBitmap rasterize(const TextRequest& req) override {
        ++rasterized;
        // Kept so that a test can see which font path and bytes a draw asked for.
        last = req;
        TextBitmap b = NullFontMetric::rasterize(req);
        // The base class leaves the pixels empty, so they are filled here at four bytes per pixel,
        // every one 255. The product is taken in size_t, so large sides cannot overflow an int.
        b.rgba.assign(size_t(b.width) * size_t(b.height) * 4, 255);
        return b;
    }
};

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        Director::instance(); // so that reset() drains the release pool
        savedPaths_ = FileUtils::instance().getSearchPaths();
        FileUtils::instance().setSearchPaths({std::string(BH_FIXTURES_DIR) + "/text/"});
        // Lookups from an earlier test must not linger, since the log test counts the lines a
        // missing name causes.
        LabelTTF::purgeFontCache();
        LabelTTF::setFallbackFont("Fonts/Stand-in.ttf");
        previous_ = setFontRasterizer(&raster_);
    }
    void TearDown() override {
        // The previous rasterizer goes back first, because raster_ is a member and dies with the
        // fixture.
        setFontRasterizer(previous_);
        LabelTTF::setFallbackFont("Fonts/DejaVuSans.ttf");
        LabelTTF::purgeFontCache();
        FileUtils::instance().setSearchPaths(savedPaths_);
        Director::reset();
    }
    PixelRasterizer raster_;
    FontRasterizer* previous_ = nullptr;
    std::vector<std::string> savedPaths_;
};

// One text with its box and alignment, the block size it must give, and one origin per expected
// line. Origins count y downwards from the top of the block.
struct LayoutCase {
    const char* text;
    Size box;
    TextHAlign h;
    TextVAlign v;
    Size size;
    std::vector<Vec2> origins;
};

} // namespace

// Size 10: every character advances 6, lines are 10 high.
TEST(NullFontMetric, LaysOutFitWrapAndAlignment) {
    // Without a box the widest line sets the width: "ab" is 12 wide beside "cdef" at 24, so it
    // starts at 6 when centred and at 12 when right-aligned. In a box 50 wide the lines of 42 and
    // 30 centre at 4 and 10. Two lines fill 20 of a height of 40, which leaves 20 above them at
    // the bottom and 10 when centred. The nine bytes of the fourth text are three UTF-8
    // characters, hence 18.
    const LayoutCase cases[] = {
        {"Hello", {}, TextHAlign::Center, TextVAlign::Top, {30, 10}, {{0, 0}}},
        {"ab\ncdef", {}, TextHAlign::Center, TextVAlign::Top, {24, 20}, {{6, 0}, {0, 10}}},
        {"ab\r\ncdef", {}, TextHAlign::Right, TextVAlign::Top, {24, 20}, {{12, 0}, {0, 10}}},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", {}, TextHAlign::Left, TextVAlign::Top, {18, 10}, {{0, 0}}},
        {"", {}, TextHAlign::Center, TextVAlign::Top, {0, 0}, {}},
        // Wrapping at words inside a width of 50: "one two" (42) and "three" (30).
        {"one two three", {50, 0}, TextHAlign::Left, TextVAlign::Top, {50, 20}, {{0, 0}, {0, 10}}},
        {"one two three", {50, 0}, TextHAlign::Center, TextVAlign::Top, {50, 20}, {{4, 0}, {10, 10}}},
        {"one two three", {50, 0}, TextHAlign::Right, TextVAlign::Top, {50, 20}, {{8, 0}, {20, 10}}},
        {"one  two   three ", {50, 0}, TextHAlign::Left, TextVAlign::Top, {50, 20}, {{0, 0}, {0, 10}}},
        {"one two three", {50, 40}, TextHAlign::Left, TextVAlign::Center, {50, 40}, {{0, 10}, {0, 20}}},
        {"one two three", {50, 40}, TextHAlign::Left, TextVAlign::Bottom, {50, 40}, {{0, 20}, {0, 30}}},
        // A word wider than the box breaks between characters (five fit in 30).
        {"abcdefghijk", {30, 0}, TextHAlign::Left, TextVAlign::Top, {30, 30}, {{0, 0}, {0, 10}, {0, 20}}},
        // A paragraph break inside a wrapped text keeps its empty line.
        {"ab\n\ncd", {30, 0}, TextHAlign::Left, TextVAlign::Top, {30, 30}, {{0, 0}, {0, 10}, {0, 20}}},
    };
    NullFontMetric m;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TextRequest q;
        q.text = c.text;
        q.size = 10;
        q.box = c.box;
        q.hAlign = c.h;
        q.vAlign = c.v;
        TextLayout l = m.measure(q);
        EXPECT_EQ(l.size, c.size);
        // Stops here on a mismatch, because the loop below indexes both lists by the expected
        // count.
        ASSERT_EQ(l.lines.size(), c.origins.size());
        for (size_t i = 0; i < c.origins.size(); ++i)
            EXPECT_EQ(l.lines[i].origin, c.origins[i]) << "line " << i;
        EXPECT_TRUE(m.rasterize(q).rgba.empty());
    }
}

TEST(NullFontMetric, WrappedLinesKeepTheirText) {
    TextRequest q;
    q.text = "one two three abcdefghijk";
    q.size = 10;
    q.box = Size(50, 0);
    std::string joined;
    for (auto& l : NullFontMetric().measure(q).lines)
        joined += l.text + "|";
    // A width of 50 holds eight characters (48), so the word of eleven letters splits into eight
    // and three. The space at which a line breaks belongs to neither line.
    EXPECT_EQ(joined, "one two|three|abcdefgh|ijk|");
}

TEST(NullFontMetric, HostileSizesGiveBoundedBitmaps) {
    struct Case {
        float size;
        Size box;
        int w, h;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // A NaN or negative font size gives an empty bitmap, and a huge one is held to kMaxSide on
    // both sides. In a box, an infinite width is held to kMaxSide too, while NaN or negative sides
    // count as unset, so the text's own 12 by 10 remains.
    const Case cases[] = {
        {std::nanf(""), {}, 0, 0},
        {-5, {}, 0, 0},
        {1e30f, {}, FontRasterizer::kMaxSide, FontRasterizer::kMaxSide},
        {10, {inf, std::nanf("")}, FontRasterizer::kMaxSide, 10},
        {10, {-40, -1}, 12, 10},
    };
    for (const Case& c : cases) {
        TextRequest q;
        q.text = "ab";
        q.size = c.size;
        q.box = c.box;
        TextBitmap b = NullFontMetric().rasterize(q);
        EXPECT_EQ(b.width, c.w) << c.size;
        EXPECT_EQ(b.height, c.h) << c.size;
    }
}

TEST_F(LabelTest, MissingFontFallsBackWithOneLogLinePerName) {
    CapturedLog log;
    RefPtr<LabelTTF> a = LabelTTF::create("a", "Fonts/Nowhere.ttf", 10);
    // Same missing name at another size: the report goes by name, so no second line may appear.
    RefPtr<LabelTTF> b = LabelTTF::create("b", "Fonts/Nowhere.ttf", 12);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.contains("Fonts/Nowhere.ttf"));
    EXPECT_TRUE(log.contains("Fonts/Stand-in.ttf"));
    // The label keeps the name it was asked for, although another font stands in.
    EXPECT_EQ(b->getFontName(), "Fonts/Nowhere.ttf");

    // The fallback's bytes reach the rasterizer.
    RecordingRenderer r;
    b->draw(r, Affine::identity());
    ASSERT_NE(raster_.last.fontData, nullptr);
    EXPECT_EQ(raster_.last.fontData->size(), 57u);
    EXPECT_NE(raster_.last.fontPath.find("Stand-in.ttf"), std::string::npos);

    // Another missing name is reported once as well; a present font is not reported.
    RefPtr<LabelTTF> c = LabelTTF::create("c", "Fonts/Other.ttf", 10);
    RefPtr<LabelTTF> d = LabelTTF::create("d", "Fonts/Stand-in.ttf", 10);
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(LabelTest, SizeFollowsTextFontSizeAndBox) {
    RefPtr<LabelTTF> l = LabelTTF::create("abcd", "Fonts/Stand-in.ttf", 10);
    EXPECT_EQ(l->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(l->getContentSize(), Size(24, 10));
    l->setString("abcdef");
    EXPECT_EQ(l->getString(), "abcdef");
    EXPECT_EQ(l->getContentSize(), Size(36, 10));
    // Doubling the size doubles the advance to 12, so six characters take 72.
    l->setFontSize(20);
    EXPECT_EQ(l->getFontSize(), 20);
    EXPECT_EQ(l->getContentSize(), Size(72, 20));
    l->setDimensions(Size(40, 0)); // six characters of 12, three to a line
    EXPECT_EQ(l->getContentSize(), Size(40, 40));
    l->setDimensions(Size(100, 50));
    l->setVerticalAlignment(TextVAlign::Bottom);
    l->setHorizontalAlignment(TextHAlign::Right);
    EXPECT_EQ(l->getContentSize(), Size(100, 50));
    ASSERT_EQ(l->getLayout().lines.size(), 1u);
    // The line is 72 wide and 20 high in a box of 100 by 50: 100 - 72 = 28 and 50 - 20 = 30.
    EXPECT_EQ(l->getLayout().lines[0].origin, Vec2(28, 30));
}

namespace {
// Draws a dark copy under itself, the way the game's labels make their shadow.
class ShadowLabel : public LabelTTF {
public:
    static ShadowLabel* create(const std::string& text) {
        auto* l = new ShadowLabel();
        l->init();
        l->initWith(text, "Fonts/Stand-in.ttf", 10, Size(), TextHAlign::Center, TextVAlign::Top);
        return autoreleased(l);
    }
    void draw(Renderer& r, const Affine& world) override {
        Color3B c = getColor();
        uint8_t o = getOpacity();
        setColor(Color3B(0, 0, 0));
        // Half the label's opacity but at least 8, so 128 gives 64. The template argument is
        // needed because o / 2 is an int.
        setOpacity(std::max<uint8_t>(8, o / 2));
        LabelTTF::draw(r, world.translated(2, -2));
        // The real colour and opacity must be back before the second draw, and also for the next
        // frame, which starts by reading them again.
        setColor(c);
        setOpacity(o);
        LabelTTF::draw(r, world);
    }
};
} // namespace

TEST_F(LabelTest, DrawsTwiceInOneFrameWithColoursReadAtDrawTime) {
    RecordingBackend backend;
    Director::instance().setBackend(&backend);
    RecordingRenderer& r = backend.rec;
    Scene* scene = Scene::create();
    RefPtr<LabelTTF> l = ShadowLabel::create("abcd");
    // With the anchor at the corner, the position (100, 50) is also the first vertex of the quad,
    // and the shadow's is (102, 48).
    l->setAnchorPoint(Vec2(0, 0));
    l->setPosition(100, 50);
    l->setColor(Color3B(255, 200, 10));
    l->setOpacity(128);
    scene->addChild(l.get());
    Director::instance().runWithScene(scene);
    Director::instance().step(0.125f);
    Affine world = l->nodeToWorldTransform();

    // Both draws share one bitmap and one texture, since colour is applied through the vertices.
    EXPECT_EQ(raster_.rasterized, 1);
    ASSERT_EQ(r.textures.size(), 1u);
    EXPECT_EQ(r.textures[0], Size(24, 10));
    ASSERT_EQ(r.draws.size(), 2u);
    for (auto& d : r.draws) {
        ASSERT_EQ(d.vertices.size(), 6u);
        EXPECT_NE(d.texture, nullptr);
        EXPECT_EQ(d.texture, r.draws[0].texture);
    }
    EXPECT_EQ(r.draws[0].vertices[0].color, Color4B(0, 0, 0, 64));
    EXPECT_EQ(r.draws[1].vertices[0].color, Color4B(255, 200, 10, 128));
    EXPECT_EQ(r.draws[0].vertices[0].pos, Vec2(102, 48));
    EXPECT_EQ(r.draws[1].vertices[0].pos, Vec2(100, 50));
    // Top right corner samples the top of the bitmap.
    EXPECT_EQ(r.draws[1].vertices[2].pos, Vec2(124, 60));
    EXPECT_EQ(r.draws[1].vertices[2].uv, Vec2(1, 0));

    // Colour changes do not rasterise; text changes do, once, and free the old texture.
    l->setOpacity(10);
    l->draw(r, world);
    EXPECT_EQ(raster_.rasterized, 1);
    void* old = const_cast<void*>(r.draws[0].texture);
    // Setting the text it already has must not cost a new bitmap.
    l->setString("abcd");
    l->draw(r, world);
    EXPECT_EQ(raster_.rasterized, 1);
    // Two changes before a draw lead to one rasterization, because the work waits until the label
    // is drawn. The second draw then reuses the result.
    l->setString("ab");
    l->setFontSize(20);
    l->draw(r, world);
    l->draw(r, world);
    EXPECT_EQ(raster_.rasterized, 2);
    ASSERT_EQ(r.destroyed.size(), 1u);
    EXPECT_EQ(r.destroyed[0], old);
    EXPECT_EQ(r.textures.back(), Size(24, 20));
    l->removeFromParent();
    l.reset();
    // The scene, the local pointer and the release pool may all hold the label. Its last texture
    // is freed once they have let go, which makes two with the one replaced earlier.
    ReleasePool::instance().drain();
    EXPECT_EQ(r.destroyed.size(), 2u);
    // The backend is a local of this test, so the director must drop its pointer before the test
    // returns.
    Director::instance().setBackend(nullptr);
}

TEST_F(LabelTest, RefusesBitmapsThatDoNotMatchTheirSize) {
    // Claims 100 by 100 pixels, which needs 40000 bytes, but delivers 16. Uploading that would
    // read far past the buffer, so the label must make no texture and draw nothing.
    struct Liar : NullFontMetric {
        TextBitmap rasterize(const TextRequest&) override {
            TextBitmap b;
            b.width = 100;
            b.height = 100;
            b.rgba.assign(16, 255);
            return b;
        }
    } liar;
    setFontRasterizer(&liar);
    RefPtr<LabelTTF> l = LabelTTF::create("abcd", "Fonts/Stand-in.ttf", 10);
    RecordingRenderer r;
    l->draw(r, Affine::identity());
    EXPECT_TRUE(r.textures.empty());
    EXPECT_TRUE(r.draws.empty());
}
