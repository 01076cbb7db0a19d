#pragma once
// The seven tower kinds.
#include "towers/TowerKinds.h"
#include "towers/BaseBullet.h"
#include "towers/TowerViews.h"
#include <vector>

class Explosion;
class SfxStepPlay;

// Arrows from a turning turret.
class LigthTower : public RotateTower {
public:
    int towerType() const override { return TowerLigth; }
    // Holds its Fire picture for the fire delay, then reloads.
    void aiFire() override;
    void aiResetTarget() override { setNewTarget(nullptr); }
    // Does not turn while firing.
    bool aiAiming(float t) override;
};

// A cannon: a puff of smoke at the muzzle with every shot.
class HeavyTower : public LigthTower {
public:
    bool initWithXml(XmlNode def) override;
    int towerType() const override { return TowerHeavy; }
    void fire(Enemy* enemy) override;
    // Where the smoke of a shot appears.
    eng::Vec2 smokePosition() const;

protected:
    XmlNode smoke_ = nullptr;
    eng::Vec2 smokeOffset_;
};

// A frost stream it keeps while firing and puts out when the firing ends.
class IceTower : public RotateTower {
public:
    void onExit() override;
    int towerType() const override { return TowerIce; }
    void kill() override;
    void fire(Enemy* enemy) override;
    std::string getCurPowerInStr() const override;
    std::string getNextPowerInStr() const override;
    void aiFire() override;
    // Looks for a new target at once.
    void aiResetTarget() override { searchTarget(); }
    // Kills the projectile kept so far and keeps this one.
    void setBullet(BaseBullet* b);
    BaseBullet* getBullet() const { return bullet_.get(); }

protected:
    eng::RefPtr<BaseBullet> bullet_;
};

// Poison shots, each at an enemy that does not already carry an equal or stronger poison.
class PoisonTower : public RotateTower {
public:
    void update(float dt) override;
    void onExit() override;
    int towerType() const override { return TowerPoison; }
    void fire(Enemy* enemy) override;
    bool suitableTarget(Enemy* enemy) override;
    void aiFire() override;
    void aiResetTarget() override { setNewTarget(nullptr); }
    bool aiAiming(float t) override;
    BaseBullet* getBullet() const { return bullet_.get(); }

protected:
    eng::RefPtr<BaseBullet> bullet_;
};

// Lightning from a static coil; its shots are timed by its own reload alone.
class MegaLightingTower : public StaticTower {
public:
    void onExit() override;
    void update(float dt) override;
    float getRotTurret() const override { return 0; }
    void fire(Enemy* enemy) override;
    int towerType() const override { return TowerMegalighting; }
    void aiFire() override {}
    void aiReload() override;
    void aiWait() override;
    void aiResetTarget() override {}
    bool aiAiming(float t) override {
        (void)t;
        return true;
    }
    void play(TurretSpr* sprite, int state) override { playOnceOrLoop(sprite, state); }
    BaseBullet* getBullet() const { return bullet_.get(); }

protected:
    eng::RefPtr<BaseBullet> bullet_;
};

// Missiles from a static launcher, straight up from the muzzle.
class BigBoomTower : public StaticTower {
public:
    eng::Vec2 getBulletStartPos() const override { return getPosition() + muzzleOffset_; }
    int towerType() const override { return TowerBigboom; }
    void aiFire() override {}
    void aiReload() override;
    void aiResetTarget() override { setNewTarget(nullptr); }
    void play(TurretSpr* sprite, int state) override { playOnceOrLoop(sprite, state); }
};

// Spinning blades striking every enemy in range at once.
class TowerBlade : public StaticTower {
public:
    ~TowerBlade() override;
    bool initWithXml(XmlNode def) override;
    void kill() override;
    void onExit() override;
    bool targetIsAlive() const override { return !targets_.empty(); }
    int towerType() const override { return tower_t::TowerBlade; }
    void searchTarget() override;
    void aiFire() override;
    void aiWait() override;
    void aiResetTarget() override { setNewTarget(nullptr); }
    bool aiAiming(float t) override {
        (void)t;
        return true;
    }
    void play(TurretSpr* sprite, int state) override;
    const std::vector<eng::RefPtr<Enemy>>& targets() const { return targets_; }
    SfxStepPlay* spinSound() const { return spin_.get(); }
    // The main target, then every enemy the blades are striking.
    std::vector<GameObj*> savedTargets() const override;
    void restoreTargets(const std::vector<GameObj*>& targets) override;

protected:
    void stopSpin();
    std::vector<eng::RefPtr<Enemy>> targets_;
    eng::RefPtr<SfxStepPlay> spin_;
};
