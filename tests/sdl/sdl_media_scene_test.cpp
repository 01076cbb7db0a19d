// One scene with the engine's media nodes drawn offscreen: a tinted sprite, a label, a tile
// map and a particle burst, each checked at the pixels where it must land.
#include "SdlTestSupport.h"
#include "backend/sdl/SdlFont.h"
#include "files/FileUtils.h"
#include "particles/ParticleSystemQuad.h"
#include "render/Sprite.h"
#include "render/Texture2D.h"
#include "scene/Layer.h"
#include "text/LabelTTF.h"
#include "tilemap/TMXTiledMap.h"
#include <filesystem>

using namespace eng;

namespace {

Texture2D* solid(int w, int h, std::function<Color4B(int x, int y)> colour) {
    std::vector<uint8_t> px(size_t(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B c = colour(x, y);
            uint8_t* p = &px[size_t((y * w + x) * 4)];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return Texture2D::createWithRGBA(px.data(), w, h, PixelFormat::RGBA8888);
}

const char* kMap = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="2" height="1" tilewidth="32" tileheight="32">
 <tileset firstgid="1" name="cells" tilewidth="32" tileheight="32" tilecount="2" columns="2">
  <image source="cells.png" width="64" height="32"/>
 </tileset>
 <layer id="1" name="Ground" width="2" height="1"><data encoding="csv">1,2</data></layer>
</map>)";

} // namespace

class SdlMediaScene : public SdlOffscreen {
protected:
    // Design points to frame pixels: 768 points fill the 640-pixel height.
    Pixel at(float x, float y) const {
        float s = float(kH) / 768.0f;
        return pixel(int(x * s), kH - 1 - int(y * s));
    }
};

TEST_F(SdlMediaScene, SpriteLabelTileMapAndParticlesLandWhereTheyShould) {
    FileUtils::instance().setSearchPaths({BH_ASSETS_DIR});
    SdlFontRasterizer fonts;
    ASSERT_TRUE(fonts.ok());
    setFontRasterizer(&fonts);

    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(20, 20, 40, 255)));

    // A white texture tinted red.
    Sprite* sprite =
        Sprite::createWithTexture(solid(16, 16, [](int, int) { return Color4B(255, 255, 255, 255); }));
    ASSERT_NE(sprite, nullptr);
    sprite->setColor(Color3B(255, 0, 0));
    sprite->setScale(4);
    sprite->setPosition(500, 400);
    scene->addChild(sprite);

    // The fallback font, bundled in the package.
    LabelTTF* label = LabelTTF::create("HH", "Fonts/DejaVuSans.ttf", 96);
    ASSERT_NE(label, nullptr);
    label->setPosition(900, 600);
    scene->addChild(label);

    // Two tiles, green then blue, drawn four times their size from the bottom-left corner.
    Texture2D* cells =
        solid(64, 32, [](int x, int) { return x < 32 ? Color4B(0, 200, 0, 255) : Color4B(0, 0, 220, 255); });
    cells->retain();
    TMXTiledMap::setTextureLoader([cells](const std::string&) { return cells; });
    TMXTiledMap* map = TMXTiledMap::createWithXML(kMap, "TileMaps/scene.tmx");
    ASSERT_NE(map, nullptr);
    map->setScale(4);
    scene->addChild(map);

    // A burst of yellow squares that neither move nor fade.
    ParticleSystemQuad* burst = ParticleSystemQuad::create(50);
    ASSERT_NE(burst, nullptr);
    burst->setTexture(solid(8, 8, [](int, int) { return Color4B(255, 255, 255, 255); }));
    burst->setDuration(-1);
    burst->setEmissionRate(100);
    burst->setLife(10);
    burst->setSpeed(0);
    burst->setStartSize(40);
    burst->setEndSize(40);
    burst->setStartColor(Color4F(1, 1, 0, 1));
    burst->setEndColor(Color4F(1, 1, 0, 1));
    burst->setBlendAdditive(false);
    burst->setPosition(300, 650);
    scene->addChild(burst);

    Director& d = Director::instance();
    d.runWithScene(scene);
    for (int i = 0; i < 6; ++i)
        d.step(1.0f / 30);
    grab();

    EXPECT_TRUE(near(at(500, 400), 255, 0, 0)) << at(500, 400);       // sprite centre
    EXPECT_TRUE(near(at(500 + 40, 400), 20, 20, 40)) << at(540, 400); // just past its edge
    EXPECT_TRUE(near(at(64, 64), 0, 200, 0)) << at(64, 64);           // first tile
    EXPECT_TRUE(near(at(192, 64), 0, 0, 220)) << at(192, 64);         // second tile
    EXPECT_TRUE(near(at(300, 650), 255, 255, 0)) << at(300, 650);     // particle burst
    EXPECT_GT(burst->getParticleCount(), 0u);

    // The label: some glyph pixels bright, its surroundings untouched.
    Size ls = label->getContentSize();
    ASSERT_GT(ls.width, 40);
    int bright = 0;
    for (float x = 900 - ls.width / 2; x < 900 + ls.width / 2; x += 2)
        for (float y = 600 - ls.height / 2; y < 600 + ls.height / 2; y += 2)
            bright += at(x, y).r > 200;
    EXPECT_GT(bright, 20);
    EXPECT_TRUE(near(at(900, 600 + ls.height), 20, 20, 40));

    std::filesystem::create_directories(BH_ARTIFACTS_DIR);
    EXPECT_TRUE(backend.saveScreenshot(std::string(BH_ARTIFACTS_DIR) + "/media_scene.png"));

    TMXTiledMap::setTextureLoader({});
    d.replaceScene(Scene::create());
    d.step(1.0f / 30);
    cells->release();
    setFontRasterizer(nullptr);
}

// A rectangle larger than a texture that does not repeat still draws (the edge texels carry
// on), as the filler bars cut from a small white image expect.
TEST_F(SdlMediaScene, RectPastANonRepeatingTextureStillDraws) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));
    Sprite* bar = Sprite::createWithTexture(solid(4, 4, [](int, int) { return Color4B(255, 255, 255, 255); }),
                                            Rect(0, 0, 64, 16));
    ASSERT_NE(bar, nullptr);
    bar->setColor(Color3B(0, 255, 0));
    bar->setPosition(400, 300);
    scene->addChild(bar);
    Director& d = Director::instance();
    d.runWithScene(scene);
    d.step(1.0f / 30);
    grab();
    EXPECT_TRUE(near(at(400 - 28, 300), 0, 255, 0)) << at(372, 300);
    EXPECT_TRUE(near(at(400 + 28, 300), 0, 255, 0)) << at(428, 300);
    EXPECT_TRUE(near(at(400 + 40, 300), 0, 0, 0)) << at(440, 300);
}
