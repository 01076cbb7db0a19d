#pragma once
// A tower on the battle field: it looks for an enemy within its range, turns its turret to it,
// fires the projectile its level names, waits out its reload and repeats. Its levels fix its
// numbers, effects, pictures and prices; the player upgrades it level by level, and two
// abilities raise it to its top level for a while or make it fire harder and faster.
#include "battle/GameObj.h"
#include "enemies/Enemy.h"
#include "gui/AnimSprites.h"
#include "towers/TowerInfo.h"
#include <string>
#include <vector>

class BaseBullet;
class SfxRndPlay;

enum _TurretState : int { TurretReady = 0, TurretFiring = 1, TurretReloading = 2 };

// What a bloodlust ability hands each tower in its circle.
struct BloodlustSpec {
    float time = 0;             // seconds the effect lasts
    float reloadMultiplier = 1; // of the reload time
    float damageMultiplier = 1;
    eng::Color3B color{255, 255, 255};
    float animationTime = 0; // each way of the repeated tint
    // "Parametars" of the abilities document's bloodlust element.
    static BloodlustSpec fromXml(XmlNode ability);
};

// A turret's picture: its frames show the turret at evenly spaced angles, clockwise from east.
class TurretSpr : public AnimationSprite {
public:
    static TurretSpr* newFromXml(XmlNode elem);
    // False without frames; otherwise shows the frame for the angle (unless shown) and true.
    bool setFrameFromAngle(float angle);
    // The frame an angle selects among n: floor(clampAngle(angle) / (360 / n)).
    static unsigned frameForAngle(float angle, unsigned n);
};

class Tower : public GameObj {
public:
    static constexpr int kBulletZ = 512;
    static constexpr int kPulseTag = 89;
    static constexpr int kTintTag = 88;
    static constexpr float kSearchDelay = 0.5f;
    static constexpr int kLayer = 5;

    ~Tower() override;

    // Name, fire delay, all levels and the fire sound, then level 0.
    bool initWithXml(XmlNode def) override;

    int objType() const override { return KindTower; }
    void update(float dt) override;
    // Registers with the field once.
    void activate() override;
    // Leaves the field and the world: the way selling takes it out.
    void kill() override;
    bool serialize(XmlNode elem) override;
    bool deserialize(XmlNode elem) override;
    std::vector<GameObj*> savedTargets() const override { return {target_.get()}; }
    void restoreTargets(const std::vector<GameObj*>& targets) override;

    // --- the operations kinds refine ---------------------------------------------------
    virtual void applayGraphFromXml(XmlNode update);
    virtual float getRotTurret() const { return turretRotation_; }
    virtual void applyRotTurret() {}
    virtual void fire(Enemy* enemy);
    virtual void applyState() {}
    virtual eng::Vec2 getBulletStartPos() const;
    virtual bool targetIsAlive() const;
    virtual int towerType() const { return -1; }
    // Sets the target to the nearest enemy in range that is not resistant and is suitable;
    // none found leaves no target.
    virtual void searchTarget();
    virtual bool suitableTarget(Enemy* enemy) { return enemy != nullptr; }
    virtual std::string getCurPowerInStr() const;
    virtual std::string getNextPowerInStr() const;
    virtual void aiFire() {}
    virtual void aiReload();
    virtual void aiWait();
    virtual void aiResetTarget() {}
    virtual bool aiAiming(float t);

    // --- levels ------------------------------------------------------------------------
    const std::string& name() const { return name_; }
    XmlNode definition() const { return def_; }
    const std::vector<eng::RefPtr<TowerUpgradeInfo>>& upgrades() const { return upgrades_; }
    int levelCount() const { return int(upgrades_.size()); }
    int getUpgradeIndex() const { return upgradeIndex_; }
    const TowerInfo& info() const { return info_; }
    const std::vector<eng::RefPtr<DamageOverTime>>& dots() const { return dots_; }
    // The current level's records again: numbers, a fresh copy of its effects, its pictures.
    void applyUpgrade();
    void upgradeTower();
    bool isCanUpgrade() const { return upgradeIndex_ + 1 < levelCount(); }
    const TowerInfo* getNextInfo() const;
    const TowerUpgradeInfo* getNextUpgradeInfo() const;
    const TowerUpgradeInfo* getUpgradeInfo(int level) const;

