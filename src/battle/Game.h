#pragma once
// The process-wide battle state: tuning, mode, difficulty, speed and the game clock.
#include "battle/GameTypes.h"

class Game {
public:
    static Game& getInstance();

    int getGameSpeed() const { return speed_; }
    void setGameSpeed(int s);
    // The factor of the current speed (0.5, 1, 2 by default).
    float getGameSpeedVal() const;

    // Battle time for a frame of dt seconds: dt clamped to [0.001, 1], times the speed
    // factor; 0 while the game is paused.
    static float gameDt(float dt);

private:
    Game();
    float speedFactors_[3] = {0.5f, 1.f, 2.f};
    int speed_ = SpeedNormal;
};
