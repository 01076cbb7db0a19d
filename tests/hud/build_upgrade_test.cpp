// Building by dragging from the build menu and the upgrade menu over a built tower, all by
// touches on the sample level: what is built and paid, what is dropped, what an upgrade and a
// sale take and give, and a tower boosted by Tower Up.
#include "base/PlatformHost.h"
#include "gui/Buttons.h"
#include "hud/HudTestSupport.h"
#include "hero/AbilityBtn.h"
#include "hero/Abilities.h"
#include "hud/RangeCircle.h"
#include "progress/SaveGameMng.h"
#include "towers/CanBuildTower.h"
#include <gtest/gtest.h>

namespace {

class BuiltLog : public eng::Ref, public EventObject {
public:
    std::string text;
    bool processEvent(Event* e) override {
        int* p = static_cast<int*>(e->data);
        if (e->id == EventTowerBuilt) text += "built " + std::to_string(*p) + ";";
        if (e->id == EventTowerUpgraded)
            text += "up " + std::to_string(p[0]) + "/" + std::to_string(p[1]) + ";";
        return false;
    }
};

// The host's alerts: the events of their two buttons.
class AlertHost : public PlatformHost {
public:
    HostResult call(const char*, const char* method, const char*, const std::vector<HostArg>& args) override {
        if (std::string(method) == "showAlert" && args.size() == 6)
            alerts += std::to_string(args[0].i) + "/" + std::to_string(args[1].i) + ";";
        HostResult r;
        r.found = true;
        return r;
    }
    std::string alerts;
};

class BuildUpgrade : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::reset();
        env.setUp();
        package();
        bus = eng::autoreleased(new BuiltLog);
        AddEventListener(EventTowerBuilt, bus.get());
        AddEventListener(EventTowerUpgraded, bus.get());
        ASSERT_NE(env.start(), nullptr);
        m = HudBattleEnv::menu();
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->towerButtons().size(), 3u);
    }
    void TearDown() override { env.tearDown(); }
    // Documents of the test's own package, written before the battle starts.
    virtual void package() {}

    static eng::Vec2 centre(eng::Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }
    static eng::Vec2 screen(eng::Vec2 world) { return Game::getInstance().worldToScreen(world); }
    static void touch(eng::TouchPhase ph, eng::Vec2 s) { HudBattleEnv::touch(ph, s.x, s.y); }
    static void tap(eng::Vec2 s) {
        touch(eng::TouchPhase::Began, s);
        touch(eng::TouchPhase::Ended, s);
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            HudBattleEnv::step(HudBattleEnv::kFrame);
    }
    static double money() { return Game::getInstance().playerInfo()->money(); }
    // Drags tower button k to the screen point (the tower stands one offset above it).
    void drag(size_t k, eng::Vec2 to) {
        eng::Vec2 from = centre(m->towerButtons().at(k)->item());
        touch(eng::TouchPhase::Began, from);
        touch(eng::TouchPhase::Moved, from + eng::Vec2(-40, 60));
        touch(eng::TouchPhase::Moved, to);
        touch(eng::TouchPhase::Ended, to);
    }
    // The built towers, in world order.
    static std::vector<Tower*> towers() {
        std::vector<Tower*> out;
        for (GameObj* o : Game::getInstance().battleWorld()->gameObjects())
            if (auto* t = dynamic_cast<Tower*>(o))
                if (t->isActive()) out.push_back(t);
        return out;
    }
    TowerUpMenu* upMenu() const {
        return dynamic_cast<TowerUpMenu*>(DlgMng::getInstance().getDialog(DlgUpgradeMenu));
    }
    // A finger point that puts the tower on a grass cell clear of the road.
    static eng::Vec2 grass(float x = 200) { return eng::Vec2(x, 200); }

    HudBattleEnv env;
    eng::RefPtr<BuiltLog> bus;
    TowerMenu* m = nullptr;
};

TEST_F(BuildUpgrade, ADragOntoGrassBuildsAndPaysTheShownPrice) {
    double price = m->towerButtons().at(0)->price();
    EXPECT_EQ(m->towerButtons().at(0)->item()->getChildren().empty(), false);
    drag(0, grass());
    ASSERT_EQ(towers().size(), 1u);
    EXPECT_EQ(m->towerUnderPlacement(), nullptr);
    EXPECT_EQ(m->selectedTowerType(), -1);
    EXPECT_DOUBLE_EQ(money(), 700 - price);
    EXPECT_EQ(bus->text, "built " + std::to_string(m->towerButtons().at(0)->towerId()) + ";");
    EXPECT_FALSE(rangecircle::visible());
    // The same cell again is taken: the second tower is dropped and nothing is paid.
    drag(0, grass());
    EXPECT_EQ(towers().size(), 1u);
    EXPECT_DOUBLE_EQ(money(), 700 - price);
}

