// The battle with its HUD drawn offscreen from the shipped content: the read-outs with the
// level's start money and lives, the build menu's buttons; screenshots in the artifacts folder.
#include "SdlTestSupport.h"
#include "backend/sdl/SdlFont.h"
#include "gui/Buttons.h"
#include "app/Hooks.h"
#include "hud/HelpPages.h"
#include "hud/HudTestSupport.h"
#include "text/LabelTTF.h"
#include <filesystem>

namespace {

class HudScreen : public SdlOffscreen {
protected:
    void SetUp() override {
        SdlOffscreen::SetUp();
        ASSERT_TRUE(fonts_.ok());
        eng::setFontRasterizer(&fonts_);
        eng::Director::instance().setFrameSize(eng::Size(kW, kH));
        std::filesystem::create_directories(BH_ARTIFACTS_DIR);
        env.setUp();
    }
    void TearDown() override {
        env.tearDown();
        eng::setFontRasterizer(nullptr);
        SdlOffscreen::TearDown();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            eng::Director::instance().step(1.f / 30);
    }
    // Screen points (origin bottom left) to frame pixels.
    Pixel at(float x, float y) const {
        float s = float(kH) / 768.0f;
        return pixel(int(x * s), kH - 1 - int(y * s));
    }
    float winWidth() const { return eng::Director::instance().getWinSize().width; }
    void shoot(const char* name) {
        grab();
        EXPECT_TRUE(backend.saveScreenshot(std::string(BH_ARTIFACTS_DIR) + "/" + name));
    }
    // Pixels near the colour inside the screen-point box.
    int count(float x0, float y0, float x1, float y1, int r, int g, int b, int tol) const {
        int n = 0;
        for (float x = x0; x < x1; x += 1)
            for (float y = y0; y < y1; y += 1)
                n += near(at(x, y), r, g, b, tol);
        return n;
    }

