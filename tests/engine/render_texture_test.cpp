#include "render_test_support.h"
#include "backend/NullBackend.h"
#include "render/ImageDecode.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"
#include <cstring>
#include <optional>

using namespace eng;

class Textures : public rt::RenderTest {};

namespace {

struct FormatCase {
    PixelFormat format;
    Color4B a, b; // what (200,100,50,150) and (255,0,0,127) come back as
};

// Worked out by hand: truncate to the format's bits, then widen by repeating the top bits.
const FormatCase kFormats[] = {
    {PixelFormat::RGBA8888, {200, 100, 50, 150}, {255, 0, 0, 127}},
    {PixelFormat::RGB888, {200, 100, 50, 255}, {255, 0, 0, 255}},
    {PixelFormat::RGB565, {206, 101, 49, 255}, {255, 0, 0, 255}},
    {PixelFormat::A8, {255, 255, 255, 150}, {255, 255, 255, 127}},
    {PixelFormat::I8, {124, 124, 124, 255}, {76, 76, 76, 255}},
    {PixelFormat::AI88, {124, 124, 124, 150}, {76, 76, 76, 127}},
    {PixelFormat::RGBA4444, {204, 102, 51, 153}, {255, 0, 0, 119}},
    {PixelFormat::RGB5A1, {206, 99, 49, 255}, {255, 0, 0, 0}},
};

Color4B pixelAt(const std::vector<uint8_t>& px, size_t i) {
    return Color4B(px[i * 4], px[i * 4 + 1], px[i * 4 + 2], px[i * 4 + 3]);
}

::testing::AssertionResult same(Color4B got, Color4B want) {
    if (got == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                         << "," << int(got.a) << ") want (" << int(want.r) << ","
                                         << int(want.g) << "," << int(want.b) << "," << int(want.a) << ")";
}

} // namespace

TEST_F(Textures, PixelFormatsConvertAndTheBackendGetsTheLoss) {
    const uint8_t in[] = {200, 100, 50, 150, 255, 0, 0, 127};
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(pixelFormatName(c.format));
        size_t before = backend.rec.made.size();
        Texture2D* t = Texture2D::createWithRGBA(in, 2, 1, c.format);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getPixelFormat(), c.format);
        EXPECT_TRUE(same(pixelAt(t->pixels(), 0), c.a));
        EXPECT_TRUE(same(pixelAt(t->pixels(), 1), c.b));
        // What the renderer received is the converted image, not the input.
        ASSERT_EQ(backend.rec.made.size(), before + 1);
        EXPECT_EQ(backend.rec.made.back().rgba, t->pixels());
        EXPECT_TRUE(same(Texture2D::convertPixel(Color4B(200, 100, 50, 150), c.format), c.a));
    }
}

TEST_F(Textures, RejectsEmptyAndOversizedImages) {
    const uint8_t px[4] = {1, 2, 3, 4};
    EXPECT_EQ(Texture2D::createWithRGBA(px, 0, 1, PixelFormat::RGBA8888), nullptr);
    EXPECT_EQ(Texture2D::createWithRGBA(nullptr, 1, 1, PixelFormat::RGBA8888), nullptr);
    EXPECT_EQ(Texture2D::createWithRGBA(px, Texture2D::kMaxSide + 1, 1, PixelFormat::RGBA8888), nullptr);
    EXPECT_TRUE(backend.rec.made.empty());
}

TEST_F(Textures, ForgedChunkLengthsReserveNothingLarge) {
    std::vector<uint8_t> good =
        rt::encodePng(8, 8, [](int x, int y) { return Color4B(uint8_t(x * 30), uint8_t(y * 30), 0, 255); });
    DecodedImage img;
    ASSERT_TRUE(decodeImage(good.data(), good.size(), img));
    EXPECT_LT(decodeLargestRequest(), size_t(64) << 10);
    size_t idat = 0;
    for (size_t i = 8; i + 8 <= good.size(); i += 1)
        if (std::memcmp(&good[i + 4], "IDAT", 4) == 0) {
            idat = i;
            break;
        }
    ASSERT_GT(idat, 0u);
    // The image data chunk claims 2 GiB in a file of a hundred bytes, and another claims more
    // than what follows it.
    for (uint32_t claimed : {0x7fff0000u, uint32_t(good.size())}) {
        std::vector<uint8_t> forged = good;
        forged[idat] = uint8_t(claimed >> 24);
        forged[idat + 1] = uint8_t(claimed >> 16);
        forged[idat + 2] = uint8_t(claimed >> 8);
        forged[idat + 3] = uint8_t(claimed);
        EXPECT_FALSE(decodeImage(forged.data(), forged.size(), img)) << claimed;
        EXPECT_LT(decodeLargestRequest(), size_t(1) << 20) << claimed;
    }
}

