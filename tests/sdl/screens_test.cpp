// The splash and the about screen drawn offscreen from the shipped content: screenshots in the
// artifacts folder, and a few pixels checked where the layouts put their art.
#include "MenuScreenSupport.h"
#include "app/About.h"
#include "gui/ExitConfirm.h"
#include "base/EventMng.h"
#include "gui/SceneMng.h"
#include "app/SplashScreen.h"
#include "backend/sdl/SdlFont.h"
#include "data/AtlasMng.h"
#include "data/XmlDB.h"
#include "files/FileUtils.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"
#include "text/LabelTTF.h"
#include <filesystem>

namespace {

class Screens : public MenuScreens {};

} // namespace

TEST_F(Screens, SplashShowsItsFirstLogoOnBlack) {
    SceneMng::goSplash();
    frames(12); // past the 0.5 s fade-in, inside the 1.5 s the logo stays
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    ASSERT_NE(scene, nullptr);
    auto* splash = dynamic_cast<SplashScreen*>(scene->getChildren().front());
    ASSERT_NE(splash, nullptr);
    ASSERT_EQ(splash->logoCount(), 2);
    ASSERT_EQ(splash->currentLogo(), 1);
    shoot("splash.png");
    // The hd logo is 512 x 256 around (512, 384): its shield is green left of the keep, the keep
    // cream above its gate; far from it only the black clear colour.
    EXPECT_TRUE(near(at(512 - 70, 384), 58, 120, 64, 12)) << at(512 - 70, 384);
    EXPECT_TRUE(near(at(512 - 30, 384 + 60), 238, 226, 190, 12)) << at(512 - 30, 444);
    EXPECT_TRUE(near(at(100, 700), 0, 0, 0)) << at(100, 700);
    EXPECT_TRUE(near(at(900, 100), 0, 0, 0)) << at(900, 100);
}

TEST_F(Screens, AboutShowsTheLoaderThenItsPageWithTheBackButton) {
    SceneMng::goAbout();
    frames(1);
    shoot("about_loading.png");
    // Black backdrop over everything, the strip's amber or brown bands at (512, 120) (textures
    // hold 4 bits a channel here).
    EXPECT_TRUE(near(at(300, 500), 0, 0, 0)) << at(300, 500);
    Pixel strip = at(512, 120);
    EXPECT_TRUE(near(strip, 240, 176, 48, 16) || near(strip, 70, 56, 40, 16)) << strip;

    pressEscape(); // not loaded yet: nothing
    EXPECT_EQ(SceneMng::curScene(), SceneAbout);

    frames(3);
    shoot("about.png");
    // The page's dark green backdrop, the green back button at (512, 140) and the title's
    // cream letters somewhere along its line.
    EXPECT_TRUE(near(at(200, 300), 34, 44, 40, 12)) << at(200, 300);
    // Out to both edges of a screen wider than the layout.
    EXPECT_TRUE(near(pixel(2, kH / 2), 34, 44, 40, 12)) << pixel(2, kH / 2);
    EXPECT_TRUE(near(pixel(kW - 3, kH / 2), 34, 44, 40, 12)) << pixel(kW - 3, kH / 2);
    EXPECT_TRUE(near(at(512 - 80, 140), 70, 150, 90, 12)) << at(432, 140);
    int cream = 0;
    for (float x = 312; x < 712; x += 2)
        for (float y = 600; y < 640; y += 2)
            cream += near(at(x, y), 238, 226, 190, 24);
    EXPECT_GT(cream, 20);

    pressEscape();
    EXPECT_EQ(SceneMng::curScene(), SceneMainMenu);
    EXPECT_NE(eng::Director::instance().getNextScene(), nullptr);
}

TEST_F(Screens, ExitConfirmationDimsTheScreenUnderItsPanel) {
    SceneMng::goAbout();
    frames(4);
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    ASSERT_NE(scene, nullptr);
    auto* about =
        dynamic_cast<About*>(static_cast<eng::LayerMultiplex*>(scene->getChildren().front())->getPage(0));
    ASSERT_NE(about, nullptr);
    ExitConfirm* dlg = ExitConfirm::create();
    ASSERT_NE(dlg, nullptr);
    about->addChild(dlg, 32);
    dlg->show();
    frames(1);
    shoot("exit_confirm.png");
    // Half-black over the page's backdrop (34, 44, 40), the panel in the middle and its two
    // green buttons.
    EXPECT_TRUE(near(at(200, 300), 17, 22, 20, 12)) << at(200, 300);
    EXPECT_TRUE(near(at(512, 290), 44, 48, 62, 12)) << at(512, 290);
    EXPECT_TRUE(near(at(400 - 70, 330), 70, 150, 90, 12)) << at(330, 330);
    EXPECT_TRUE(near(at(624 + 70, 330), 70, 150, 90, 12)) << at(694, 330);
    // The back key: the dialog switched the page's off and ignores it itself, as on the phones.
    pressEscape();
    EXPECT_EQ(SceneMng::curScene(), SceneAbout);
}
