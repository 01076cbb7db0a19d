// The tower model: levels and upgrades, prices and powers, the two abilities, the saved form,
// and the factory's kinds and names.
#include "battle/WorldTestSupport.h"
#include "towers/CanBuildTower.h"
#include "towers/TowerWorld.h"

using eng::Vec2;

namespace {

// These tests check the values a tower derives from its level, and how a temporary boost lies over
// the bought level without replacing it. Most place a tower on a field cell and drive it by direct
// calls or by running frames. The saved form goes from one tower through an XML node into a second
// one built by the factory. Where a test needs other content, it replaces the towers document
// before making any tower, and the placement check is tested against changes to the field.
class TowerModel : public TowerWorldTest {};

TEST_F(TowerModel, LevelsUpgradeOneAtATimeAndStopAtTheTop) {
    Tower* t = tower(TowerLigth, cellCentre(3, 0));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->levelCount(), 3);
    EXPECT_EQ(t->name(), "t_LigthTower");
    EXPECT_FLOAT_EQ(t->info().damage, 10);
    EXPECT_EQ(t->info().bullet, "TArrow");
    // 20 is the damage of the next level and 10 that of this one, so the value tells how much an
    // upgrade gains. That is why it drops to 0 at the top, where no next level exists.
    EXPECT_FLOAT_EQ(t->getPower(), 2.f) << "20 / 10";
    t->upgradeTower();
    EXPECT_EQ(t->getUpgradeIndex(), 1);
    EXPECT_FLOAT_EQ(t->info().range, 110);
    t->upgradeTower();
    EXPECT_FALSE(t->isCanUpgrade());
    EXPECT_EQ(t->getNextInfo(), nullptr);
    // One call too many on purpose: with three levels the index must stay at 2 instead of running
    // past the last entry.
    t->upgradeTower();
    EXPECT_EQ(t->getUpgradeIndex(), 2) << "the top level stays";
    EXPECT_FLOAT_EQ(t->getNextPower(), 0);
    EXPECT_FLOAT_EQ(t->getPower(), 0);
}

TEST_F(TowerModel, PowerCountsTheEffectsAndTheIceTowerShowsPercent) {
    // Slow 40 % on every level: powers 50, 60, 70.
    Tower* ice = tower(TowerIce, cellCentre(3, 0));
    ASSERT_NE(ice, nullptr);
    // Damage 10 plus slow 40 gives 50. Only the damage grows with the level, so the next one shows
    // 20 + 40 = 60.
    EXPECT_FLOAT_EQ(ice->getCurPower(), 50);
    EXPECT_EQ(ice->getCurPowerInStr(), "50%");
    EXPECT_EQ(ice->getNextPowerInStr(), "60%");
    Tower* poison = tower(TowerPoison, cellCentre(5, 0));
    EXPECT_EQ(poison->getCurPowerInStr(), "15") << "damage 10 + a poison of 5";
}

TEST_F(TowerModel, SellValueSumsTheLevelsBought) {
    // The percentage is set here so that the sums below do not hang on a default: the first level
    // costs 100 and sells for 60.
    game().setTuning([] {
        GameTuning t;
        t.options.sellPercent = 60;
        return t;
    }());
    Tower* t = tower(TowerLigth, cellCentre(3, 0));
    EXPECT_EQ(t->sellValue(), 60);
    t->upgradeTower();
    t->upgradeTower();
    EXPECT_EQ(t->sellValue(), 180) << "(100 + 80 + 120) / 100 x 60";

    // A level-0 tower raised to the top by the ability still sells as what was bought.
    Tower* boosted = tower(TowerLigth, cellCentre(5, 0));
    // Counting the raised level would pay 180 for a tower that cost 100, so boosting and then
    // selling would earn money.
    boosted->useAbilityTowerUp(5, 0, 0);
    ASSERT_EQ(boosted->getUpgradeIndex(), 2);
    EXPECT_EQ(boosted->sellValue(), 60);
}

TEST_F(TowerModel, TowerUpRaisesToTheTopForItsTimeAndPulses) {
    Tower* t = tower(TowerLigth, cellCentre(3, 0));
    t->upgradeTower();
    t->useAbilityTowerUp(2, 1.2f, 0.25f);
    EXPECT_EQ(t->getUpgradeIndex(), 2);
    EXPECT_FLOAT_EQ(t->info().damage, 30);
    EXPECT_NE(t->getActionByTag(Tower::kPulseTag), nullptr);
    t->useAbilityTowerUp(3, 1.2f, 0.25f);
    // Storing the current index again would record 2 as the own level, and the tower would stay at
    // the top after the boost ended.
    EXPECT_EQ(t->getTowerUpLevel(), 1) << "a second boost keeps the own level";
    // After the second call 3 s remain, not the sum of 5: 179 frames are 2.98 s, still boosted,
    // and three more make 3.03 s, just past the end.
    frames(179, 1.f / 60);
    EXPECT_EQ(t->getUpgradeIndex(), 2);
    frames(3, 1.f / 60);
    EXPECT_EQ(t->getUpgradeIndex(), 1);
    EXPECT_EQ(t->getActionByTag(Tower::kPulseTag), nullptr);
    EXPECT_FLOAT_EQ(t->info().damage, 20);
}

