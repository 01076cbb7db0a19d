// The classes beyond the plain walker: the undead that rise again, the spawners that release
// others where they fall, the sheep with its bonus.
#include "EnemyWorld.h"
#include "enemies/EnemySheep.h"
#include "enemies/EnemySpawner.h"
#include "enemies/EnemyUndead.h"
#include "enemies/WaveMng.h"
#include "support/TestPackage.h"

namespace {

class EnemyClasses : public EnemyWorldTest {
protected:
    void SetUp() override {
        EnemyWorldTest::SetUp();
        straightRoad();
        AddEventListener(EventEnemyKilled, log_);
    }
    // The live enemies of the world other than e, by name.
    std::vector<Enemy*> others(const Enemy* e) const {
        std::vector<Enemy*> out;
        for (GameObj* o : world()->enemies())
            if (o != e && !o->isNeedDel()) out.push_back(static_cast<Enemy*>(o));
        return out;
    }
    static constexpr float kFrame = 1.f / 60;
};

TEST_F(EnemyClasses, UndeadRestsThenRisesAtFullHealthAndPaysOnlyItsLastDeath) {
    auto* u = spawn<EnemyUndead>("Undead");
    ASSERT_NE(u, nullptr);
    eng::RefPtr<EnemyUndead> keep(u);
    frames(30);
    int z = u->getZOrder();
    // Two rises: 0.2 s of fall, 1.5 s of rest, 0.2 s of rise, then it runs at full health.
    for (int fall = 0; fall < 2; ++fall) {
        SCOPED_TRACE(fall);
        u->setDamage(u->health());
        EXPECT_EQ(u->state(), EnemyFall);
        EXPECT_FALSE(u->isDead());
        EXPECT_FALSE(u->isActive());
        u->setDamage(5); // ignored while it lies
        float x = u->getPositionX();
        frames(15);
        EXPECT_TRUE(u->restActive());
        EXPECT_EQ(u->getZOrder(), Enemy::kCorpseZ);
        ASSERT_NE(u->headstone(), nullptr);
        EXPECT_TRUE(u->headstone()->isVisible());
        frames(84); // 1.65 s in all: still resting
        EXPECT_EQ(u->state(), EnemyFall);
        frames(6);
        EXPECT_EQ(u->state(), EnemyResurrect);
        EXPECT_FALSE(u->headstone()->isVisible());
        EXPECT_FLOAT_EQ(u->getPositionX(), x); // it did not walk while down
        frames(16);                            // the rise's 0.2 s, and the rest counted in steps of 1/30 s
        EXPECT_EQ(u->state(), EnemyRun);
        EXPECT_TRUE(u->isActive());
        EXPECT_FLOAT_EQ(u->health(), 40.f);
        EXPECT_NEAR(u->getZOrder(), z, 1);
    }
    EXPECT_DOUBLE_EQ(money(), 0);
    EXPECT_EQ(log_->text, "");
    u->setDamage(u->health());
    EXPECT_TRUE(u->isDead());
    EXPECT_EQ(u->state(), EnemyDie);
    EXPECT_DOUBLE_EQ(money(), 6);
    EXPECT_EQ(log_->take(), "101=11;");
}

TEST_F(EnemyClasses, UndeadRestIsGameTimeAndFreezesWhilePaused) {
    auto* u = spawn<EnemyUndead>("Undead");
    eng::RefPtr<EnemyUndead> keep(u);
    game().setGameSpeed(SpeedFast);
    u->setDamage(u->health());
    frames(60); // 2 s of game time: fall, rest and rise are over
    EXPECT_EQ(u->state(), EnemyRun);
    u->setDamage(u->health());
    frames(12);
    GamePaused(nullptr);
    frames(600);
    EXPECT_EQ(u->state(), EnemyFall);
    GameResume(nullptr, true);
    frames(60);
    EXPECT_EQ(u->state(), EnemyRun);
}

TEST_F(EnemyClasses, KilledSpawnerReleasesItsGroupOnItsRoadThenDecomposes) {
    auto* s = spawn<EnemySpawner>("Mother");
    ASSERT_NE(s, nullptr);
    eng::RefPtr<EnemySpawner> keep(s);
    ASSERT_TRUE(runUntil([&] { return s->getPositionX() >= cellCentre(6, 1).x; }));
    eng::Vec2 at = s->getPosition();
    s->setDamage(s->health());
    s->setDamage(10);
    s->kill();
    EXPECT_DOUBLE_EQ(money(), 9); // paid once, no kill event, no gem
    EXPECT_EQ(log_->text, "");
    EXPECT_FALSE(s->isDead()); // counts as alive while it releases
    EXPECT_FALSE(world()->isEnemyDead());
    // Three walkers, 0.5 s apart, from where it fell; on its road and past the checkpoint it
    // had passed.
    ASSERT_TRUE(runUntil([&] { return s->isAllReleased(); }, 200));
    std::vector<Enemy*> kids = others(s);
    ASSERT_EQ(kids.size(), 3u);
    for (Enemy* k : kids) {
        EXPECT_EQ(k->name(), "Walker");
        EXPECT_EQ(k->getRoadName(), "1");
        EXPECT_GE(k->getPositionX(), at.x);
        EXPECT_FLOAT_EQ(k->getPositionY(), at.y);
        ASSERT_NE(k->getWay(), nullptr);
        EXPECT_EQ(k->getWay()->getNextCheckpoint(), 2);
    }
    EXPECT_GT(kids[0]->getPositionX(), kids[1]->getPositionX());
    EXPECT_GT(kids[1]->getPositionX(), kids[2]->getPositionX());
    EXPECT_TRUE(runUntil([&] { return s->isDead(); }, 10));
    EXPECT_TRUE(runUntil([&] { return s->isNeedDel(); }, 300));
    frames(120);
    EXPECT_EQ(s->group()->released(), 3); // and nothing more
    s->kill();
    frames(60);
    EXPECT_EQ(s->group()->released(), 3);
    EXPECT_DOUBLE_EQ(money(), 9);
}

TEST_F(EnemyClasses, SpawnerWithoutAGroupCountsAsReleased) {
    auto* s = spawn<EnemySpawner>("Barren");
    ASSERT_NE(s, nullptr);
    eng::RefPtr<EnemySpawner> keep(s);
    EXPECT_EQ(s->group(), nullptr);
    EXPECT_TRUE(s->isAllReleased());
    s->setDamage(1000);
    EXPECT_TRUE(runUntil([&] { return s->isDead(); }, 60));
    EXPECT_TRUE(world()->isEnemyDead());
    EXPECT_TRUE(runUntil([&] { return s->isNeedDel(); }, 300));
}

TEST_F(EnemyClasses, FlyingChildrenOfASpawnerTakeTheAirToTheLastCheckpoint) {
    writeEnemies(testEnemyDefs(
        "<Hive factory=\"spawner\" type=\"electron\"><Health>10</Health>"
        "<Spawn mob=\"Flyer\" count=\"1\"/><States><Run><East><Ani frames=\"w_run_\"/></East></Run>"
        "<Die><East><Ani frames=\"w_die_\"/></East></Die></States></Hive>"));
    auto* s = spawn<EnemySpawner>("Hive");
    ASSERT_NE(s, nullptr);
    eng::RefPtr<EnemySpawner> keep(s);
    frames(30);
    s->kill();
    ASSERT_TRUE(runUntil([&] { return !others(s).empty(); }, 60));
    Enemy* k = others(s)[0];
    EXPECT_TRUE(k->flying());
    EXPECT_TRUE(RoadMng::getInstance().getRoad("1")->isSpawnAir());
    EXPECT_EQ(k->getWay()->getNextCheckpoint(), 2); // the finish of a road with one point
    eng::RefPtr<Enemy> kid(k);
    AddEventListener(EventEnemyReachedCastle, log_);
    EXPECT_TRUE(runUntil([&] { return k->isNeedDel(); }, 1200));
    EXPECT_TRUE(k->reachedGoal());
}

TEST_F(EnemyClasses, SheepPaysItsBonusOnlyWithTheItem) {
    // The sheep names item 77; 78 is another item of the catalogue.
    struct Case {
        const char* name;
        bool locked;
        int bought;
        double money;
    } cases[] = {
        {"not bought", false, -1, 8},
        {"bought", false, 77, 8 + 4},
        {"bought, locked", true, 77, 8},
        {"another bought", false, 78, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPackage pkg;
        pkg.doc("items", std::string("<items><item><id>77</id><price>1</price><locked>") +
                             (c.locked ? "1" : "0") +
                             "</locked></item><item><id>78</id><price>1</price></item></items>");
        if (c.bought >= 0) TestPackage::own(c.bought);
        game().playerInfo()->setMoney(0);
        auto* s = spawn<EnemySheep>("Sheep");
        ASSERT_NE(s, nullptr);
        s->setDamage(100);
        s->kill();
        EXPECT_DOUBLE_EQ(money(), c.money);
        if (c.bought >= 0) ud_set_bool(false, genItemKey(c.bought, "purchased")); // the next case buys anew
    }
}

} // namespace
