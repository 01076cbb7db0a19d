// The sample level played to its end by touches alone, through the engine's input: towers
// built by dragging, one upgraded and one sold through the upgrade menu, the hero sent to the
// road, each ability fired, the waits skipped and the game sped up, until the last wave.
#include "app/Hooks.h"
#include "gui/Buttons.h"
#include "hero/AbilityBtn.h"
#include "hero/Abilities.h"
#include "hero/Hero.h"
#include "hud/HelpPages.h"
#include "hud/HudTestSupport.h"
#include "hud/WaitNextWave.h"
#include "text/LabelTTF.h"
#include <functional>
#include <gtest/gtest.h>

namespace {

class Outcome : public eng::Ref, public EventObject {
public:
    int won = 0, ended = -1, built = 0, upgraded = 0, abilities = 0;
    bool processEvent(Event* e) override {
        if (e->id == EventLevelWon) ++won;
        if (e->id == EventBattleEnded) ended = IntFromEventData(e);
        if (e->id == EventTowerBuilt) ++built;
        if (e->id == EventTowerUpgraded) ++upgraded;
        return false;
    }
};

class PlayLevel : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::reset();
        env.setUp();
        HudBattleEnv::ownHero();
        for (int a = 0; a < 3; ++a)
            HudBattleEnv::setCharges(a, 1);
        installHooks(); // every owner that exists, as the game starts
        out = eng::autoreleased(new Outcome);
        for (int id : {EventLevelWon, EventBattleEnded, EventTowerBuilt, EventTowerUpgraded})
            AddEventListener(id, out.get());
    }
    void TearDown() override { env.tearDown(); }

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
    static TowerMenu* menu() { return HudBattleEnv::menu(); }
    static TowerUpMenu* upMenu() {
        return dynamic_cast<TowerUpMenu*>(DlgMng::getInstance().getDialog(DlgUpgradeMenu));
    }
    // Drags the button of the tower kind so that the tower stands on the world point.
    static void build(int kind, eng::Vec2 spot) {
        TowerBtn* b = nullptr;
        for (TowerBtn* t : menu()->towerButtons())
            if (t->towerId() == kind) b = t;
        if (!b || !b->item()->isEnabled()) return;
        eng::Vec2 from = centre(b->item());
        eng::Vec2 to = screen(spot - Game::getInstance().options().towerOffset);
        touch(eng::TouchPhase::Began, from);
        touch(eng::TouchPhase::Moved, from + eng::Vec2(-30, 60));
        touch(eng::TouchPhase::Moved, to);
        touch(eng::TouchPhase::Ended, to);
    }
    static void ability(int id, eng::Vec2 world) {
        tap(centre(menu()->abilityButtons().at(size_t(id))->getItem()));
        tap(screen(world));
    }
    // The wait dialog's button that calls the next wave.
    static eng::Vec2 waitButton(WaitNextWave* w) {
        eng::Node* content = w->getChildByTag(WaitNextWave::TagContent);
        eng::Node* menuNode =
            content && !content->getChildren().empty() ? content->getChildren()[0] : nullptr;
        eng::Node* b = menuNode ? menuNode->getChildByTag(WaitNextWave::TagButton) : nullptr;
        return b ? centre(b) : eng::Vec2(512, 600);
    }
    static eng::Vec2 cell(int col, int row) { return eng::Vec2(col * 32 + 16, 768 - (row * 32 + 16)); }

    HudBattleEnv env;
    eng::RefPtr<Outcome> out;
};