TEST_F(BuildUpgrade, BackOverAnyButtonTheTowerIsDroppedNotBuilt) {
    eng::Vec2 from = centre(m->towerButtons().at(0)->item());
    touch(eng::TouchPhase::Began, from);
    touch(eng::TouchPhase::Moved, from + eng::Vec2(-40, 60));
    touch(eng::TouchPhase::Moved, grass());
    ASSERT_NE(m->towerUnderPlacement(), nullptr);
    eng::Vec2 over = centre(m->speedButton()); // any item of the menu
    touch(eng::TouchPhase::Moved, over);
    EXPECT_EQ(m->towerUnderPlacement(), nullptr);
    touch(eng::TouchPhase::Ended, over);
    frames(70); // past the clean-up
    EXPECT_TRUE(towers().empty());
    EXPECT_DOUBLE_EQ(money(), 700);
    EXPECT_EQ(bus->text, "");
    EXPECT_EQ(Game::getInstance().getGameSpeed(), SpeedNormal); // and the button was not pressed
}

TEST_F(BuildUpgrade, ATapOnATowerButtonHasNothingToDrop) {
    tap(centre(m->towerButtons().at(1)->item()));
    EXPECT_EQ(m->selectedTowerType(), -1);
    EXPECT_EQ(m->towerUnderPlacement(), nullptr);
    EXPECT_TRUE(towers().empty());
    EXPECT_DOUBLE_EQ(money(), 700);
}

TEST_F(BuildUpgrade, UnaffordableButtonsAreDisabledAndMoneyNeverGoesBelowZero) {
    Game::getInstance().playerInfo()->setMoney(m->towerButtons().at(0)->price()); // exactly the cheapest
    EXPECT_TRUE(m->towerButtons().at(0)->item()->isEnabled());
    EXPECT_FALSE(m->towerButtons().at(2)->item()->isEnabled());
    drag(2, grass()); // disabled: no drag starts
    EXPECT_TRUE(towers().empty());
    drag(0, grass());
    EXPECT_EQ(towers().size(), 1u);
    EXPECT_DOUBLE_EQ(money(), 0);
    EXPECT_FALSE(m->towerButtons().at(0)->item()->isEnabled());
}

TEST_F(BuildUpgrade, TheUpgradeMenuUpgradesSellsAndClosesOnTheBackKey) {
    drag(0, grass());
    ASSERT_EQ(towers().size(), 1u);
    Tower* t = towers()[0];
    eng::RefPtr<Tower> keep(t);
    double built = t->info().price;
    double next = t->getNextInfo()->price;
    tap(screen(t->getPosition()));
    TowerUpMenu* u = upMenu();
    ASSERT_NE(u, nullptr);
    ASSERT_TRUE(u->isShown());
    EXPECT_EQ(u->sellButton()->getLabel()->getString(), std::to_string(int(built / 2)));
    EXPECT_EQ(u->upButton()->getLabel()->getString(), std::to_string(int(next)));
    EXPECT_TRUE(u->upButton()->isVisible());
    // The back key closes the menu and pauses nothing.
    eng::Director::instance().handleBackKey();
    EXPECT_FALSE(u->isShown());
    EXPECT_EQ(GamePause::getInstance().getCounter(), 0);

    tap(screen(t->getPosition()));
    ASSERT_TRUE(u->isShown());
    double before = money();
    eng::Vec2 up = centre(u->upButton());
    tap(up);
    EXPECT_EQ(t->getUpgradeIndex(), 1);
    EXPECT_DOUBLE_EQ(money(), before - next);
    EXPECT_FALSE(u->isShown()); // any press closes it
    tap(up);                    // a second tap lands on the field: nothing more is bought
    EXPECT_EQ(t->getUpgradeIndex(), 1);
    EXPECT_DOUBLE_EQ(money(), before - next);
    EXPECT_NE(bus->text.find("up " + std::to_string(t->towerType()) + "/1;"), std::string::npos);

    tap(screen(t->getPosition()));
    ASSERT_TRUE(u->isShown());
    int refund = int((built + next) / 2);
    EXPECT_EQ(u->sellButton()->getLabel()->getString(), std::to_string(refund));
    before = money();
    tap(centre(u->sellButton()));
    EXPECT_DOUBLE_EQ(money(), before + refund);
    EXPECT_TRUE(towers().empty());
    EXPECT_FALSE(u->isShown());
}

