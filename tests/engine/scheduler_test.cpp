// Timers and per-frame updates.
#include "EngineTest.h"
#include <cstdio>

using namespace eng;

namespace {

const float kFrame = float(1.0 / 30);

// Logs "<frame><letter>;" for each call.
class Timed : public Node {
public:
    std::string* log = nullptr;
    const unsigned long* frame = nullptr;
    int fires = 0;
    float lastDt = 0;
    void mark(char c) { *log += std::to_string(*frame) + c + ";"; }
    void tick(float dt) {
        ++fires;
        lastDt = dt;
        if (log) mark('t');
    }
    void other(float) {
        if (log) mark('o');
    }
    void loadAssets(float) {
        mark('L');
        if (++fires == 3) {
            unschedule(ENG_SCHEDULE(Timed::loadAssets));
            schedule(ENG_SCHEDULE(Timed::onLoading), 1.0f / 60);
        }
    }
    void onLoading(float) { mark('O'); }
};

class SchedulerTest : public EngineTest {
protected:
    std::string log;
    unsigned long frame = 0;
    Timed* timed() {
        auto* t = createNode<Timed>();
        t->log = &log;
        t->frame = &frame;
        return t;
    }
    void run(int n, float dt) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            dir().step(dt);
        }
    }
};

TEST_F(SchedulerTest, IntervalsAtThirtyFramesASecond) {
    // At 30 fps a timer fires at most once a frame; at or below 1/30 s it fires on every frame,
    // with the frame time, never skipping one to float noise.
    struct Case {
        float interval;
        int frames, fires;
        float dt;
    } cases[] = {
        {1.0f / 60, 1, 1, kFrame}, {1.0f / 60, 90, 90, kFrame},
        {1.0f / 30, 1, 1, kFrame}, {1.0f / 30, 90, 90, kFrame},
        {0.2f, 5, 0, 0},           {0.2f, 6, 1, 0.2f},
        {0.2f, 90, 15, 0.2f},      {2.0f, 59, 0, 0},
        {2.0f, 60, 1, 2.0f},       {2.0f, 119, 1, 2.0f},
        {2.0f, 120, 2, 2.0f},      {0.0f, 7, 7, kFrame},
    };
    for (const Case& c : cases) {
        char name[64];
        std::snprintf(name, sizeof name, "interval %g, %d frames", double(c.interval), c.frames);
        SCOPED_TRACE(name);
        Director::reset();
        Scene* s = startScene();
        auto* t = createNode<Timed>();
        s->addChild(t);
        t->schedule(ENG_SCHEDULE(Timed::tick), c.interval);
        steps(c.frames, kFrame);
        EXPECT_EQ(t->fires, c.fires);
        EXPECT_NEAR(t->lastDt, c.dt, 1e-4f);
    }
}

TEST_F(SchedulerTest, DelaysAndLimitedRepeats) {
    Scene* s = startScene();
    auto* once = timed();
    auto* limited = timed();
    s->addChild(once);
    s->addChild(limited);
    once->scheduleOnce(ENG_SCHEDULE(Timed::tick), 0.25f);
    // First after 0.5 s, then every 0.25 s, three firings in all.
    limited->schedule(ENG_SCHEDULE(Timed::other), 0.25f, 3, 0.5f);
    run(12, 0.125f);
    EXPECT_EQ(log, "2t;4o;6o;8o;");
    EXPECT_FLOAT_EQ(once->lastDt, 0.25f);
    EXPECT_FALSE(once->isScheduled(ENG_SCHEDULE(Timed::tick)));
    EXPECT_FALSE(limited->isScheduled(ENG_SCHEDULE(Timed::other)));
}

TEST_F(SchedulerTest, CallbackSwapsItselfForAnother) {
    // The loading pattern: a 1/30 s callback unschedules itself on its third call and
    // schedules a 1/60 s one, which first fires on the next frame, once per frame.
    Scene* s = startScene();
    auto* t = timed();
    s->addChild(t);
    t->schedule(ENG_SCHEDULE(Timed::loadAssets), 1.0f / 30);
    run(5, kFrame);
    EXPECT_EQ(log, "1L;2L;3L;4O;5O;");
}

