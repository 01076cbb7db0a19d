// The rating dialog drawn offscreen from the shipped content over a running screen.
#include "MenuScreenSupport.h"
#include "app/About.h"
#include "backend/sdl/SdlFont.h"
#include "data/AtlasMng.h"
#include "data/XmlDB.h"
#include "files/FileUtils.h"
#include "gui/SceneMng.h"
#include "progress/RateWindow.h"
#include "render/TextureCache.h"
#include "text/LabelTTF.h"
#include <filesystem>

namespace {

class RateScreen : public MenuScreens {};

} // namespace

TEST_F(RateScreen, RatingDialogShowsItsPanelStarsAndLocalizedQuestion) {
    SceneMng::goAbout();
    frames(4);
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    ASSERT_NE(scene, nullptr);
    auto* about =
        dynamic_cast<About*>(static_cast<eng::LayerMultiplex*>(scene->getChildren().front())->getPage(0));
    ASSERT_NE(about, nullptr);
    RateWindow* dlg = RateWindow::create();
    ASSERT_NE(dlg, nullptr);
    about->addChild(dlg, RateWindow::kZOrder);
    ASSERT_NE(dlg->getContent(), nullptr);
    auto* label = dynamic_cast<eng::LabelTTF*>(dlg->getContent()->getChildByTag(RateWindow::kLabelTag));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Rate the game");
    dlg->show();
    frames(2);
    grab();
    EXPECT_TRUE(backend.saveScreenshot(std::string(BH_ARTIFACTS_DIR) + "/rate_window.png"));
    // Dimmed page outside the panel, the cream panel face, gold stars on both sides of the
    // row, and dark letters of the question on its line.
    Pixel out = at(100, 100);
    EXPECT_LT(out.r + out.g + out.b, 3 * 40) << out;
    EXPECT_TRUE(near(at(300, 300), 238, 222, 184, 20)) << at(300, 300);
    EXPECT_TRUE(near(at(352, 380), 246, 196, 52, 24)) << at(352, 380);
    EXPECT_TRUE(near(at(672, 380), 246, 196, 52, 24)) << at(672, 380);
    int ink = 0;
    for (float x = 400; x < 624; x += 2)
        for (float y = 458; y < 484; y += 2) {
            Pixel p = at(x, y);
            ink += p.r < 140 && p.g < 110;
        }
    EXPECT_GT(ink, 15);
}
