// Game time from the one clock: the pause state, the speed factor and the frame clamp.
#include <gtest/gtest.h>
#include "base/GameClock.h"
#include "base/GamePause.h"
#include <cmath>
#include <limits>

TEST(GameClockStep, StepsClampScaleAndStandStillWhilePaused) {
    GameClock& c = GameClock::getInstance();
    struct Case {
        float speed, dt;
        bool paused;
        float step, scaled;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {1.f, 1.f / 60, false, 1.f / 60, 1.f / 60},
        {2.f, 0.5f, false, 1.f, 1.f},
        {0.5f, 3.f, false, 0.5f, 1.5f}, // a long frame counts as 1 s
        {2.f, 0.f, false, 0.002f, 0.f}, // at least 1 ms
        {1.f, -1.f, false, 0.001f, -1.f},
        {1.f, nan, false, 0.001f, nan},
        {2.f, 0.5f, true, 0.f, 1.f}, // paused: no battle time; the scale stays
    };
    for (const Case& k : cases) {
        c.setSpeed(k.speed);
        if (k.paused) GamePaused(nullptr);
        EXPECT_EQ(k.paused, c.isPaused());
        EXPECT_FLOAT_EQ(k.step, c.step(k.dt)) << k.speed << " " << k.dt;
        if (std::isnan(k.scaled))
            EXPECT_TRUE(std::isnan(c.scaled(k.dt)));
        else
            EXPECT_FLOAT_EQ(k.scaled, c.scaled(k.dt));
        GameResume(nullptr, true);
    }
    c.setSpeed(1.f);
}
