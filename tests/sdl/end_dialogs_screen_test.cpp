// The battle's end dialogs and pause menu drawn offscreen over the sample level from the
// shipped content; screenshots in the artifacts folder.
#include "SdlTestSupport.h"
#include "app/Hooks.h"
#include "backend/sdl/SdlFont.h"
#include "hud/EndLevel.h"
#include "hud/HudTestSupport.h"
#include "progress/RateWindow.h"
#include "progress/UserRank.h"
#include "text/LabelTTF.h"
#include <filesystem>

namespace {

class EndDialogScreen : public SdlOffscreen {
protected:
    void SetUp() override {
        SdlOffscreen::SetUp();
        ASSERT_TRUE(fonts_.ok());
        eng::setFontRasterizer(&fonts_);
        eng::Director::instance().setFrameSize(eng::Size(kW, kH));
        std::filesystem::create_directories(BH_ARTIFACTS_DIR);
        env.setUp();
        installHooks();
        ud_set_bool(true, "neverShow"); // the dialogs themselves; the rating over them is shot below
        ASSERT_NE(env.start(), nullptr);
        frames(2);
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
    Pixel at(float x, float y) const {
        float s = float(kH) / 768.0f;
        return pixel(int(x * s), kH - 1 - int(y * s));
    }
    float dx() const { return eng::Director::instance().getWinSize().width / 2 - 512; }
    void shoot(const char* name) {
        frames(2);
        grab();
        EXPECT_TRUE(backend.saveScreenshot(std::string(BH_ARTIFACTS_DIR) + "/" + name));
    }
    int count(float x0, float y0, float x1, float y1, int r, int g, int b, int tol) const {
        int n = 0;
        for (float x = x0 + dx(); x < x1 + dx(); x += 1)
            for (float y = y0; y < y1; y += 1)
                n += near(at(x, y), r, g, b, tol);
        return n;
    }
    // The panel's face inside the box: its slate blue, darker than the faded battle around.
    int panel(float x0, float y0, float x1, float y1) const { return count(x0, y0, x1, y1, 58, 64, 84, 6); }
    // Cream button text and the buttons' own colours within the box.
    int buttons(float x0, float y0, float x1, float y1) const {
        int n = 0;
        for (float x = x0 + dx(); x < x1 + dx(); x += 2)
            for (float y = y0; y < y1; y += 2) {
                Pixel p = at(x, y);
                n += p.r > 200 && p.g > 200 && p.b > 200;
            }
        return n;
    }
    static std::string label(Dialog* d, int tag) {
        auto* l = dynamic_cast<eng::LabelTTF*>(d->getChildByTag(tag));
        return l ? l->getString() : std::string("?");
    }

    eng::SdlFontRasterizer fonts_;
    HudBattleEnv env;
};

TEST_F(EndDialogScreen, EachDialogShowsItsPanelTitleAndButtons) {
    DlgMng& dm = DlgMng::getInstance();
    // Lives kept in full: three gold stars in a row.
    dm.show(DlgVictory);
    shoot("dialog_victory.png");
    auto* v = dynamic_cast<Victory*>(dm.getDialog(DlgVictory));
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->rank(), nullptr);
    EXPECT_EQ(v->rank()->starsOn(), 3);
    EXPECT_GT(panel(300, 300, 720, 480), 2000);
    // The title's gold and the stars' gold across the panel's upper half.
    EXPECT_GT(count(380, 495, 650, 550, 255, 226, 96, 40), 150);
    EXPECT_GT(count(400, 420, 620, 480, 250, 200, 60, 60), 300);
    EXPECT_GT(buttons(430, 230, 600, 270), 20);
    dm.hide(DlgVictory);

    dm.show(DlgDefeatRestart);
    shoot("dialog_defeat_restart.png");
    auto* r = dynamic_cast<DefeatRestart*>(dm.getDialog(DlgDefeatRestart));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(label(r, DefeatRestart::TagPrice), std::to_string(r->price()));
    EXPECT_NE(label(r, DefeatRestart::TagMessage).find(std::to_string(r->bonusMoney())), std::string::npos);
    EXPECT_GT(count(380, 495, 650, 550, 236, 96, 80, 40), 150);  // the red title
    EXPECT_GT(count(500, 420, 600, 460, 140, 220, 255, 40), 20); // the blue price
    EXPECT_GT(buttons(300, 230, 720, 270), 40);                  // two buttons
    dm.hide(DlgDefeatRestart);

    dm.show(DlgDefeat);
    shoot("dialog_defeat.png");
    EXPECT_GT(count(380, 495, 650, 550, 236, 96, 80, 40), 150);
    EXPECT_GT(buttons(430, 280, 600, 320), 20);
    dm.hide(DlgDefeat);

    Game::getInstance().playerInfo()->addScore(1234);
    dm.show(DlgGameOver);
    shoot("dialog_game_over.png");
    Dialog* over = dm.getDialog(DlgGameOver);
    EXPECT_EQ(label(over, GameOver::TagScore), "1234");
    EXPECT_EQ(label(over, GameOver::TagBest), "0");
    EXPECT_GT(count(370, 420, 470, 460, 246, 236, 206, 40), 30); // the score's digits
    dm.hide(DlgGameOver);

    dm.show(DlgGameMenu);
    shoot("dialog_pause.png");
    EXPECT_GT(panel(420, 200, 600, 600), 3000);
    EXPECT_GT(buttons(430, 190, 600, 580), 120); // six buttons' labels
    dm.hide(DlgGameMenu);
    // Nothing of a dialog stays on screen once hidden: the battle's grass is back at the middle.
    shoot("dialog_none.png");
    EXPECT_LT(panel(300, 300, 720, 480), 50);
}

// Not rated yet, on the first level: the rating dialog comes up over the victory panel.
TEST_F(EndDialogScreen, TheRatingDialogShowsOverTheVictory) {
    DlgMng& dm = DlgMng::getInstance();
    dm.show(DlgVictory);
    shoot("dialog_victory_plain.png");
    int plain = panel(300, 300, 720, 480);
    dm.hide(DlgVictory);
    ud_set_bool(false, "neverShow");
    dm.show(DlgVictory);
    shoot("dialog_victory_rating.png");
    auto* v = dynamic_cast<Victory*>(dm.getDialog(DlgVictory));
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->rating(), nullptr);
    EXPECT_TRUE(v->rating()->isVisible());
    // The rating's own panel covers much of the victory's face.
    EXPECT_LT(panel(300, 300, 720, 480), plain * 3 / 4);
}

} // namespace