TEST_F(Textures, DefaultFormatAppliesToImagesWithAlphaOnly) {
    EXPECT_EQ(Texture2D::defaultAlphaPixelFormat(), PixelFormat::RGBA4444);
    auto px = [](int, int) { return Color4B(200, 100, 50, 150); };
    png("alpha.png", 2, 2, px);
    png("opaque.png", 2, 2, px, true);
    png("forced.png", 2, 2, px, true);
    TextureCache& tc = TextureCache::instance();
    Texture2D* a = tc.addImage("alpha.png");
    Texture2D* o = tc.addImage("opaque.png");
    ASSERT_TRUE(a && o);
    EXPECT_EQ(a->getPixelFormat(), PixelFormat::RGBA4444);
    EXPECT_TRUE(same(pixelAt(a->pixels(), 3), Color4B(204, 102, 51, 153)));
    EXPECT_EQ(o->getPixelFormat(), PixelFormat::RGB888);
    EXPECT_TRUE(same(pixelAt(o->pixels(), 0), Color4B(200, 100, 50, 255)));
    // An explicit format applies whatever the image holds; the default is left alone.
    Texture2D* f = tc.addImage("forced.png", PixelFormat::RGB565);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getPixelFormat(), PixelFormat::RGB565);
    EXPECT_EQ(Texture2D::defaultAlphaPixelFormat(), PixelFormat::RGBA4444);
    // A changed default applies to the next load.
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
    png("alpha2.png", 1, 1, px);
    Texture2D* a2 = tc.addImage("alpha2.png");
    ASSERT_NE(a2, nullptr);
    EXPECT_TRUE(same(pixelAt(a2->pixels(), 0), Color4B(200, 100, 50, 150)));
}

