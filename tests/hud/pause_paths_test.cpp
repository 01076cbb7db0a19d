// The battle's pause requests that a dialog path adds and must take back, driven through the
// engine's input: the back key on the options reached from the pause menu, "no" to the
// upgrade menu's shop question; and the upgrade menu on a tower in a Tower Up pulse.
#include "app/Hooks.h"
#include "gui/Buttons.h"
#include "hud/EndLevel.h"
#include "hud/HudTestSupport.h"
#include "menus/GameOptions.h"
#include "text/LabelTTF.h"
#include <gtest/gtest.h>

namespace {

class PausePaths : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::reset();
        env.setUp();
        installHooks();
        ASSERT_NE(env.start(), nullptr);
    }
    void TearDown() override { env.tearDown(); }

    static int pauses() { return GamePause::getInstance().getCounter(); }
    static eng::Vec2 centre(eng::Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }
    static void tap(eng::Vec2 p) {
        HudBattleEnv::touch(eng::TouchPhase::Began, p.x, p.y);
        HudBattleEnv::touch(eng::TouchPhase::Ended, p.x, p.y);
        HudBattleEnv::step(HudBattleEnv::kFrame);
    }
    // The visible button of the dialog whose label reads `text`.
    static eng::Node* button(eng::Node* n, const std::string& text) {
        for (eng::Node* c : n->getChildren()) {
            if (auto* b = dynamic_cast<UIScaleLabelButton*>(c))
                if (b->getLabel() && b->getLabel()->getString() == text) return b;
            if (eng::Node* found = button(c, text)) return found;
        }
        return nullptr;
    }
    static Dialog* dialog(int slot) { return DlgMng::getInstance().getDialog(slot); }
    // The first tower button dragged onto a grass cell; the tower built there.
    static Tower* buildOnGrass() {
        Game::getInstance().playerInfo()->setMoney(10000);
        HudBattleEnv::step(HudBattleEnv::kFrame);
        eng::Vec2 from = centre(HudBattleEnv::menu()->towerButtons().at(0)->item()), to(200, 200);
        HudBattleEnv::touch(eng::TouchPhase::Began, from.x, from.y);
        HudBattleEnv::touch(eng::TouchPhase::Moved, from.x - 40, from.y + 60);
        HudBattleEnv::touch(eng::TouchPhase::Moved, to.x, to.y);
        HudBattleEnv::touch(eng::TouchPhase::Ended, to.x, to.y);
        for (GameObj* o : Game::getInstance().battleWorld()->gameObjects())
            if (auto* t = dynamic_cast<Tower*>(o))
                if (t->isActive()) return t;
        return nullptr;
    }

    HudBattleEnv env;
};

TEST_F(PausePaths, TheBackKeyOnTheOptionsReturnsToThePauseMenuWhichStillHoldsTheOnePause) {
    eng::Director& d = eng::Director::instance();
    d.handleBackKey();
    ASSERT_TRUE(dialog(DlgGameMenu)->isShown());
    ASSERT_EQ(pauses(), 1);
    eng::Node* options = button(dialog(DlgGameMenu), "Options");
    ASSERT_NE(options, nullptr);
    tap(centre(options));
    ASSERT_NE(dialog(DlgOptions), nullptr);
    ASSERT_TRUE(dialog(DlgOptions)->isShown());
    EXPECT_FALSE(dialog(DlgGameMenu)->isShown());

    d.handleBackKey();
    EXPECT_FALSE(dialog(DlgOptions)->isShown());
    EXPECT_TRUE(dialog(DlgGameMenu)->isShown());
    EXPECT_EQ(pauses(), 1);
    // A second key press does not stack a pause on the menu shown again.
    d.handleBackKey();
    EXPECT_EQ(pauses(), 1);
    tap(centre(button(dialog(DlgGameMenu), "Resume")));
    EXPECT_FALSE(dialog(DlgGameMenu)->isShown());
    EXPECT_FALSE(IsGamePaused());
}

TEST_F(PausePaths, NoToTheUpgradeShopQuestionTakesBackItsPause) {
    Tower* t = buildOnGrass();
    ASSERT_NE(t, nullptr);
    tap(Game::getInstance().worldToScreen(t->getPosition()));
    auto* up = dynamic_cast<TowerUpMenu*>(dialog(DlgUpgradeMenu));
    ASSERT_TRUE(up && up->isShown());
    up->onShop(up->shopButton()); // the shop button of a level an item unlocks
    EXPECT_EQ(pauses(), 1);
    // The host's alert answers "no" with its own event.
    Event no = CreateEvent(EventUpgradeShopDeclined);
    SendEvent(&no);
    EXPECT_EQ(pauses(), 0);
    EXPECT_FALSE(IsGamePaused());
    // A stray second answer takes nothing more.
    SendEvent(&no);
    EXPECT_EQ(pauses(), 0);
}

TEST_F(PausePaths, TheUpgradeMenuDuringATowerUpPulseRestsTheTowerAtScaleOneAndItsOwnZOrder) {
    Tower* t = buildOnGrass();
    ASSERT_NE(t, nullptr);
    int z = t->getZOrder();
    t->useAbilityTowerUp(2.f, 1.4f, 0.3f);
    for (int i = 0; i < 5; ++i)
        HudBattleEnv::step(HudBattleEnv::kFrame);
    ASSERT_GT(t->getScale(), 1.05f); // mid-pulse
    tap(Game::getInstance().worldToScreen(t->getPosition()));
    auto* up = dynamic_cast<TowerUpMenu*>(dialog(DlgUpgradeMenu));
    ASSERT_TRUE(up && up->isShown());
    EXPECT_EQ(t->getZOrder(), z);
    XmlNode saved = xml_new("Tower");
    t->serialize(saved);
    EXPECT_EQ(xml_txt_int(xml_child(saved, "zOrder"), -1), z);
    xml_free(saved);
    eng::Director::instance().handleBackKey();
    ASSERT_FALSE(up->isShown());
    for (int i = 0; i < 90; ++i)
        HudBattleEnv::step(HudBattleEnv::kFrame);
    ASSERT_LT(t->getTowerUpTime(), 0);
    EXPECT_FLOAT_EQ(t->getScale(), 1.f);
    EXPECT_EQ(t->getZOrder(), z);
}

} // namespace
