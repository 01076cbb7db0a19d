#include "render_test_support.h"
#include "render/Sprite.h"
#include "render/SpriteFrameCache.h"

using namespace eng;

namespace {

class Atlas : public rt::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888); // exact texels
    }
};

// The flag frame as it looks upright: 20 x 8, every texel its own colour.
Color4B flag(int x, int y) {
    return Color4B(uint8_t(x * 12), uint8_t(y * 30), 50, 255);
}

// 64 x 32: the flag stored turned clockwise at (32, 0), covering 8 x 20; elsewhere a colour per
// position. Turning a W x H image clockwise sends its texel (x, y) to (H - 1 - y, x).
Color4B atlasPixel(int x, int y) {
    if (x >= 32 && x < 40 && y < 20) return flag(y, 8 - 1 - (x - 32));
    return Color4B(uint8_t(x * 4), uint8_t(y * 8), 200, 255);
}

struct AtlasFile {
    const char* plist;
    const char* texture;
};
const AtlasFile kAtlases[] = {{"atlas-f2.plist", "atlas.png"}, {"atlas-f3.plist", "atlas-f3.png"}};

} // namespace

TEST_F(Atlas, BothLayoutsGiveTheSameFrames) {
    SpriteFrameCache& fc = SpriteFrameCache::instance();
    for (const AtlasFile& a : kAtlases) {
        SCOPED_TRACE(a.plist);
        fc.removeSpriteFrames();
        png(a.texture, 64, 32, atlasPixel);
        ASSERT_TRUE(fc.addSpriteFramesWithFile(a.plist));
        Texture2D* tex = TextureCache::instance().textureForKey(a.texture);
        ASSERT_NE(tex, nullptr);
        EXPECT_EQ(fc.size(), 3u); // the broken frame is skipped

        SpriteFrame* h0 = fc.spriteFrameByName("hero_00.png");
        SpriteFrame* h1 = fc.spriteFrameByName("hero_01.png");
        SpriteFrame* fl = fc.spriteFrameByName("flag.png");
        ASSERT_TRUE(h0 && h1 && fl);
        EXPECT_EQ(fc.spriteFrameByName("bad.png"), nullptr);
        EXPECT_EQ(fc.spriteFrameByName("hero_02.png"), nullptr);
        EXPECT_EQ(h0->getTexture(), tex);
        EXPECT_EQ(fl->getTexture(), tex);

        EXPECT_EQ(h0->getRect(), Rect(0, 0, 16, 16));
        EXPECT_FALSE(h0->isRotated());
        EXPECT_EQ(h1->getRect(), Rect(16, 0, 10, 12));
        EXPECT_EQ(h1->getOffset(), Vec2(1, -2));
        EXPECT_EQ(h1->getOriginalSize(), Size(16, 16));
        EXPECT_EQ(fl->getRect(), Rect(32, 0, 20, 8));
        EXPECT_TRUE(fl->isRotated());
        EXPECT_EQ(fl->getOriginalSize(), Size(20, 8));

        // The rotated frame shows upright: each corner of the quad samples the flag's corner.
        Sprite* s = Sprite::createWithSpriteFrame(fl);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), Size(20, 8));
        Vertex q[4];
        s->quadVertices(q);
        EXPECT_EQ(q[0].uv, Vec2(0.5f, 0));        // bottom-left: the region's top-left
        EXPECT_EQ(q[2].uv, Vec2(0.625f, 0));      // top-left: the region's top-right
        EXPECT_EQ(q[3].uv, Vec2(0.625f, 0.625f)); // top-right: the region's bottom-right
        EXPECT_EQ(q[1].uv, Vec2(0.5f, 0.625f));   // bottom-right: the region's bottom-left
        EXPECT_EQ(rt::str(rt::cornerTexel(tex, q, 2)), rt::str(flag(0, 0)));
        EXPECT_EQ(rt::str(rt::cornerTexel(tex, q, 3)), rt::str(flag(19, 0)));
        EXPECT_EQ(rt::str(rt::cornerTexel(tex, q, 0)), rt::str(flag(0, 7)));
        EXPECT_EQ(rt::str(rt::cornerTexel(tex, q, 1)), rt::str(flag(19, 7)));

        // The trimmed frame sits in its original size, moved by its offset (y up).
        Sprite* t = Sprite::createWithSpriteFrameName("hero_01.png");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getContentSize(), Size(16, 16));
        t->quadVertices(q);
        EXPECT_EQ(q[0].pos, Vec2(4, 0));
        EXPECT_EQ(q[3].pos, Vec2(14, 12));
        EXPECT_EQ(rt::str(rt::cornerTexel(tex, q, 2)), rt::str(atlasPixel(16, 0)));
        EXPECT_EQ(rt::str(rt::cornerTexel(tex, q, 1)), rt::str(atlasPixel(25, 11)));
    }
    EXPECT_EQ(fc.spriteFrameByName("banner.png"), fc.spriteFrameByName("flag.png")); // alias (format 3)
}

