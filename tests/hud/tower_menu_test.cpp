// The build menu's controls and abilities driven by touches and the back key on the sample
// level: one pause per pause menu, nothing behind the end dialogs, the speed toggle, the
// Mega Bomb dropped by a drag, the buy offer for an ability without charges, and the wait
// between waves counted on battle time.
#include "gui/Buttons.h"
#include "enemies/SoldierEnemy.h"
#include "hero/AbilityBtn.h"
#include "hero/Abilities.h"
#include "hud/HudTestSupport.h"
#include "hud/RangeCircle.h"
#include "hud/WaitNextWave.h"
#include <functional>
#include "data/FS.h"
#include "progress/SaveGameMng.h"
#include "progress/UserData.h"
#include "shop/ItemMng.h"
#include "shop/ShopBuyItem.h"
#include <gtest/gtest.h>

namespace {

// A registry dialog that holds the screen while shown.
class PlainDlg : public Dialog {};

class OfferBus : public eng::Ref, public EventObject {
public:
    std::vector<void*> offers;
    int skips = 0;
    bool processEvent(Event* e) override {
        if (e->id == EventOpenItemPurchase) offers.push_back(e->data);
        if (e->id == EventSkipWait) ++skips;
        return false;
    }
};

class TowerMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::reset();
        env.setUp();
        battleSeams().newDialog = [](int slot) -> Dialog* {
            if (slot == DlgHud) return GameHUD::create();
            if (slot == DlgUpgradeMenu) return TowerUpMenu::create();
            if (slot == DlgGameMenu || slot == DlgVictory) return eng::createNode<PlainDlg>();
            return nullptr;
        };
        bus = eng::autoreleased(new OfferBus);
        AddEventListener(EventOpenItemPurchase, bus.get());
        AddEventListener(EventSkipWait, bus.get());
    }
    void TearDown() override { env.tearDown(); }

    static void tap(float x, float y) {
        HudBattleEnv::touch(eng::TouchPhase::Began, x, y);
        HudBattleEnv::touch(eng::TouchPhase::Ended, x, y);
    }
    static void back() { eng::Director::instance().handleBackKey(); }
    static int pauses() { return GamePause::getInstance().getCounter(); }
    static void frames(int n, float dt = HudBattleEnv::kFrame) {
        for (int i = 0; i < n; ++i)
            HudBattleEnv::step(dt);
    }
    static Enemy* enemyAt(eng::Vec2 p) {
        XmlNode def = xml_child(XmlDB::getInstance()->getDoc(XmlDBEnemies), "Skeleton");
        SoldierEnemy* e = SoldierEnemy::newFromXml(def);
        if (!e) return nullptr;
        e->setPosition(p);
        Game::getInstance().addGameObj(e, 5);
        e->activate();
        return e;
    }
    static AbilityBtn* button(int id) { return HudBattleEnv::menu()->abilityButtons().at(size_t(id)); }

    HudBattleEnv env;
    eng::RefPtr<OfferBus> bus;
    // The resume slot holds a battle on disk.
    static bool resumeSaved() { return eng::RefPtr<SaveSlot>(SaveSlot::create(0))->holdsSave(); }
};

TEST_F(TowerMenuTest, TheBackKeyAndTheOptionsButtonShareOnePause) {
    ASSERT_NE(env.start(), nullptr);
    ASSERT_EQ(pauses(), 0);
    back();
    EXPECT_EQ(pauses(), 1);
    EXPECT_TRUE(DlgMng::getInstance().isShow(DlgGameMenu));
    back();        // the menu is up: nothing more
    tap(112, 726); // the options button behind it: nothing either
    EXPECT_EQ(pauses(), 1);
    DlgMng::getInstance().hide(DlgGameMenu);
    GameResume(nullptr, false);
    tap(112, 726); // now the options button opens the menu with its one pause
    EXPECT_EQ(pauses(), 1);
    EXPECT_TRUE(DlgMng::getInstance().isShow(DlgGameMenu));
}

TEST_F(TowerMenuTest, WithoutAPauseMenuTheBackKeyPausesNothing) {
    battleSeams().newDialog = [](int slot) -> Dialog* {
        return slot == DlgHud ? GameHUD::create() : nullptr;
    };
    ASSERT_NE(env.start(), nullptr);
    back();
    tap(112, 726);
    EXPECT_EQ(pauses(), 0);
}

TEST_F(TowerMenuTest, ABattleStartsWithNoPauseOutstanding) {
    GamePaused(nullptr); // left by a restart from a paused battle
    GamePaused(nullptr);
    ASSERT_NE(env.start(), nullptr);
    EXPECT_EQ(pauses(), 0);
    EXPECT_FALSE(IsGamePaused());
}

