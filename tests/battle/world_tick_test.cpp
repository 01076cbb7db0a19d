// The world's tick on battle time: order, objects added during a tick, deferred removal, the
// 2 s clean-up, pause and game speed.
#include "battle/WorldTestSupport.h"

namespace {

// An object added during a tick goes to the end of the list and still ticks in that same tick: s
// adds child, which lands behind z, and child's own callback then adds grandchild. The inactive
// "off" leaves nothing in the log but counts among the six objects.
TEST_F(WorldTest, TicksActiveObjectsInOrderIncludingOnesAddedDuringTheTick) {
    add("a");
    add("off", KindPlain, false);
    LogObj* spawner = add("s", KindEnemy);
    spawner->onTick = [this](LogObj* self) {
        // Elapsed time is 0.25 on the first tick, which passes, and 0.5 on the second, which
        // returns, so s adds a single child.
        if (self->elapsedTime() > 0.3f) return;
        LogObj* child = add("child", KindProjectile);
        child->onTick = [this](LogObj*) { add("grandchild"); };
    };
    add("z", KindTower);

    step(0.25);
    EXPECT_EQ(ticks_, "a@0.25;s@0.25;z@0.25;child@0.25;grandchild@0.25;");
    EXPECT_EQ(world_->objectCount(), 6);
    EXPECT_EQ(names(world_->enemies()), "s");

    // The next tick: one more grandchild per tick from the child, none from the spawner.
    ticks_.clear();
    step(0.25);
    EXPECT_EQ(ticks_, "a@0.25;s@0.25;z@0.25;child@0.25;grandchild@0.25;grandchild@0.25;");
    EXPECT_FLOAT_EQ(spawner->elapsedTime(), 0.5f);
}

TEST_F(WorldTest, DeadObjectsStayListedUntilTheTwoSecondCleanUp) {
    LogObj* a = add("a");
    LogObj* e = add("e", KindEnemy);
    // Keeps e valid for the getParent check after the clean-up has dropped it from the world.
    eng::RefPtr<LogObj> keep(e);
    add("b");
    a->onTick = [e](LogObj* self) {
        // The exact comparison works because 0.25 + 0.25 has no rounding error in binary.
        if (self->elapsedTime() == 0.5f) e->kill();
    };

    // Frames of 0.25 s: e dies on the second tick and is drawn (hidden) but not ticked.
    std::string seen;
    for (int frame = 1; frame <= 9; ++frame) {
        ticks_.clear();
        step(0.25);
        seen +=
            std::to_string(frame) + ":" + names(world_->gameObjects()) + "|" + names(world_->enemies()) + ";";
    }
    // Eight frames of 0.25 s make 2 s, so the clean-up falls in frame 8 and takes e out of both
    // lists at once.
    EXPECT_EQ(seen, "1:a,e,b|e;2:a,e,b|e;3:a,e,b|e;4:a,e,b|e;5:a,e,b|e;6:a,e,b|e;7:a,e,b|e;8:a,b|;9:a,b|;");
    EXPECT_EQ(world_->objectCount(), 2);
    EXPECT_EQ(e->getParent(), nullptr);
    EXPECT_TRUE(world_->isEnemyDead());
}

TEST_F(WorldTest, RemovalAskedDuringATickWaitsForItsEnd) {
    LogObj* a = add("a");
    LogObj* b = add("b", KindEnemy);
    eng::RefPtr<LogObj> keep(b);
    // a ticks before b, so b's entry in the log shows that the request did not take effect
    // mid-tick.
    a->onTick = [this, b](LogObj*) { game().removeGameObj(b); };

    step(0.25);
    EXPECT_EQ(ticks_, "a@0.25;b@0.25;");
    EXPECT_EQ(names(world_->gameObjects()), "a");
    EXPECT_EQ(names(world_->enemies()), "");
    EXPECT_EQ(world_->objectCount(), 1);
    EXPECT_EQ(b->getParent(), nullptr);
}

TEST_F(WorldTest, BattleTimeFollowsPauseSpeedAndTheClamp) {
    // The frame is clamped to 1 s before the speed is applied: 4 s at fast speed gives 1 x 2 = 2,
    // where clamping last would log 1.
    struct Row {
        int speed;
        bool paused;
        float frame;
        const char* log;
    } rows[] = {
        {SpeedNormal, false, 0.25f, "a@0.25;"}, {SpeedSlow, false, 0.25f, "a@0.125;"},
        {SpeedFast, false, 0.25f, "a@0.5;"},    {SpeedFast, true, 0.25f, ""},
        {SpeedNormal, false, 2.f, "a@1;"},      {SpeedFast, false, 4.f, "a@2;"},
    };
    add("a");
    for (const Row& r : rows) {
        game().setGameSpeed(r.speed);
        if (r.paused) GamePaused(nullptr);
        ticks_.clear();
        step(r.frame);
        // Runs after the unpaused rows too, so that the paused row cannot stop the rows behind it.
        GameResume(nullptr, true);
        EXPECT_EQ(ticks_, r.log) << "speed " << r.speed << " paused " << r.paused << " frame " << r.frame;
    }
}

TEST_F(WorldTest, LeavingTheSceneStopsBothSchedulesAndEnteringStartsThem) {
    LogObj* a = add("a");
    a->kill();
    add("b");
    eng::RefPtr<World> keep(world_);
    world_->removeFromParent(false);
    EXPECT_FALSE(world_->isScheduled(ENG_SCHEDULE(World::update)));
    EXPECT_FALSE(world_->isScheduled(ENG_SCHEDULE(World::garbageCollector)));
    step(0.25);
    // Longer than the clean-up period, yet the dead a stays listed while the world is off the
    // scene.
    step(4);
    EXPECT_EQ(ticks_, "");
    EXPECT_EQ(names(world_->gameObjects()), "a,b");

    scene_->addChild(world_, 0);
    step(0.25);
    EXPECT_EQ(ticks_, "b@0.25;");
    step(2);
    EXPECT_EQ(names(world_->gameObjects()), "b");
}

} // namespace