TEST_F(TowerModel, BloodlustMultipliesAndEndsWhenItsTimeIsUp) {
    Tower* t = tower(TowerLigth, cellCentre(3, 0));
    BloodlustSpec b;
    b.time = 0.5f;
    b.damageMultiplier = 2;
    b.reloadMultiplier = 0.5f;
    b.animationTime = 0.1f;
    t->useAbilityBloodlust(b);
    // Both multipliers act on the level's values: damage 10 x 2 = 20, reload 0.5 x 0.5 = 0.25 s.
    EXPECT_FLOAT_EQ(t->damage(), 20);
    EXPECT_FLOAT_EQ(t->reloadTime(), 0.25f);
    EXPECT_NE(t->getActionByTag(Tower::kTintTag), nullptr);
    // Steps that bring the time to exactly 0 end it.
    t->updateAbilityBloodlust(0.25f);
    // 0.5 and 0.25 are exact in binary, so the remaining time is precisely 0 here. An end test
    // that waited for a negative time would keep the bloodlust for one more step.
    t->updateAbilityBloodlust(0.25f);
    EXPECT_FLOAT_EQ(t->damage(), 10);
    EXPECT_FLOAT_EQ(t->reloadTime(), 0.5f);
    EXPECT_EQ(t->getActionByTag(Tower::kTintTag), nullptr);
}

TEST_F(TowerModel, SavedStateRestoresLevelBoostAndTurret) {
    Tower* t = tower(TowerHeavy, cellCentre(3, 0));
    t->upgradeTower();
    t->setRotTurret(135);
    // A boost of 4 s less 60 frames of 1/60 s leaves about 3 s to save; the tolerance below allows
    // for rounding in the summed steps.
    t->useAbilityTowerUp(4, 0, 0);
    frames(60, 1.f / 60);
    XmlNode doc = xml_new("Obj");
    ASSERT_TRUE(t->serialize(doc));
    EXPECT_EQ(xml_attr_int(doc, "tower", -1), TowerHeavy);
    EXPECT_EQ(xml_attr_int(doc, "type", -1), KindTower);

    // The kind must be read from the node first, because deserialize() fills a tower that the
    // factory has already built.
    Tower* back = TowerFactory::newTower(xml_attr_int(doc, "tower", -1));
    ASSERT_TRUE(back->deserialize(doc));
    // The node is freed before the restored values are checked, so the tower must not depend on it
    // any longer.
    xml_free(doc);
    EXPECT_FALSE(back->isActive()) << "the loader activates it";
    EXPECT_EQ(back->getUpgradeIndex(), 2);
    // Both levels have to survive the save: the raised one in use and the own one beneath it.
    // Without the latter, the end of the boost, forced below with 3.1 s against 3 s left, could
    // not return to level 1.
    EXPECT_EQ(back->getTowerUpLevel(), 1);
    EXPECT_NEAR(back->getTowerUpTime(), 3, 0.02);
    EXPECT_FLOAT_EQ(back->getRotTurret(), 135);
    EXPECT_EQ(back->getPosition(), t->getPosition());
    back->updateAbilityTowerUp(3.1f);
    EXPECT_EQ(back->getUpgradeIndex(), 1);
}

TEST_F(TowerModel, FactoryKindsAndNames) {
    struct {
        const char* name;
        int type;
    } names[] = {{"ligth", 0}, {"HEAVY", 1},  {"Ice", 2}, {"megalighting", 3}, {"poison", 4}, {"bigBoom", 5},
                 {"Blade", 6}, {"light", -1}, {"", -1}};
    // Upper and lower case do not matter, but the spelling does: "light" gives -1, as does an
    // empty name.
    for (auto& n : names)
        EXPECT_EQ(TowerFactory::nameToType(n.name), n.type) << n.name;
    for (int type = 0; type < 7; ++type) {
        Tower* t = TowerFactory::newTower(type);
        ASSERT_NE(t, nullptr) << type;
        EXPECT_EQ(t->towerType(), type);
        EXPECT_EQ(t->objType(), KindTower);
        EXPECT_FALSE(t->isActive());
    }
    CapturedLog log;
    // Valid kinds run from 0 to 6, so 7 and -1 are the nearest numbers outside on either side.
    EXPECT_EQ(TowerFactory::newTower(7), nullptr);
    EXPECT_EQ(TowerFactory::newTower(-1), nullptr);
    EXPECT_TRUE(log.contains("no tower kind 7"));
}