TEST_F(Atlas, LoadsOnceAndFailsQuietly) {
    SpriteFrameCache& fc = SpriteFrameCache::instance();
    // Texture missing, description missing, format unknown: nothing is added.
    EXPECT_FALSE(fc.addSpriteFramesWithFile("atlas-f2.plist"));
    EXPECT_FALSE(fc.addSpriteFramesWithFile("no-such.plist"));
    png("atlas.png", 64, 32, atlasPixel);
    EXPECT_FALSE(fc.addSpriteFramesWithFile("atlas-bad-format.plist"));
    EXPECT_EQ(fc.size(), 0u);
    EXPECT_FALSE(fc.isFileLoaded("atlas-f2.plist"));

    ASSERT_TRUE(fc.addSpriteFramesWithFile("atlas-f2.plist"));
    SpriteFrame* first = fc.spriteFrameByName("hero_00.png");
    EXPECT_TRUE(fc.addSpriteFramesWithFile("atlas-f2.plist"));
    EXPECT_EQ(fc.spriteFrameByName("hero_00.png"), first);
    EXPECT_EQ(backend.rec.made.size(), 1u);

    // With an explicit texture.
    png("other.png", 64, 32, atlasPixel);
    ASSERT_TRUE(fc.addSpriteFramesWithFile("atlas-f3.plist", "other.png"));
    EXPECT_EQ(fc.spriteFrameByName("banner.png")->getTexture(),
              TextureCache::instance().textureForKey("other.png"));
}

TEST_F(Atlas, UnusedFramesGoAndHeldOnesStay) {
    SpriteFrameCache& fc = SpriteFrameCache::instance();
    TextureCache& tc = TextureCache::instance();
    png("atlas.png", 64, 32, atlasPixel);
    ASSERT_TRUE(fc.addSpriteFramesWithFile("atlas-f2.plist"));
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("hero_00.png");
    ASSERT_TRUE(s);
    ReleasePool::instance().drain();

    fc.removeUnusedSpriteFrames();
    EXPECT_EQ(fc.size(), 1u);
    EXPECT_NE(fc.spriteFrameByName("hero_00.png"), nullptr);
    EXPECT_EQ(fc.spriteFrameByName("flag.png"), nullptr);
    // The frame still holds the texture.
    tc.removeUnusedTextures();
    EXPECT_NE(tc.textureForKey("atlas.png"), nullptr);
    // A partly dropped atlas loads again when asked for: the next screen gets its frames.
    EXPECT_FALSE(fc.isFileLoaded("atlas-f2.plist"));
    ASSERT_TRUE(fc.addSpriteFramesWithFile("atlas-f2.plist"));
    EXPECT_NE(fc.spriteFrameByName("flag.png"), nullptr);
    fc.removeUnusedSpriteFrames();

    // A frame put in by hand under an atlas name is not the atlas's to remove.
    RefPtr<SpriteFrame> mine = SpriteFrame::create(tc.textureForKey("atlas.png"), Rect(1, 2, 3, 4));
    fc.addSpriteFrame(mine.get(), "flag.png");
    fc.removeSpriteFramesFromFile("atlas-f2.plist");
    EXPECT_EQ(fc.spriteFrameByName("hero_00.png"), nullptr);
    EXPECT_EQ(fc.spriteFrameByName("flag.png"), mine.get());
    EXPECT_FALSE(fc.isFileLoaded("atlas-f2.plist"));

    // Once nothing holds them, frames and texture both go.
    s.reset();
    mine.reset();
    ReleasePool::instance().drain();
    purgeUnusedImages();
    EXPECT_EQ(fc.size(), 0u);
    EXPECT_EQ(tc.size(), 0u);
}

