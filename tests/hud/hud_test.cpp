// The battle HUD on the sample level: read-outs pushed by their events, the gem read-out's
// delay and its move onto the defeat dialog, and the lives icon's pulse.
#include "app/Hooks.h"
#include "hud/HudTestSupport.h"
#include "hero/Shield.h"
#include "gui/HUDValUpdate.h"
#include "gui/WaveValUpdate.h"
#include "text/LabelTTF.h"
#include <gtest/gtest.h>

namespace {

class Hud : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::reset();
        env.setUp();
    }
    void TearDown() override { env.tearDown(); }

    static std::string text(int tag) {
        GameHUD* h = HudBattleEnv::hud();
        auto* l = h ? dynamic_cast<eng::LabelTTF*>(h->getChildByTag(tag)) : nullptr;
        return l ? l->getString() : "<none>";
    }
    static void send(int id, eng::Ref* sender = nullptr) {
        Event e = CreateEvent(id, sender);
        SendEvent(&e);
    }

    HudBattleEnv env;
};

TEST_F(Hud, ReadOutsShowTheLevelsStartAndFollowTheirEvents) {
    HudBattleEnv::setGems(35);
    env.waves->count = 12;
    ASSERT_NE(env.start(), nullptr);
    ASSERT_NE(HudBattleEnv::hud(), nullptr);
    // The sample level's campaign money and lives, wave 1 of 12.
    EXPECT_EQ(text(GameHUD::TagMoney), "700");
    EXPECT_EQ(text(GameHUD::TagShield), "20");
    EXPECT_EQ(text(GameHUD::TagWave), "1/12");
    EXPECT_EQ(text(GameHUD::TagScore), "0");
    EXPECT_EQ(text(GameHUD::TagGems), "35");

    Game& g = Game::getInstance();
    g.addPlayerMoney(50.7);
    EXPECT_EQ(text(GameHUD::TagMoney), "750");
    g.addPlayerScore(120);
    EXPECT_EQ(text(GameHUD::TagScore), "120");
    g.playerInfo()->addDamage(25); // more than the castle has: shown as 0
    EXPECT_EQ(text(GameHUD::TagShield), "0");

    env.waves->active = 2;
    send(EventWaveStarted);
    EXPECT_EQ(text(GameHUD::TagWave), "3/12");
    g.setGameMode(ModeSurvival);
    env.waves->active = 3;
    send(EventWaveStarted);
    EXPECT_EQ(text(GameHUD::TagWave), "4");
    g.setGameMode(ModeCampaign);

    // Gems arrive a hundredth of a second after their event, not with it.
    HudBattleEnv::setGems(40);
    send(EventGemsChanged);
    EXPECT_EQ(text(GameHUD::TagGems), "35");
    HudBattleEnv::step(0.02f);
    EXPECT_EQ(text(GameHUD::TagGems), "40");
}

TEST_F(Hud, TheDefeatDialogTakesTheGemReadOutWhichKeepsUpdating) {
    HudBattleEnv::setGems(5);
    ASSERT_NE(env.start(), nullptr);
    GameHUD* h = HudBattleEnv::hud();
    eng::LabelTTF* gem = h->gemVal()->getLabel();
    int z = gem->getZOrder();
    eng::RefPtr<eng::Node> dlg(eng::Node::create());
    send(EventDefeatDialogShown, dlg.get());
    EXPECT_EQ(gem->getParent(), dlg.get());
    EXPECT_EQ(dlg->getChildByTag(GameHUD::TagGemsOnDefeat), gem);
    EXPECT_EQ(gem->getZOrder(), z);
    EXPECT_EQ(h->getChildByTag(GameHUD::TagGems), nullptr);
    HudBattleEnv::setGems(9);
    send(EventGemsChanged);
    HudBattleEnv::step(0.02f);
    EXPECT_EQ(gem->getString(), "9");
    dlg->removeAllChildren();
}

TEST_F(Hud, TheLivesIconPulsesOnceAtATimeWhenTheCastleIsHit) {
    ASSERT_NE(env.start(), nullptr);
    Shield* s = HudBattleEnv::hud()->getShield();
    ASSERT_NE(s, nullptr);
    eng::Node* icon = s->getIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon, HudBattleEnv::menu()->getChildByTag(TowerMenu::TagShield));
    float base = icon->getScale();
    float t = s->getTime() / 3, grow = s->getScaleFactor();
    Game::getInstance().playerInfo()->addDamage(1); // event 1
    EXPECT_TRUE(s->isPulsing());
    HudBattleEnv::step(0); // the pulse starts with the next frame
    HudBattleEnv::step(t);
    EXPECT_NEAR(icon->getScale(), base + grow, 1e-3);
    Game::getInstance().playerInfo()->addDamage(1); // during the pulse: no restart
    HudBattleEnv::step(t);
    EXPECT_NEAR(icon->getScale(), base + grow, 1e-3);
    HudBattleEnv::step(t);
    HudBattleEnv::step(0.001f);
    EXPECT_NEAR(icon->getScale(), base, 1e-3);
    EXPECT_FALSE(s->isPulsing());
}

} // namespace

TEST_F(Hud, TheHeroAndItsButtonComeOnlyWithTheShippedHeroItemBought) {
    // The catalogue that ships with the game, not the tests' own.
    std::remove((env.dir + "/pkg/Xml/items" + FS::suffix()).c_str());
    XmlDB::getInstance()->clear();
    ItemMng::getInstance()->createItems();
    installHooks(); // the hero as the game builds it
    Item* hero = ItemMng::getInstance()->getItemByID(234);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getName(), "The Bomber");
    for (bool bought : {false, true}) {
        SCOPED_TRACE(bought);
        if (bought) hero->buy();
        ASSERT_EQ(ItemMng::getInstance()->isPurchased(234), bought);
        HelloEvents* b = env.start();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(HudBattleEnv::menu()->heroButton() != nullptr, bought);
        EXPECT_EQ(b->level()->getHero() != nullptr, bought);
        eng::Director::reset();
        DlgMng::getInstance().clear();
        Game::getInstance().gameInfo()->setLoadedLevel(nullptr);
        HudBattleEnv::resetCaches();
    }
    // Bought once, it stays: the next run reads it back.
    ItemMng::getInstance()->createItems();
    EXPECT_TRUE(ItemMng::getInstance()->isPurchased(234));
}
