#pragma once
// Game time: the one place that combines the pause state with the game-speed factor. The
// battle ticks, the game's own timed actions and the game-time particles all take their
// step from here, so pausing or speeding the game reaches all of them alike.
class GameClock {
public:
    static GameClock& getInstance();

    // The pause counter's state (base/GamePause.h).
    bool isPaused() const;
    // The factor of the current game speed; the battle rules set it.
    float speed() const { return speed_; }
    void setSpeed(float factor) { speed_ = factor; }

    // dt times the speed factor, whatever the pause state.
    float scaled(float dt) const { return dt * speed_; }
    // Battle time for a frame of dt seconds: 0 while paused, else dt clamped to [0.001, 1]
    // (NaN counts as too short) times the speed factor.
    float step(float dt) const;

private:
    GameClock() = default;
    float speed_ = 1.f;
};