    eng::SdlFontRasterizer fonts_;
    HudBattleEnv env;
};

TEST_F(HudScreen, TheBattleShowsItsReadOutsAndTheBuildMenu) {
    HudBattleEnv::setGems(12);
    HudBattleEnv::setCharges(0, 2);
    HudBattleEnv::setCharges(1, 0);
    HudBattleEnv::setCharges(2, 1);
    ASSERT_NE(env.start(), nullptr);
    frames(3);
    shoot("battle_hud.png");
    ASSERT_NE(HudBattleEnv::hud(), nullptr);
    float dx = winWidth() / 2 - 512; // the layout is centred on the screen
    // The read-out bars' gold rims and cream digits along the top of the screen (the level's
    // start money 700 at layout x 292, lives 20 at 492).
    EXPECT_GT(count(dx + 180, 700, dx + 360, 752, 246, 236, 206, 30), 20);
    EXPECT_GT(count(dx + 380, 700, dx + 560, 752, 246, 236, 206, 30), 20);
    EXPECT_GT(count(dx + 180, 700, dx + 360, 752, 236, 196, 92, 30), 40);
    // The pause button at the left edge, the speed button at the right edge: their gold rings.
    EXPECT_GT(count(12, 694, 76, 758, 236, 196, 92, 40), 60);
    EXPECT_GT(count(winWidth() - 77, 694, winWidth() - 13, 758, 236, 196, 92, 40), 60);
    // The Mega Bomb button at the bottom left: its dark bomb.
    EXPECT_GT(count(218 - 20, 40, 218 + 20, 70, 40, 40, 48, 20), 40);

    // The sample level's three towers, cheapest first from the left, all affordable: the
    // buttons' gold frames at the bottom right.
    TowerMenu* m = HudBattleEnv::menu();
    ASSERT_EQ(m->towerButtons().size(), 3u);
    auto centre = [](eng::MenuItem* item) {
        return item->getParent()->convertToWorldSpace(item->getPosition());
    };
    eng::Vec2 first = centre(m->towerButtons().at(0)->item());
    EXPECT_LT(first.x, centre(m->towerButtons().at(2)->item()).x);
    EXPECT_GT(count(first.x - 40, first.y - 44, first.x + 40, first.y + 44, 236, 196, 92, 40), 80);

    // A drag from that button onto the grass: the tower follows the finger above it with the
    // green range circle, and the buttons slide away.
    eng::Vec2 field(400, 300);
    HudBattleEnv::touch(eng::TouchPhase::Began, first.x, first.y);
    HudBattleEnv::touch(eng::TouchPhase::Moved, first.x - 60, first.y + 60);
    HudBattleEnv::touch(eng::TouchPhase::Moved, field.x, field.y);
    frames(8);
    shoot("battle_hud_drag.png");
    eng::Node* tower = m->towerUnderPlacement();
    ASSERT_NE(tower, nullptr);
    eng::Vec2 spot = tower->getParent()->convertToWorldSpace(tower->getPosition());
    EXPECT_GT(spot.y, field.y); // above the finger
    // The circle's translucent green over the grass around the tower, well inside its range.
    int green = 0;
    for (float dxp = -50; dxp <= 50; dxp += 5)
        for (float dyp = -50; dyp <= 50; dyp += 5) {
            Pixel p = at(spot.x + dxp, spot.y + dyp);
            green += p.g > p.r + 40 && p.g > 120;
        }
    EXPECT_GT(green, 100);
    // The tower buttons are off the bottom edge now.
    EXPECT_LT(m->towerButtons().at(0)->item()->getPositionY(), 0);
    HudBattleEnv::touch(eng::TouchPhase::Ended, field.x, field.y);
    frames(2);

    // Built there: a tap on it opens the upgrade menu around it, sell below, upgrade above.
    ASSERT_EQ(m->towerUnderPlacement(), nullptr);
    HudBattleEnv::touch(eng::TouchPhase::Began, spot.x, spot.y);
    HudBattleEnv::touch(eng::TouchPhase::Ended, spot.x, spot.y);
    frames(4);
    shoot("battle_upgrade_menu.png");
    auto* up = dynamic_cast<TowerUpMenu*>(DlgMng::getInstance().getDialog(DlgUpgradeMenu));
    ASSERT_NE(up, nullptr);
    ASSERT_TRUE(up->isShown());
    eng::Vec2 sell = centre(up->sellButton()), upgrade = centre(up->upButton());
    EXPECT_LT(sell.y, spot.y);
    EXPECT_GT(upgrade.y, spot.y);
    // The sell button's red face and the upgrade button's green one.
    EXPECT_GT(count(sell.x - 20, sell.y - 5, sell.x + 20, sell.y + 25, 150, 60, 50, 40), 40);
    EXPECT_GT(count(upgrade.x - 20, upgrade.y - 5, upgrade.x + 20, upgrade.y + 25, 60, 140, 70, 40), 40);
}

TEST_F(HudScreen, TheFirstTutorialPageCoversTheBattleUntilTapped) {
    installHooks();
    GameHelpMng::getInstance()->reset(true);
    ASSERT_NE(env.start("campaign01"), nullptr);
    frames(3);
    shoot("battle_help_page.png");
    ASSERT_TRUE(GameHelpMng::isShowing());
    float dx = winWidth() / 2 - 512;
    // The board's gold frame and its dark planks around the drag picture, whose grass and
    // cream title letters sit inside it; the battle behind is dimmed.
    EXPECT_GT(count(dx + 205, 240, dx + 215, 560, 236, 196, 92, 40), 100);
    EXPECT_GT(count(dx + 240, 420, dx + 350, 460, 70, 48, 34, 30), 500);
    EXPECT_GT(count(dx + 370, 300, dx + 650, 460, 92, 140, 70, 30), 300);
    EXPECT_GT(count(dx + 400, 512, dx + 620, 544, 255, 226, 120, 40), 60);
    // A tap anywhere turns to the next page, and the last one gives the battle back.
    for (int page = 2; page <= 4 && GameHelpMng::isShowing(); ++page) {
        HudBattleEnv::touch(eng::TouchPhase::Began, 100, 100);
        HudBattleEnv::touch(eng::TouchPhase::Ended, 100, 100);
        frames(1);
    }
    EXPECT_FALSE(GameHelpMng::isShowing());
    EXPECT_FALSE(IsGamePaused());
    frames(2);
    shoot("battle_help_after.png");
    EXPECT_LT(count(dx + 205, 240, dx + 215, 560, 236, 196, 92, 40), 10);
}

} // namespace