TEST_F(TowerMenuTest, BehindTheVictoryDialogTheButtonsDoNothing) {
    ASSERT_NE(env.start(), nullptr);
    DlgMng::getInstance().show(DlgVictory);
    tap(960, 668); // the gem shop: would save the finished battle and leave
    tap(44, 726);  // pause
    tap(979, 726); // speed
    EXPECT_FALSE(resumeSaved());
    EXPECT_EQ(pauses(), 0);
    EXPECT_EQ(Game::getInstance().getGameSpeed(), SpeedNormal);
    DlgMng::getInstance().hide(DlgVictory);
    tap(960, 668);
    EXPECT_TRUE(resumeSaved());
}

TEST_F(TowerMenuTest, TheSpeedButtonTogglesNormalAndFastAndLeavesSlowAlone) {
    ASSERT_NE(env.start(), nullptr);
    Game& g = Game::getInstance();
    tap(979, 726);
    EXPECT_EQ(g.getGameSpeed(), SpeedFast);
    tap(979, 726);
    EXPECT_EQ(g.getGameSpeed(), SpeedNormal);
    g.setGameSpeed(SpeedSlow);
    tap(979, 726);
    EXPECT_EQ(g.getGameSpeed(), SpeedSlow);
}

TEST_F(TowerMenuTest, AMegaBombDraggedOntoTheFieldDestroysWhatIsInItsOwnCircle) {
    HudBattleEnv::setCharges(AbilityTypeMegaBomb, 1);
    ASSERT_NE(env.start(), nullptr);
    AbilityProtocol* bomb = HudBattleEnv::menu()->getAbility(AbilityTypeMegaBomb);
    ASSERT_NE(bomb, nullptr);
    float r = bomb->worldRadius();
    ASSERT_GT(r, 0);
    eng::Vec2 at(600, 400);
    Enemy* inside = enemyAt(at + eng::Vec2(r - 4, 0));
    Enemy* outside = enemyAt(at + eng::Vec2(r + 20, 0));
    ASSERT_TRUE(inside && outside);
    EXPECT_EQ(button(AbilityTypeMegaBomb)->getItem()->getLabel()->getString(), "1");

    eng::Vec2 s = Game::getInstance().worldToScreen(at);
    HudBattleEnv::touch(eng::TouchPhase::Began, 218, 52);
    HudBattleEnv::touch(eng::TouchPhase::Moved, 300, 150);
    HudBattleEnv::touch(eng::TouchPhase::Moved, s.x, s.y);
    rangecircle::show(0, r * 4); // a tower's range took the shared circle meanwhile
    HudBattleEnv::touch(eng::TouchPhase::Ended, s.x, s.y);
    EXPECT_EQ(Profile::getInstance()->getAbility(AbilityTypeMegaBomb), 0);
    EXPECT_EQ(button(AbilityTypeMegaBomb)->getItem()->getLabel()->getString(), "0");
    EXPECT_EQ(HudBattleEnv::menu()->activeAbility(), nullptr);
    frames(30); // the fall and the burst
    EXPECT_TRUE(inside->isDead());
    EXPECT_FALSE(outside->isDead());

    // No charge left: a second drag drops nothing and the count stays at 0.
    Enemy* next = enemyAt(at);
    HudBattleEnv::touch(eng::TouchPhase::Began, 218, 52);
    HudBattleEnv::touch(eng::TouchPhase::Moved, s.x, s.y);
    HudBattleEnv::touch(eng::TouchPhase::Ended, s.x, s.y);
    frames(30);
    EXPECT_FALSE(next->isDead());
    EXPECT_EQ(Profile::getInstance()->getAbility(AbilityTypeMegaBomb), 0);
}

TEST_F(TowerMenuTest, TwoMegaBombsInQuickSuccessionBothBurst) {
    HudBattleEnv::setCharges(AbilityTypeMegaBomb, 2);
    ASSERT_NE(env.start(), nullptr);
    Enemy* a = enemyAt(eng::Vec2(300, 400));
    Enemy* b = enemyAt(eng::Vec2(700, 400));
    for (Enemy* e : {a, b}) {
        eng::Vec2 s = Game::getInstance().worldToScreen(e->getPosition());
        tap(218, 52);  // arm
        tap(s.x, s.y); // a tap on the field drops it
    }
    EXPECT_EQ(Profile::getInstance()->getAbility(AbilityTypeMegaBomb), 0);
    frames(30);
    EXPECT_TRUE(a->isDead());
    EXPECT_TRUE(b->isDead());
}

