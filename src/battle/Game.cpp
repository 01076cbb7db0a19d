#include "battle/Game.h"
#include "app/GamePause.h"
#include <algorithm>

Game& Game::getInstance() {
    static Game game;
    return game;
}

Game::Game() = default;

void Game::setGameSpeed(int s) {
    if (s < SpeedSlow || s > SpeedFast)
        return;
    speed_ = s;
}

float Game::getGameSpeedVal() const { return speedFactors_[speed_]; }

float Game::gameDt(float dt) {
    if (IsGamePaused())
        return 0.f;
    if (!(dt >= 0.001f)) // NaN clamps low as well
        dt = 0.001f;
    dt = std::min(dt, 1.f);
    return dt * getInstance().getGameSpeedVal();
}