TEST_F(Atlas, OlderLayouts) {
    // Format 0 has plain numbers; format 1 has the strings but no rotation.
    ASSERT_TRUE(rt::writeFile(dir + "f0.plist", [] {
        std::string s = "<plist><dict><key>frames</key><dict><key>a</key><dict>"
                        "<key>x</key><real>3</real><key>y</key><integer>4</integer>"
                        "<key>width</key><real>5</real><key>height</key><real>6</real>"
                        "<key>offsetX</key><real>0.5</real><key>offsetY</key><real>-1</real>"
                        "<key>originalWidth</key><real>7</real><key>originalHeight</key><real>-8</real>"
                        "</dict></dict><key>metadata</key><dict><key>format</key><integer>0</integer>"
                        "</dict></dict></plist>";
        return std::vector<uint8_t>(s.begin(), s.end());
    }()));
    ASSERT_TRUE(rt::writeFile(dir + "f1.plist", [] {
        std::string s = "<plist><dict><key>frames</key><dict><key>b</key><dict>"
                        "<key>frame</key><string>{{1,2},{3,4}}</string><key>rotated</key><true/>"
                        "</dict></dict><key>metadata</key><dict><key>format</key><integer>1</integer>"
                        "<key>textureFileName</key><string>f0.png</string></dict></dict></plist>";
        return std::vector<uint8_t>(s.begin(), s.end());
    }()));
    png("f0.png", 16, 16, rt::solid); // format 0 names no texture: the description's name is used
    SpriteFrameCache& fc = SpriteFrameCache::instance();
    ASSERT_TRUE(fc.addSpriteFramesWithFile("f0.plist"));
    ASSERT_TRUE(fc.addSpriteFramesWithFile("f1.plist"));
    SpriteFrame* a = fc.spriteFrameByName("a");
    SpriteFrame* b = fc.spriteFrameByName("b");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getRect(), Rect(3, 4, 5, 6));
    EXPECT_EQ(a->getOffset(), Vec2(0.5f, -1));
    EXPECT_EQ(a->getOriginalSize(), Size(7, 8));
    EXPECT_EQ(b->getRect(), Rect(1, 2, 3, 4));
    EXPECT_FALSE(b->isRotated());
    EXPECT_EQ(b->getOriginalSize(), Size(3, 4)); // untrimmed
    EXPECT_EQ(a->getTexture(), b->getTexture());
}

TEST_F(Atlas, RectStrings) {
    EXPECT_EQ(rectFromString("{{1.5,-2},{30,40}}"), Rect(1.5f, -2, 30, 40));
    EXPECT_EQ(rectFromString(" { { 1 , 2 } , { 3 , 4 } } "), Rect(1, 2, 3, 4));
    EXPECT_EQ(rectFromString("{{1,2}"), Rect(1, 2, 0, 0));
    EXPECT_EQ(pointFromString("{-3,4e1}"), Vec2(-3, 40));
    EXPECT_EQ(sizeFromString("garbage"), Size(0, 0));
}