TEST_F(Textures, DecodedRowsRunTopToBottom) {
    // Top row red, bottom row blue.
    png("rows.png", 1, 2,
        [](int, int y) { return y == 0 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255); });
    Texture2D* t = TextureCache::instance().addImage("rows.png", PixelFormat::RGBA8888);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 1);
    EXPECT_EQ(t->getPixelsHigh(), 2);
    EXPECT_EQ(t->getContentSize(), Size(1, 2));
    EXPECT_TRUE(same(pixelAt(t->pixels(), 0), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(same(pixelAt(t->pixels(), 1), Color4B(0, 0, 255, 255)));
}

TEST_F(Textures, CacheLoadsOnceAndAnswersMissingOrBrokenWithNull) {
    TextureCache& tc = TextureCache::instance();
    png("once.png", 4, 2, rt::solid);
    Texture2D* a = tc.addImage("once.png");
    Texture2D* b = tc.addImage("once.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(backend.rec.made.size(), 1u);
    EXPECT_EQ(tc.textureForKey("once.png"), a);
    EXPECT_EQ(tc.textureForKey(dir + "once.png"), a);
    EXPECT_EQ(a->getKey(), dir + "once.png");

    // Broken images: not a PNG, cut short, a header claiming a huge size.
    std::vector<uint8_t> good = rt::encodePng(4, 4, rt::solid);
    std::vector<uint8_t> cut(good.begin(), good.begin() + long(good.size() / 2));
    std::vector<uint8_t> huge = good;
    // IHDR width field (bytes 16..19), then its CRC no longer matches either.
    huge[16] = 0x7f;
    huge[17] = huge[18] = huge[19] = 0xff;
    ASSERT_TRUE(rt::writeFile(dir + "text.png", {'h', 'e', 'l', 'l', 'o'}));
    ASSERT_TRUE(rt::writeFile(dir + "cut.png", cut));
    ASSERT_TRUE(rt::writeFile(dir + "huge.png", huge));
    ASSERT_TRUE(rt::writeFile(dir + "empty.png", {}));
    for (const char* name : {"missing.png", "text.png", "cut.png", "huge.png", "empty.png", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(tc.addImage(name), nullptr);
        EXPECT_EQ(tc.addImage(name, PixelFormat::A8), nullptr);
        EXPECT_EQ(tc.textureForKey(name), nullptr);
    }
    EXPECT_EQ(tc.size(), 1u);
    // An empty IDAT chunk before the data is legal (and once tripped the sanitizers).
    std::vector<uint8_t> emptyIdat = good;
    const uint8_t chunk[] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xaf, 0x06, 0x1e};
    emptyIdat.insert(emptyIdat.begin() + 33, chunk, chunk + sizeof chunk); // after the IHDR chunk
    ASSERT_TRUE(rt::writeFile(dir + "empty-idat.png", emptyIdat));
    Texture2D* e = tc.addImage("empty-idat.png");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getPixelsWide(), 4);
    // A file that appears later loads then.
    png("missing.png", 1, 1, rt::solid);
    EXPECT_NE(tc.addImage("missing.png"), nullptr);
    EXPECT_EQ(tc.size(), 3u);
}

TEST_F(Textures, UnusedTexturesAreDroppedAndHeldOnesSurvive) {
    TextureCache& tc = TextureCache::instance();
    png("held.png", 1, 1, rt::solid);
    png("loose.png", 2, 1, rt::solid);
    RefPtr<Texture2D> held = tc.addImage("held.png");
    Texture2D* loose = tc.addImage("loose.png");
    ASSERT_TRUE(held && loose);
    auto looseId = reinterpret_cast<size_t>(loose->handle()->native);
    // Until the frame's release pool drains, new textures still count as in use.
    tc.removeUnusedTextures();
    EXPECT_EQ(tc.size(), 2u);
    ReleasePool::instance().drain();
    tc.removeUnusedTextures();
    EXPECT_EQ(tc.size(), 1u);
    EXPECT_EQ(tc.textureForKey("loose.png"), nullptr);
    EXPECT_EQ(tc.textureForKey("held.png"), held.get());
    EXPECT_EQ(backend.rec.destroyedIds(), std::vector<size_t>{looseId});
    // Loading the dropped one again makes a new texture.
    EXPECT_NE(tc.addImage("loose.png"), nullptr);
    EXPECT_EQ(backend.rec.made.size(), 3u);

    // removeAllTextures drops the cache's hold; a holder keeps its texture alive.
    tc.removeAllTextures();
    EXPECT_EQ(tc.size(), 0u);
    EXPECT_EQ(held->refCount(), 1u);
    EXPECT_EQ(held->getPixelsWide(), 1);
}

TEST_F(Textures, ReloadRecreatesEveryTextureWithItsPixelsAndRepeat) {
    TextureCache& tc = TextureCache::instance();
    png("a.png", 2, 2, [](int x, int) { return Color4B(uint8_t(x * 255), 0, 0, 255); });
    png("b.png", 1, 1, rt::solid);
    Texture2D* a = tc.addImage("a.png");
    Texture2D* b = tc.addImage("b.png");
    ASSERT_TRUE(a && b);
    a->setRepeat(true);
    EXPECT_TRUE(a->isRepeat());
    ASSERT_EQ(backend.rec.repeatCalls.size(), 1u);
    EXPECT_EQ(backend.rec.repeatCalls[0].first, reinterpret_cast<size_t>(a->handle()->native));
    backend.rec.repeatCalls.clear();

    tc.reloadAllTextures();
    ASSERT_EQ(backend.rec.made.size(), 4u);
    // The lost handles are not destroyed: they went with the context.
    EXPECT_TRUE(backend.rec.destroyed.empty());
    for (size_t i = 2; i < 4; ++i) {
        Texture2D* t = backend.rec.made[i].w == 2 ? a : b;
        EXPECT_EQ(backend.rec.made[i].rgba, t->pixels());
        EXPECT_EQ(reinterpret_cast<size_t>(t->handle()->native), i + 1);
    }
    // The repeat setting is handed to the new handle.
    ASSERT_EQ(backend.rec.repeatCalls.size(), 1u);
    EXPECT_EQ(backend.rec.repeatCalls[0].first, reinterpret_cast<size_t>(a->handle()->native));
}

TEST_F(Textures, WithoutBackendTexturesStillKnowTheirSize) {
    Director::reset(); // no backend any more
    png("sized.png", 6, 3, rt::solid);
    Texture2D* t = TextureCache::instance().addImage("sized.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 6);
    EXPECT_EQ(t->getPixelsHigh(), 3);
    EXPECT_NE(t->handle()->native, nullptr);
    EXPECT_TRUE(backend.rec.made.empty());
    // Dropping it later with a backend in place must not hand the null renderer's handle to it.
    Director::instance().setBackend(&backend);
    TextureCache::instance().removeAllTextures();
    ReleasePool::instance().drain();
    EXPECT_TRUE(backend.rec.destroyed.empty());
}

TEST_F(Textures, AReplacedBackendIsNeverHandedOldHandles) {
    // A new backend made in the old one's storage has the same address.
    std::optional<rt::RecordingBackend> b;
    b.emplace();
    Director::instance().setBackend(&*b);
    const uint8_t px[4] = {1, 2, 3, 4};
    RefPtr<Texture2D> t = Texture2D::createWithRGBA(px, 1, 1, PixelFormat::RGBA8888);
    ASSERT_EQ(b->rec.made.size(), 1u);
    b.reset();
    b.emplace();
    Director::instance().setBackend(&*b);
    t->setRepeat(true);
    t.reset();
    ReleasePool::instance().drain();
    EXPECT_TRUE(b->rec.destroyed.empty());
    EXPECT_TRUE(b->rec.repeatCalls.empty());
    Director::instance().setBackend(&backend);
}
