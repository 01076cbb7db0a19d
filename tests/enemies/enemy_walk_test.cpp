// Walkers on their road: movement on battle time, reaching the castle, death and payout.
#include "EnemyWorld.h"
#include "enemies/HealthBar.h"
#include "paths/Travelers.h"
#include <cmath>

namespace {

class EnemyWalk : public EnemyWorldTest {
protected:
    void SetUp() override {
        EnemyWorldTest::SetUp();
        straightRoad();
        AddEventListener(EventEnemyReachedCastle, log_);
        AddEventListener(EventEnemyKilled, log_);
    }
    // How often an event id appears in the recorder's text.
    int count(int id) const {
        std::string key = std::to_string(id) + "=";
        int n = 0;
        for (size_t p = log_->text.find(key); p != std::string::npos; p = log_->text.find(key, p + 1))
            if (p == 0 || log_->text[p - 1] == ';') ++n;
        return n;
    }
};

struct WalkCase {
    int speed;    // game_speed_t: factors 0.5, 1, 2
    float frame;  // real seconds per frame
    int frames;   // frames run
    float walked; // expected points from the start cell's centre
};

TEST_F(EnemyWalk, DistanceFollowsBattleTimeWhateverTheFrameLength) {
    // 32 points a second on a 288-point road; a frame of 1 s at speed 2 crosses two cells
    // and a checkpoint inside one tick.
    const WalkCase cases[] = {
        {SpeedNormal, 1.f / 60, 120, 64.f}, {SpeedSlow, 1.f / 60, 240, 64.f}, {SpeedFast, 1.f / 60, 60, 64.f},
        {SpeedFast, 1.f, 1, 64.f},          {SpeedFast, 1.f, 2, 128.f},       {SpeedFast, 1.f, 4, 256.f},
        {SpeedSlow, 0.5f, 5, 40.f},
    };
    for (const WalkCase& c : cases) {
        game().setGameSpeed(c.speed);
        Enemy* e = spawn("Walker");
        ASSERT_NE(e, nullptr);
        eng::Vec2 start = cellCentre(1, 1);
        EXPECT_EQ(e->getPosition(), start);
        frames(c.frames, c.frame);
        EXPECT_NEAR(e->getPositionX() - start.x, c.walked, 0.01f)
            << "speed " << c.speed << " frame " << c.frame;
        EXPECT_FLOAT_EQ(e->getPositionY(), start.y);
        e->del();
    }
}

TEST_F(EnemyWalk, PauseFreezesTheWalk) {
    Enemy* e = spawn("Walker");
    frames(30);
    float x = e->getPositionX();
    GamePaused(nullptr);
    frames(60);
    EXPECT_FLOAT_EQ(e->getPositionX(), x);
    GameResume(nullptr, true);
    frames(30);
    EXPECT_NEAR(e->getPositionX() - x, 16.f, 0.01f);
}

TEST_F(EnemyWalk, ReachingTheCastleCostsLivesOnceAndRemovesTheEnemy) {
    for (float frame : {1.f / 60, 1.f}) {
        log_->take();
        game().setGameSpeed(frame < 1 ? SpeedNormal : SpeedFast);
        Enemy* e = spawn("Walker");
        eng::RefPtr<Enemy> keep(e);
        EXPECT_TRUE(runUntil([&] { return e->isNeedDel(); }, 2000, frame));
        frames(5, frame);
        EXPECT_EQ(log_->text, "2=1;") << frame; // road 1 first; the damage is the second int
        EXPECT_TRUE(e->reachedGoal());
        EXPECT_DOUBLE_EQ(money(), 0);
    }
}

TEST_F(EnemyWalk, EnemyKilledOnItsLastCellNeverReachesTheCastle) {
    Enemy* e = spawn("Walker");
    eng::RefPtr<Enemy> keep(e);
    // Stands on the finish with the traveler done: the next tick would report the goal.
    ASSERT_TRUE(runUntil([&] { return e->getWay()->isFinish(); }));
    ASSERT_FALSE(e->isNeedDel());
    e->setDamage(1000);
    frames(200);
    EXPECT_EQ(count(EventEnemyReachedCastle), 0);
    EXPECT_EQ(count(EventEnemyKilled), 1);
    EXPECT_FALSE(e->reachedGoal());
    EXPECT_DOUBLE_EQ(money(), 5);
}

TEST_F(EnemyWalk, KillPaysOnceAndTheCorpseLiesThenFades) {
    game().setDifficulty(DifficultyHard);
    Enemy* e = spawn("Walker");
    eng::RefPtr<Enemy> keep(e);
    EXPECT_FLOAT_EQ(e->health(), 130.f);
    e->setDamage(129);
    EXPECT_FALSE(e->isDead());
    e->setDamage(1); // exactly the rest
    e->setDamage(50);
    e->kill();
    EXPECT_TRUE(e->isDead());
    EXPECT_EQ(count(EventEnemyKilled), 1);
    EXPECT_DOUBLE_EQ(money(), 5);
    EXPECT_DOUBLE_EQ(game().playerInfo()->scores(), 10 * game().scoreModifier());
    EXPECT_EQ(e->state(), EnemyDie);
    // The die picture (2 frames of 0.1 s), then the corpse at the corpse layer, lying 1 s and
    // fading 0.5 s; it never walks on.
    float x = e->getPositionX();
    frames(15);
    EXPECT_EQ(e->getZOrder(), Enemy::kCorpseZ);
    EXPECT_FALSE(e->isNeedDel());
    EXPECT_TRUE(runUntil([&] { return e->isNeedDel(); }, 200));
    EXPECT_FLOAT_EQ(e->getPositionX(), x);
    EXPECT_TRUE(world()->isEnemyDead());
}

TEST_F(EnemyWalk, HealthBarShowsTheHealthTheEnemyHasAtEveryDifficulty) {
    for (int d : {DifficultyEasy, DifficultyNormal, DifficultyHard}) {
        game().setDifficulty(d);
        Enemy* e = spawn("Walker");
        e->setMaxHealth(100);
        float full = 100 * game().difficultyVal();
        EXPECT_FLOAT_EQ(e->healthBar()->maxVal(), full);
        EXPECT_FLOAT_EQ(e->healthBar()->val(), full) << d;
        e->setDamage(10);
        EXPECT_FLOAT_EQ(e->healthBar()->val(), full - 10);
        EXPECT_TRUE(e->healthBar()->isVisible());
        e->del();
    }
}

TEST_F(EnemyWalk, FacesItsNextCellAndKeepsItsDepthByCell) {
    useRows({"..r..", "..rrr", "....."});
    makeRoad("2", {2, 0}, {}, {4, 1});
    Enemy* e = spawn("Walker", "2");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getZOrder(), Enemy::kWalkLayer + at(2, 0));
    frames(1);
    EXPECT_EQ(e->dir(), 2); // south: rows grow downwards, world y upwards
    ASSERT_TRUE(runUntil([&] { return e->getPositionX() > cellCentre(2, 1).x; }));
    EXPECT_EQ(e->dir(), 0);
    EXPECT_EQ(e->getZOrder(), Enemy::kWalkLayer + at(3, 1));
    Enemy* f = spawn("Flyer", "2");
    EXPECT_EQ(f->getZOrder(), Enemy::kFlyLayer + at(2, 0));
}

TEST_F(EnemyWalk, DefinitionsWithoutPicturesOrKindAreRefusedWithALogLine) {
    CapturedLog log;
    EXPECT_EQ(EnemyFactory::newEnemy("NoPictures"), nullptr);
    EXPECT_TRUE(log.contains("'NoPictures' has no Run animation"));
    EXPECT_EQ(EnemyFactory::newEnemy("Nobody"), nullptr);
    EXPECT_TRUE(log.contains("no enemy 'Nobody'"));
}

} // namespace
