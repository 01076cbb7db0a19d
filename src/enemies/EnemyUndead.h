#pragma once
// A walker that falls instead of dying, rests under its headstone and rises again at full
// health, as often as its definition allows; then it dies for good.
#include "enemies/SoldierEnemy.h"

class Sprite;

class EnemyUndead : public SoldierEnemy {
public:
    static constexpr float kRestInterval = 1.f / 30;
    static EnemyUndead* newFromXml(XmlNode def);
    bool initWithXml(XmlNode def) override;
    // A restored resting undead lies again (last frame of its fall) and waits out the rest
    // of its time; any other keeps the health it had.
    void onEnter() override;
    // Falls while it has rises left (no payout, event or gem); else the walker's death.
    void kill() override;
    bool serialize(XmlNode elem) override;
    bool deserialize(XmlNode elem) override;

    // The fall is over: lies at the corpse layer under its headstone and counts its rest.
    void restActivate();
    // Rest time on the battle clock.
    void rest(float dt);
    void resurrect();
    // Up again: full health, active, running.
    void run();

    int resurrectCount() const { return resurrectCount_; }
    float restTime() const { return restTime_; }
    float restElapsed() const { return restElapsed_; }
    bool restActive() const { return restActive_; }
    Sprite* headstone() const { return headstone_; }

protected:
    std::vector<int> requiredStates() const override;

private:
    int resurrectCount_ = 1;
    float restTime_ = 2, restElapsed_ = 0;
    bool restActive_ = false;
    bool restStarted_ = false;    // the rest timer runs
    Sprite* headstone_ = nullptr; // a child, shown while it rests
};
