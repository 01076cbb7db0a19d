/*
 * Turns frame time into battle time, which stands still during a pause.
 */
#include "base/GameClock.h"
#include "base/GamePause.h"
#include <algorithm>

GameClock& GameClock::getInstance() {
    static GameClock clock;
    return clock;
}

bool GameClock::isPaused() const {
    return IsGamePaused();
}

float GameClock::step(float dt) const {
    if (isPaused()) return 0.f;
    if (!(dt >= 0.001f)) dt = 0.001f; // NaN too
    // At speed 2 a frame of 3 s gives 2 s.
    dt = std::min(dt, 1.f);
    return scaled(dt);
}
