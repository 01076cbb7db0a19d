// What towers aim at and when they fire: target choice on a fixed set of enemies, the search
// pause, reload timing on battle time, turning, and each kind's own firing rules.
#include "battle/ScreenMath.h"
#include "sound/RunSoundMng.h"
#include "towers/TowerWorld.h"
#include <cmath>

using eng::Vec2;

namespace {

class Targeting : public TowerWorldTest {
protected:
    // A tower at (6,1) of the field; enemies placed around it at a distance and an angle.
    Vec2 spot() const { return cellCentre(6, 1); }
    Enemy* around(const char* name, float distance, float degrees) {
        return enemyAt(name, spot() + forAngle(degrees) * distance);
    }
};

TEST_F(Targeting, NearestEnemyInRangeThatTheKindCanHurt) {
    struct Case {
        int type;
        const char* expect; // the targets chosen, nearest first
    } cases[] = {
        {TowerLigth, "A"},                             // C is immune to arrows
        {TowerHeavy, "C"},                             // the nearest
        {TowerMegalighting, "A"},                      // C is immune to lightning
        {TowerBigboom, "A"},                           // and to missiles
        {TowerPoison, "C"},       {TowerBlade, "CAB"}, // all in its range of 80, nearest first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::map<Enemy*, char> names;
        names[around("Target", 40, 0)] = 'A';
        names[around("Target", 60, 90)] = 'B';
        names[around("Armoured", 30, 180)] = 'C';
        names[around("Target", 190, 270)] = 'D'; // out of every range
        Enemy* dead = around("Target", 20, 45);
        dead->kill();
        Tower* t = tower(c.type, spot());
        ASSERT_NE(t, nullptr);
        t->searchTarget();
        std::string got;
        if (auto* blade = dynamic_cast<class TowerBlade*>(t)) {
            for (const auto& e : blade->targets())
                got += names[e.get()];
        } else if (t->getTarget()) {
            got += names[t->getTarget()];
        }
        EXPECT_EQ(got, c.expect);
        t->kill();
        for (auto& n : names)
            n.first->del();
        dead->del();
        frames(1);
    }
}

TEST_F(Targeting, WithNobodyInRangeTheTowerLooksAgainOnlyEveryHalfSecond) {
    Tower* t = tower(TowerLigth, spot());
    frames(1); // searched: nobody
    around("Target", 40, 0);
    int firstShot = -1;
    for (int f = 1; f <= 60 && firstShot < 0; ++f) {
        frames(1);
        if (t->shotsFired() > 0) firstShot = f;
    }
    EXPECT_GE(firstShot, 29);
    EXPECT_LE(firstShot, 32);
}

TEST_F(Targeting, ShotsKeepTheirPeriodOnBattleTimeAtEverySpeed) {
    // Reload 0.5 s after a fire delay of 0.1 s: a shot every 0.6 s of battle time, kept
    // exact by carrying each frame's surplus, whatever the frame rate and game speed.
    struct Case {
        int speed;
        float frame;
        float battleSeconds;
    } cases[] = {{SpeedSlow, 1.f / 60, 30},
                 {SpeedNormal, 1.f / 60, 30},
                 {SpeedFast, 1.f / 60, 30},
                 {SpeedNormal, 1.f / 30, 60},
                 {SpeedFast, 1.f / 30, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " frame " << c.frame);
        game().setGameSpeed(c.speed);
        Enemy* e = around("Target", 40, 0);
        Tower* t = tower(TowerLigth, spot());
        float factor = game().getGameSpeedVal();
        frames(int(std::lround(c.battleSeconds / (c.frame * factor))), c.frame);
        int expected = int(c.battleSeconds / 0.6f) + 1;
        EXPECT_NEAR(t->shotsFired(), expected, 1);
        t->kill();
        e->del();
        frames(1);
    }
}

TEST_F(Targeting, AtMostOneShotPerReloadWhateverTheFrameLength) {
    // Frames of 1 s at double speed: 2 s of battle time a tick against a reload of 0.6 s.
    game().setGameSpeed(SpeedFast);
    straightRoad();
    Enemy* runner = spawn("Runner");
    ASSERT_NE(runner, nullptr);
    Tower* t = tower(TowerLigth, cellCentre(5, 0));
    int before = 0;
    for (int tick = 0; tick < 5; ++tick) {
        frames(1, 1.f);
        EXPECT_LE(t->shotsFired() - before, 1) << "tick " << tick;
        before = t->shotsFired();
    }
    EXPECT_LE(t->getCarry(), t->reloadTime()) << "the surplus never piles up";
}

TEST_F(Targeting, TurnsAtItsSpeedTheShortWayRound) {
    writeDoc("towers", "<Towers>" +
                           towerKind("LigthTower", "TArrow", 100, 0.5f, "",
                                     "<TurretSpeedRotatio>60</TurretSpeedRotatio>") +
                           "</Towers>");
    Tower* t = tower(TowerLigth, spot());
    Enemy* west = around("Target", 50, 180);
    t->setNewTarget(west);
    int steps = 0;
    while (!t->aiAiming(1.f / 30) && steps < 1000)
        ++steps;
    EXPECT_NEAR((steps + 1) / 30.f, 3.f, 0.05f) << "half a circle at 60 degrees a second takes 3 s";

    t->setRotTurret(350);
    west->setPosition(spot() + forAngle(10) * 50);
    t->aiAiming(0.1f);
    EXPECT_NEAR(t->getRotTurret(), 356, 0.01) << "clockwise through 0";
}

TEST_F(Targeting, TurretFramesFollowTheAngle) {
    struct {
        float angle;
        unsigned frame;
    } cases[] = {{0, 0}, {90, 4}, {359.9f, 15}, {360, 0}, {-90, 12}, {22.4f, 0}, {22.5f, 1}};
    for (auto& c : cases)
        EXPECT_EQ(TurretSpr::frameForAngle(c.angle, 16), c.frame) << c.angle;
}

TEST_F(Targeting, PoisonTowerSpreadsItsPoisonAndWaitsWhenAllCarryIt) {
    Enemy* a = around("Target", 40, 0);
    Tower* t = tower(TowerPoison, spot());
    frames(120);
    EXPECT_EQ(t->shotsFired(), 1) << "one poisoned enemy is not shot again while its poison lasts";
    EXPECT_EQ(t->getTarget(), nullptr);
    ASSERT_NE(a->findDoT(DotPoison), nullptr);

    Enemy* b = around("Target", 50, 90);
    frames(60);
    EXPECT_EQ(t->shotsFired(), 2);
    EXPECT_NE(b->findDoT(DotPoison), nullptr);
}

TEST_F(Targeting, BladeStrikesEveryEnemyInRangeAtOnceAndStopsItsSpin) {
    Enemy* e[3] = {around("Target", 30, 0), around("Target", 50, 90), around("Target", 60, 200)};
    auto* blade = tower<class TowerBlade>(TowerBlade, spot());
    ASSERT_NE(blade, nullptr);
    frames(2); // found and started spinning; the first strike comes at the next step
    ASSERT_EQ(blade->shotsFired(), 3);
    std::vector<Enemy*> aimed;
    for (BaseBullet* b : bullets())
        aimed.push_back(b->getTarget());
    for (Enemy* x : e)
        EXPECT_EQ(std::count(aimed.begin(), aimed.end(), x), 1);
    auto owns = [&](const void* owner) {
        for (auto& entry : RunSoundMng::getInstance().entries())
            if (std::count(entry.owners.begin(), entry.owners.end(), owner)) return true;
        return false;
    };
    EXPECT_TRUE(owns(blade));
    blade->kill();
    EXPECT_FALSE(owns(blade)) << "stopped on removal";

    // A blade freed without being removed stops it too.
    auto* other = tower<class TowerBlade>(TowerBlade, cellCentre(8, 1));
    frames(3);
    ASSERT_TRUE(owns(other));
    const void* id = other;
    world()->removeGameObj(other);
    eng::ReleasePool::instance().drain();
    EXPECT_FALSE(owns(id));
}

TEST_F(Targeting, LightningTowerFiresOnItsOwnReloadAndLetsTheTargetGo) {
    Enemy* a = around("Target", 40, 0);
    auto* t = tower<MegaLightingTower>(TowerMegalighting, spot());
    frames(1);
    ASSERT_EQ(t->shotsFired(), 1);
    EXPECT_EQ(t->getTarget(), nullptr);
    EXPECT_NE(t->getBullet(), nullptr);
    BloodlustSpec b;
    b.time = 10;
    b.reloadMultiplier = 0.1f;
    b.damageMultiplier = 1;
    t->useAbilityBloodlust(b);
    frames(50); // less than its reload of 1 s
    EXPECT_EQ(t->shotsFired(), 1) << "bloodlust does not speed its reload";
    frames(20);
    EXPECT_EQ(t->shotsFired(), 2);
    (void)a;
}

} // namespace