TEST_F(TowerModel, BadContentIsLoggedAndSkipped) {
    // Each entry fails at a different point: the first names no bullet, the second names one
    // without a definition, and the third leads to a projectile type that the factory does not
    // know.
    writeDoc("towers", "<Towers><LigthTower><Update><Damage>5</Damage></Update></LigthTower>" +
                           towerKind("HeavyTower", "NoSuchBullet") + towerKind("IceTower", "TOddType") +
                           "</Towers>");
    // Capturing starts before the towers are made, because the missing bullet name is already
    // logged by the time the first one exists.
    CapturedLog log;
    Tower* mute = tower(TowerLigth, cellCentre(3, 0));
    ASSERT_NE(mute, nullptr);
    EXPECT_EQ(mute->name(), "Unknown");
    EXPECT_TRUE(log.contains("names no bullet"));
    Tower* unknown = tower(TowerHeavy, cellCentre(5, 0));
    Tower* odd = tower(TowerIce, cellCentre(7, 0));
    EXPECT_EQ(TowerFactory::newTower(TowerBigboom), nullptr) << "not in the document";
    // Without an enemy to aim at, zero shots would prove nothing.
    Enemy* e = enemyAt("Target", cellCentre(5, 1));
    ASSERT_NE(e, nullptr);
    // 240 frames are 4 s, while the longest turn, half a circle at 60 degrees a second, takes 3 s,
    // so turning cannot be what keeps the ice tower silent.
    frames(240); // the ice turret turns at the default 60 degrees a second
    EXPECT_EQ(mute->shotsFired() + unknown->shotsFired() + odd->shotsFired(), 0);
    EXPECT_TRUE(log.contains("no definition \"NoSuchBullet\""));
    EXPECT_TRUE(log.contains("unknown type \"catapult\""));
    EXPECT_FLOAT_EQ(taken(e), 0);
}

TEST_F(TowerModel, SellingDuringATickLeavesTheWorldConsistent) {
    Tower* a = tower(TowerLigth, cellCentre(3, 0));
    Tower* b = tower(TowerLigth, cellCentre(5, 0));
    int cell = Field::getInstance().screenToIndexCell(a->getPosition());
    EXPECT_FALSE(Field::getInstance().isEmptyCellOfIdx(cell));
    // Another object of the tick sells it.
    LogObj* seller = LogObj::make("seller");
    // The tower is killed from inside another object's tick, while the world is still working
    // through its objects.
    seller->onTick = [a](LogObj*) { a->kill(); };
    seller->activate();
    game().addGameObj(seller, 0);
    // Keeps the tower's memory alive after the world lets go of it, so the pointer can still be
    // looked up below.
    eng::RefPtr<Tower> keep(a);
    frames(1);
    // The callback holds a plain pointer and would kill the tower again in each of the later
    // frames.
    seller->onTick = nullptr;
    EXPECT_TRUE(Field::getInstance().isEmptyCellOfIdx(cell));
    EXPECT_FALSE(world()->gameObjects().contains(a));
    EXPECT_TRUE(world()->gameObjects().contains(b));
    EXPECT_EQ(world()->objectCount(), int(world()->gameObjects().size()));
    // Further ticks must run without tripping over an entry left behind by the sale.
    frames(5);
}

TEST_F(TowerModel, ANewTowerForPlacementMakesTheCheckLookAgain) {
    eng::RefPtr<CanBuildTower> check = CanBuildTower::create();
    straightRoad();
    // (4,0) is grass: allowed without a path check.
    Vec2 spot = cellCentre(4, 0);
    ASSERT_TRUE(check->isCanBuildTower(spot));
    // The cell is marked directly on the field, without telling the check, so the remembered
    // answer for this spot is now out of date.
    Field::getInstance().markCell(at(4, 0), true); // a tower placed there meanwhile
    EXPECT_TRUE(check->isCanBuildTower(spot)) << "the same drag keeps its answer";
    // The returned tower is not used; making it is what drops the remembered answer, so the next
    // call sees the marked cell.
    TowerFactory::newTower(TowerLigth);
    EXPECT_FALSE(check->isCanBuildTower(spot)) << "a new drag looks again";
}

} // namespace