    float damage() const { return info_.damage * damageMultiplier_; }
    float reloadTime() const { return info_.reload * reloadMultiplier_; }
    float getPowerInUpgrade(int level) const;
    float getCurPower() const { return getPowerInUpgrade(upgradeIndex_); }
    float getNextPower() const { return isCanUpgrade() ? getPowerInUpgrade(upgradeIndex_ + 1) : 0; }
    float getPower() const;
    // The levels bought: 0 … the own level, also while a boost shows the top one.
    int boughtLevel() const { return towerUpTime_ >= 0 ? towerUpLevel_ : upgradeIndex_; }
    // The whole part of the bought levels' prices / 100 × the sell percentage.
    int sellValue(double sellPercent) const;
    int sellValue() const;

    // --- state ---------------------------------------------------------------------------
    void setRotTurret(float r);
    void setState(int s);
    int getState() const { return state_; }
    void setTurretState(int s);
    int getTurretState() const { return turretState_; }
    void setNewTarget(Enemy* e) { target_ = e; }
    Enemy* getTarget() const { return target_.get(); }
    eng::Vec2 getMuzzleOffset() const { return muzzleOffset_; }
    float getFireStateDelay() const { return fireStateDelay_; }
    float getSearchDelay() const { return searchDelay_; }
    float getCarry() const { return carry_; }
    AnimationSprite* idleSprite() const { return idle_; }
    AnimationSprite* fireSprite() const { return fireSpr_; }
    // Adds the tower's effects to the enemy.
    void setTargetDoT(Enemy* enemy);
    // z relative to the tower layer plus the field cell under the tower, or absolute.
    static void setZ(Tower* tower, int z, bool absolute);
    // The shots fired, for the kinds that keep count of what they fired.
    int shotsFired() const { return shots_; }

    // --- abilities -----------------------------------------------------------------------
    void useAbilityTowerUp(float time, float scale, float scaleTime);
    void updateAbilityTowerUp(float t);
    void useAbilityBloodlust(const BloodlustSpec& b);
    void updateAbilityBloodlust(float t);
    int getTowerUpLevel() const { return towerUpLevel_; }
    float getTowerUpTime() const { return towerUpTime_; }
    float getBloodlustTime() const { return bloodlustTime_; }
    float getReloadMultiplier() const { return reloadMultiplier_; }
    float getDamageMultiplier() const { return damageMultiplier_; }

protected:
    Tower() = default;
    // The projectile of the current level, placed and fired at the enemy; null when the level
    // names none or the name is unknown (logged). Added to the world.
    BaseBullet* makeShot(Enemy* enemy);
    // Time left over from this step, carried into the next; never more than one reload.
    void addCarry(float surplus);
    static std::string formatPower(const char* format, float v);

    std::string name_ = "Unknown";
    XmlNode def_ = nullptr;
    std::vector<eng::RefPtr<TowerUpgradeInfo>> upgrades_;
    int upgradeIndex_ = 0;
    TowerInfo info_;
    std::vector<eng::RefPtr<DamageOverTime>> dots_;
    eng::RefPtr<SfxRndPlay> fireSfx_;
    float fireStateDelay_ = 0.1f;
    eng::Vec2 muzzleOffset_;
    float turretRotation_ = 0;
    int state_ = 0;
    int turretState_ = TurretReady;
    eng::RefPtr<Enemy> target_;
    float searchDelay_ = 0;
    float carry_ = 0;
    AnimationSprite* idle_ = nullptr; // children
    AnimationSprite* fireSpr_ = nullptr;
    int towerUpLevel_ = 0;
    float towerUpTime_ = -1;
    float bloodlustTime_ = 0;
    float reloadMultiplier_ = 1;
    float damageMultiplier_ = 1;
    bool onField_ = false;
    int shots_ = 0;
};