TEST_F(PlayLevel, TheSampleLevelIsWonByTouchesAlone) {
    ASSERT_NE(env.start(), nullptr);
    Game& g = Game::getInstance();
    double startMoney = g.playerInfo()->money();
    tap(centre(menu()->speedButton()));
    ASSERT_EQ(g.getGameSpeed(), SpeedFast);

    // Two towers beside the long road down the middle; one is upgraded, the other sold.
    build(TowerLigth, cell(13, 10));
    build(TowerIce, cell(16, 10));
    ASSERT_EQ(out->built, 2);
    tap(screen(cell(13, 10)));
    ASSERT_TRUE(upMenu()->isShown());
    tap(centre(upMenu()->upButton()));
    EXPECT_EQ(out->upgraded, 1);
    tap(screen(cell(16, 10)));
    ASSERT_TRUE(upMenu()->isShown());
    double beforeSale = g.playerInfo()->money();
    tap(centre(upMenu()->sellButton()));
    EXPECT_GT(g.playerInfo()->money(), beforeSale);
    EXPECT_LT(g.playerInfo()->money(), startMoney);

    // The hero walks to the bottom corner of the road.
    Hero* hero = dynamic_cast<Hero*>(env.battle->level()->getHero());
    ASSERT_NE(hero, nullptr);
    tap(screen(hero->getHeightPosion()));
    ASSERT_TRUE(hero->getSelected());
    eng::Vec2 post = cell(17, 16);
    tap(screen(post));
    EXPECT_FALSE(hero->getSelected());
    EXPECT_NEAR(hero->getNextPos().distance(post), 0, 1);

    // The rest of the defence along the road, as the money allows.
    std::vector<std::pair<int, eng::Vec2>> plan = {
        {TowerLigth, cell(16, 10)},   {TowerBigboom, cell(13, 14)}, {TowerLigth, cell(16, 14)},
        {TowerIce, cell(13, 7)},      {TowerLigth, cell(16, 7)},    {TowerBigboom, cell(16, 17)},
        {TowerLigth, cell(13, 17)},   {TowerLigth, cell(13, 12)},   {TowerLigth, cell(16, 12)},
        {TowerBigboom, cell(13, 8)},  {TowerLigth, cell(18, 17)},   {TowerLigth, cell(20, 17)},
        {TowerBigboom, cell(22, 17)}, {TowerLigth, cell(12, 6)},    {TowerLigth, cell(16, 5)},
    };
    size_t next = 0;
    bool fired = false;
    int frame = 0;
    for (; frame < 30 * 900 && out->ended < 0; ++frame) {
        while (next < plan.size()) {
            int before = out->built;
            build(plan[next].first, plan[next].second);
            if (out->built == before) break;
            ++next;
        }
        World* w = g.battleWorld();
        // Once enemies walk the road, each ability on them and the towers.
        if (!fired && w && w->enemyCount() >= 4) {
            GameObj* first = w->enemies().at(0);
            ability(AbilityTypeBloodlust, cell(14, 10));
            ability(AbilityTypeTowerUp, cell(14, 12));
            ability(AbilityTypeMegaBomb, first->getPosition());
            fired = true;
        }
        if (WaitNextWave* wait = HudBattleEnv::hud()->getWaitNextWave())
            if (wait->isShown() && frame % 15 == 0) tap(waitButton(wait));
        frames(1);
    }
    EXPECT_TRUE(fired);
    for (int a = 0; a < 3; ++a)
        EXPECT_EQ(Profile::getInstance()->getAbility(a), 0) << a;
    EXPECT_EQ(out->ended, 0) << "frames " << frame << ", lives " << g.playerInfo()->shield();
    EXPECT_EQ(out->won, 1);
    EXPECT_GT(g.playerInfo()->shield(), 0);
}

// The same level lost by touches: the hero's tutorial tapped away, nothing built, every wave
// called early at double speed until the castle falls, then "Give up" on the restart offer.
TEST_F(PlayLevel, TheSampleLevelIsLostByTouchesAlone) {
    GameHelpMng::getInstance()->reset(true); // a player who has not read the tutorial
    ASSERT_NE(env.start(), nullptr);
    Game& g = Game::getInstance();
    for (int i = 0; i < 5 && GameHelpMng::isShowing(); ++i) {
        tap(eng::Vec2(300, 400));
        frames(1);
    }
    ASSERT_FALSE(GameHelpMng::isShowing());
    ASSERT_FALSE(IsGamePaused());
    tap(centre(menu()->speedButton()));
    ASSERT_EQ(g.getGameSpeed(), SpeedFast);

    DlgMng& dm = DlgMng::getInstance();
    int frame = 0;
    for (; frame < 30 * 900 && !(dm.getDialog(DlgDefeatRestart) && dm.isShow(DlgDefeatRestart)); ++frame) {
        if (WaitNextWave* wait = HudBattleEnv::hud()->getWaitNextWave())
            if (wait->isShown() && frame % 15 == 0) tap(waitButton(wait));
        frames(1);
    }
    ASSERT_TRUE(dm.isShow(DlgDefeatRestart)) << "frames " << frame << ", lives " << g.playerInfo()->shield();
    EXPECT_EQ(g.playerInfo()->shield(), 0);
    EXPECT_EQ(out->ended, -1); // the offer first: nothing is decided yet
    EXPECT_TRUE(IsGamePaused());

    eng::Node* giveUp = nullptr;
    std::function<void(eng::Node*)> find = [&](eng::Node* n) {
        for (eng::Node* c : n->getChildren()) {
            if (auto* b = dynamic_cast<UIScaleLabelButton*>(c))
                if (b->getLabel() && b->getLabel()->getString() == "Give up") giveUp = b;
            find(c);
        }
    };
    find(dm.getDialog(DlgDefeatRestart));
    ASSERT_NE(giveUp, nullptr);
    tap(centre(giveUp));
    frames(2);
    EXPECT_EQ(out->ended, 1); // lost, in the campaign
    EXPECT_EQ(out->won, 0);
    EXPECT_FALSE(dm.isShow(DlgDefeatRestart));
    ASSERT_NE(dm.getDialog(DlgDefeat), nullptr);
    EXPECT_TRUE(dm.isShow(DlgDefeat));
    EXPECT_EQ(GamePause::getInstance().getCounter(), 1); // the defeat dialog's own pause
}

} // namespace