TEST_F(SchedulerTest, TimersWaitForTheirNodeToEnter) {
    Scene* s = startScene();
    auto* t = timed();
    RefPtr<Node> keep(t); // off the scene nothing else holds it
    t->schedule(ENG_SCHEDULE(Timed::tick), 0);
    t->schedule(ENG_SCHEDULE(Timed::other), 0.25f);
    run(4, 0.125f);
    EXPECT_EQ(log, "");
    s->addChild(t);
    run(2, 0.125f);
    EXPECT_EQ(log, "5t;6t;6o;"); // time before entering does not count
}

TEST_F(SchedulerTest, PauseAndResumeOneTarget) {
    Scene* s = startScene();
    auto* a = timed();
    auto* b = timed();
    s->addChild(a);
    s->addChild(b);
    a->schedule(ENG_SCHEDULE(Timed::tick), 0);
    b->schedule(ENG_SCHEDULE(Timed::other), 0);
    run(1, 0.125f);
    a->pauseSchedulerAndActions();
    EXPECT_TRUE(dir().getScheduler().isTargetPaused(a));
    run(2, 0.125f);
    a->resumeSchedulerAndActions();
    run(1, 0.125f);
    EXPECT_EQ(log, "1t;1o;2o;3o;4t;4o;");
    EXPECT_FLOAT_EQ(a->lastDt, 0.125f); // paused frames are not handed on
}

TEST_F(SchedulerTest, UpdatesOfPlainObjectsByPriority) {
    Scheduler& sch = dir().getScheduler();
    std::string order;
    float seen = 0;
    Ref late, a, b, c, d, victim;
    sch.scheduleUpdate(
        &a, [&](float) { order += "a0;"; }, 0);
    sch.scheduleUpdate(
        &b,
        [&](float dt) {
            order += "b5;";
            seen = dt;
        },
        5);
    sch.scheduleUpdate(
        &c,
        [&](float) {
            order += "c-1;";
            // Added now: first runs on the next frame. Removed now: does not run this frame.
            sch.scheduleUpdate(
                &late, [&](float) { order += "late;"; }, -10);
            sch.unscheduleUpdate(&victim);
        },
        -1);
    sch.scheduleUpdate(
        &d, [&](float) { order += "d0;"; }, 0);
    sch.scheduleUpdate(
        &victim, [&](float) { order += "victim;"; }, 9);
    // Timers run after updates within a frame.
    sch.schedule(
        &a, "timer", [&](float) { order += "timer;"; }, 0);

    sch.update(0.5f);
    EXPECT_EQ(order, "c-1;a0;d0;b5;timer;");
    EXPECT_EQ(seen, 0.5f);
    order.clear();
    sch.update(0.25f);
    EXPECT_EQ(order, "late;c-1;a0;d0;b5;timer;");

    order.clear();
    sch.pauseTarget(&a);
    sch.update(0.25f);
    EXPECT_EQ(order, "late;c-1;d0;b5;");
    sch.resumeTarget(&a);
    sch.unscheduleAll();
    sch.update(0.25f);
    EXPECT_EQ(order, "late;c-1;d0;b5;");
}

TEST_F(SchedulerTest, RescheduleAndStringKeys) {
    Scheduler& sch = dir().getScheduler();
    Ref r;
    int calls = 0;
    sch.schedule(
        &r, "k", [&](float) { ++calls; }, 0.5f);
    sch.schedule(
        &r, "k", [&](float) { calls += 10; }, 0.25f); // same key: replaced, not doubled
    EXPECT_EQ(sch.timerCount(), 1u);
    sch.update(0.25f);
    EXPECT_EQ(calls, 10);
    EXPECT_TRUE(sch.isScheduled(&r, "k"));
    sch.unschedule(&r, "k");
    EXPECT_FALSE(sch.isScheduled(&r, "k"));
    sch.update(0.25f);
    EXPECT_EQ(calls, 10);
}

} // namespace