TEST_F(BuildUpgrade, ABoostedTowerRefundsOnlyItsBoughtLevelsAndIsNeverUpgradedFree) {
    drag(0, grass());
    ASSERT_EQ(towers().size(), 1u);
    Tower* t = towers()[0];
    eng::RefPtr<Tower> keep(t);
    double built = t->info().price;
    tap(screen(t->getPosition()));
    TowerUpMenu* u = upMenu();
    ASSERT_TRUE(u->isShown());
    eng::Vec2 up = centre(u->upButton());
    // The boost begins with the menu open: the press reads the tower again and refuses.
    t->useAbilityTowerUp(0.5f, 1.1f, 0.2f);
    double before = money();
    tap(up);
    EXPECT_DOUBLE_EQ(money(), before);
    EXPECT_EQ(t->getTowerUpLevel(), 0);
    // Opened while boosted: the refund is level 0's, no upgrade is offered.
    tap(screen(t->getPosition()));
    ASSERT_TRUE(u->isShown());
    EXPECT_EQ(u->sellButton()->getLabel()->getString(), std::to_string(int(built / 2)));
    EXPECT_FALSE(u->upButton()->isVisible());
    // The boost ends while the menu is open: what shows "max" buys nothing.
    frames(30);
    ASSERT_LT(t->getTowerUpTime(), 0);
    EXPECT_EQ(t->getUpgradeIndex(), 0);
    tap(centre(u->maxButton()));
    EXPECT_EQ(t->getUpgradeIndex(), 0);
    EXPECT_DOUBLE_EQ(money(), before);
}

TEST_F(BuildUpgrade, AnAbilitysHideTimerLeavesACircleATowerDragTookOver) {
    HudBattleEnv::setCharges(AbilityTypeMegaBomb, 1);
    eng::Vec2 bombBtn = centre(m->abilityButtons().at(AbilityTypeMegaBomb)->getItem());
    tap(bombBtn);
    tap(screen(eng::Vec2(800, 400))); // dropped: the circle is shown and its hide timer starts
    eng::Vec2 from = centre(m->towerButtons().at(0)->item());
    touch(eng::TouchPhase::Began, from);
    touch(eng::TouchPhase::Moved, from + eng::Vec2(-40, 60));
    touch(eng::TouchPhase::Moved, grass());
    ASSERT_NE(m->towerUnderPlacement(), nullptr);
    frames(30);                          // past the ability's half second
    EXPECT_TRUE(rangecircle::visible()); // still the dragged tower's
    touch(eng::TouchPhase::Ended, grass());
    EXPECT_EQ(towers().size(), 1u);
}

} // namespace

// The shipped towers with the light tower's last level waiting for shop item 401.
class UpgradeShop : public BuildUpgrade {
protected:
    void package() override {
        XmlNode towers = XmlDB::parseXmlFile("towers");
        xml_set_attr_int(xml_idx(xml_child(xml_child(towers, "LigthTower"), "Update"), 2), "item", 401);
        ASSERT_TRUE(FS::encodeXmlFile(env.dir + "/pkg/Xml/towers", towers));
        xml_free(towers);
        XmlDB::getInstance()->clear();
    }
};

TEST_F(UpgradeShop, ALastLevelThatWaitsForItsItemAsksTheHostAndOpensTheShopOnYes) {
    AlertHost host;
    PlatformHost* before = setPlatformHost(&host);
    Game::getInstance().playerInfo()->setMoney(5000);
    drag(0, grass());
    ASSERT_EQ(towers().size(), 1u);
    Tower* t = towers()[0];
    eng::RefPtr<Tower> keep(t);
    tap(screen(t->getPosition()));
    TowerUpMenu* u = upMenu();
    ASSERT_NE(u, nullptr);
    tap(centre(u->upButton()));
    ASSERT_EQ(t->getUpgradeIndex(), 1);
    tap(screen(t->getPosition()));
    ASSERT_TRUE(u->isShown());
    ASSERT_TRUE(u->shopButton()->isVisible()) << "the last level waits for its item";
    EXPECT_FALSE(u->upButton()->isVisible());
    EXPECT_EQ(t->getNextUpgradeInfo()->itemID(), 401);
    const std::string question =
        std::to_string(EventUpgradeShopDeclined) + "/" + std::to_string(EventShopFromUpgradeMenu) + ";";

    // "No" takes back the pause the question asked for.
    tap(centre(u->shopButton()));
    EXPECT_EQ(host.alerts, question);
    EXPECT_TRUE(IsGamePaused());
    Event no = CreateEvent(EventUpgradeShopDeclined);
    SendEvent(&no);
    EXPECT_FALSE(IsGamePaused());

    // "Yes": the battle is kept for resuming and the shop opens.
    if (!u->isShown()) tap(screen(t->getPosition()));
    tap(centre(u->shopButton()));
    EXPECT_EQ(host.alerts, question + question);
    Event yes = CreateEvent(EventShopFromUpgradeMenu);
    SendEvent(&yes);
    frames(3);
    EXPECT_FALSE(IsGamePaused());
    EXPECT_TRUE(eng::RefPtr<SaveSlot>(SaveSlot::create(0))->holdsSave());
    EXPECT_EQ(SceneMng::curScene(), SceneShop);
    setPlatformHost(before);
}