TEST_F(TowerMenuTest, AnAbilityWithoutChargesOffersThemAndItsPauseEndsWithThePurchase) {
    HudBattleEnv::setCharges(AbilityTypeBloodlust, 0);
    ASSERT_NE(env.start(), nullptr);
    tap(50, 52); // Bloodlust, no charges
    ASSERT_EQ(bus->offers.size(), 1u);
    EXPECT_EQ(bus->offers[0], ItemMng::getInstance()->getItemByID(230));
    EXPECT_EQ(pauses(), 1);
    EXPECT_EQ(button(AbilityTypeBloodlust)->getItem()->getSelectedIndex(), 0u);
    EXPECT_EQ(HudBattleEnv::menu()->activeAbility(), nullptr);
    EXPECT_EQ(Profile::getInstance()->getAbility(AbilityTypeBloodlust), 0);
    // Bought through the offer: the charges show and the battle runs again.
    Profile::getInstance()->addAbility(AbilityTypeBloodlust, 3);
    Event bought = CreateEvent(EventItemBought);
    SendEvent(&bought);
    EXPECT_EQ(pauses(), 0);
    EXPECT_EQ(button(AbilityTypeBloodlust)->getItem()->getLabel()->getString(), "3");
}

TEST_F(TowerMenuTest, TheChargesOfferIsBoughtOrDeclinedInTheBattleByTouches) {
    HudBattleEnv::setCharges(AbilityTypeBloodlust, 0);
    HudBattleEnv::setCharges(AbilityTypeMegaBomb, 0);
    HudBattleEnv::setGems(100);
    HelloEvents* battle = env.start();
    ASSERT_NE(battle, nullptr);
    ShopBuyItem* dlg = nullptr;
    for (eng::Node* c : battle->getChildren())
        if (auto* d = dynamic_cast<ShopBuyItem*>(c)) dlg = d;
    ASSERT_NE(dlg, nullptr);
    tap(50, 52); // Bloodlust, no charges: the offer opens over the paused battle
    ASSERT_TRUE(dlg->isShown());
    EXPECT_EQ(dlg->getItem()->getItemID(), 230);
    EXPECT_EQ(pauses(), 1);
    tap(430, 230); // Buy
    EXPECT_FALSE(dlg->isShown());
    EXPECT_EQ(pauses(), 0);
    // The test catalogue's offer costs 10 and gives nothing but itself.
    EXPECT_EQ(Profile::getInstance()->getGear(), 90);
    EXPECT_TRUE(ItemMng::getInstance()->isPurchased(230));
    XmlNode file = FS::decodeXmlFile(UserData::getInstance().path(), "root");
    EXPECT_EQ(xml_txt_int(xml_child(file, "gem"), -1), 90);
    EXPECT_TRUE(xml_txt_bool(xml_child(file, "item_230_purchased"), false));
    xml_free(file);

    tap(218, 52); // Mega Bomb, no charges
    ASSERT_TRUE(dlg->isShown());
    back(); // declined: the battle runs again, nothing bought
    EXPECT_FALSE(dlg->isShown());
    EXPECT_EQ(pauses(), 0);
    EXPECT_EQ(Profile::getInstance()->getGear(), 90);
    EXPECT_FALSE(ItemMng::getInstance()->isPurchased(232));
}

TEST_F(TowerMenuTest, TheWaitBetweenWavesCountsBattleSeconds) {
    ASSERT_NE(env.start(), nullptr);
    WaitNextWave* w = HudBattleEnv::hud()->getWaitNextWave();
    ASSERT_NE(w, nullptr);
    env.waves->state = HelloEvents::WaveWait;
    frames(1);
    ASSERT_TRUE(w->isShown());
    EXPECT_EQ(w->secondsLeft(), 8);
    EXPECT_EQ(w->message(), "Next wave in 8");
    // The count-down sits centred on its bar, whatever its width.
    std::function<UIScaleLabelButton*(eng::Node*)> findBar = [&](eng::Node* n) -> UIScaleLabelButton* {
        for (eng::Node* c : n->getChildren()) {
            if (auto* b = dynamic_cast<UIScaleLabelButton*>(c)) return b;
            if (UIScaleLabelButton* b = findBar(c)) return b;
        }
        return nullptr;
    };
    UIScaleLabelButton* bar = findBar(w);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->getLabel(), nullptr);
    eng::Size text = bar->getLabel()->getContentSize(), box = bar->getContentSize();
    EXPECT_GT(text.width, 0);
    EXPECT_NEAR(bar->getLabel()->getPosition().x + text.width / 2, box.width / 2, 1);
    EXPECT_NEAR(bar->getLabel()->getPosition().y + text.height / 2, box.height / 2, 1);
    GamePaused(nullptr); // paused: the count stands
    frames(60);
    EXPECT_EQ(w->secondsLeft(), 8);
    GameResume(nullptr, false);
    Game::getInstance().setGameSpeed(SpeedFast);
    frames(60); // two real seconds at double speed
    EXPECT_EQ(w->secondsLeft(), 4);
    EXPECT_EQ(bus->skips, 0);
    frames(61);
    EXPECT_FALSE(w->isShown());
    EXPECT_EQ(bus->skips, 1);
    EXPECT_TRUE(env.battle->isWaveTickScheduled());
}

} // namespace
