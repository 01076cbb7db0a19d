// The widget test layout drawn offscreen: the widgets show where the layout puts them.
#include "SdlTestSupport.h"
#include "data/XmlDB.h"
#include "files/FileUtils.h"
#include "gui/LayoutPreview.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"
#include "scene/Layer.h"

namespace {

// Runs a layout from the shipped assets in the offscreen backend. The search paths, caches and
// layout database are shared by the whole process, so TearDown puts back or empties what SetUp and
// the test changed.
class SdlLayout : public SdlOffscreen {
protected:
    void SetUp() override {
        SdlOffscreen::SetUp();
        saved_ = eng::FileUtils::instance().getSearchPaths();
        eng::FileUtils::instance().setSearchPaths({std::string(BH_ASSETS_DIR) + "/"});
        eng::Director::instance().setDesignResolutionSize(1024, 768);
    }
    void TearDown() override {
        // The director goes first, so the scene lets go of its nodes before the frames and
        // textures they draw with are dropped. The base teardown comes last, after the textures
        // are gone.
        eng::Director::reset();
        eng::SpriteFrameCache::instance().removeSpriteFrames();
        eng::TextureCache::instance().removeAllTextures();
        XmlDB::getInstance()->clear();
        eng::FileUtils::instance().setSearchPaths(saved_);
        SdlOffscreen::TearDown();
    }
    // A layout point (1024 wide, centred on the screen) in window pixels.
    Pixel at(float x, float y) const {
        // For a 1136 x 640 frame the win size is 1363.2 x 768, so scale is 0.8333 and dx is 169.6.
        // Point (40, 740) then lands on pixel (174, 23); y is flipped because layouts count it
        // upwards.
        eng::Director& d = eng::Director::instance();
        float scale = float(kH) / d.getWinSize().height;
        float dx = d.getWinSize().width / 2 - 512;
        return pixel(int((x + dx) * scale), int((d.getWinSize().height - y) * scale));
    }
    std::vector<std::string> saved_;
};

TEST_F(SdlLayout, WidgetTestShowsEveryWidget) {
    eng::Scene* s = layoutPreviewScene("WidgetTest");
    ASSERT_NE(s, nullptr);
    eng::Director::instance().runWithScene(s);
    for (int i = 0; i < 3; ++i)
        eng::Director::instance().step(1.0f / 32);
    grab();
    struct Probe {
        const char* what;
        float x, y;
        int r, g, b;
    } probes[] = {
        {"backdrop", 40, 740, 44, 48, 62},
        {"button, normal frame", 200, 600, 70, 150, 90},
        {"scale button (selected frame)", 200, 520, 120, 200, 140},
        {"disabled-look button", 150, 360, 140, 140, 140},
        {"bar filling, left part", 600, 530, 90, 170, 255},
        {"bar background, right part", 800, 530, 40, 40, 52},
        {"filler bar, green part", 600, 480, 0, 255, 0},
        {"filler bar, red part", 800, 480, 255, 0, 0},
        {"star on", 640, 408, 255, 210, 40},
        {"star off", 760, 408, 90, 90, 100},
        {"unit body", 162 - 8, 180 - 4, 80, 130, 220},
    };
    // EXPECT rather than ASSERT, so one run names every widget that is off and the colour found
    // there.
    for (auto& p : probes) {
        Pixel got = at(p.x, p.y);
        EXPECT_TRUE(near(got, p.r, p.g, p.b, 12)) << p.what << ": " << got;
    }
    // In an 1136 pixel wide frame the centred layout starts near pixel 141, so column 10 must show
    // only the black clear colour.
    Pixel outside = pixel(10, kH / 2);
    EXPECT_TRUE(near(outside, 0, 0, 0)) << "left of the layout: " << outside;
}

} // namespace
