#pragma once
// What every projectile shares: the shooter's damage, tower type and effects, an owner and a
// target, the explosion picture and sound, and the saved name it is recreated from.
#include "battle/GameObj.h"
#include "enemies/DamageOverTime.h"
#include "towers/BulletInfo.h"
#include <string>
#include <vector>

class Enemy;
class SfxRndPlay;
class Tower;

// activeDot: whom the effects reach.
enum BulletDotMode : int { DotToNone = 0, DotToFirstHit = 1, DotToEveryHit = 2 };

class BaseBullet : public GameObj {
public:
    static constexpr int kBulletZ = 512;

    ~BaseBullet() override;
    // The common object elements, the name, the effects, the explosion picture and sound.
    bool initWithXml(XmlNode def) override;

    int objType() const override { return KindProjectile; }
    // Off the field: the shooter and the target are let go (a tower may keep its shot).
    void onExit() override;
    void setDamage(float d) override { damage_ = d; }
    virtual GameObj* getOwner() const { return owner_.get(); }
    virtual void setOwner(GameObj* o) { owner_ = o; }
    virtual int bulletType() const { return BulletKindNone; }
    // The tower's damage, type and a copy of its current effects.
    virtual void fire(Tower* tower, Enemy* enemy);
    // A shot of the hero: no tower type; damage scaled by the enemy's group and the difficulty.
    virtual void heroFire(GameObj* hero, Enemy* enemy, float heroDamage);
    // The explosion picture at the point, one z above the projectile, and its sound.
    virtual void explosion(const eng::Vec2& at);

    // The enemy takes d; a kill sends event 100 with bulletType(). Nothing for a missing or
    // dead enemy.
    void setDamage(Enemy* enemy, float d);
    // The effects reach the enemy as activeDot allows.
    void setTargetDoT(Enemy* enemy);

    void setTarget(Enemy* e);
    Enemy* getTarget() const { return target_.get(); }
    float getDamage() const { return damage_; }
    int getTowerType() const { return towerType_; }
    void setTowerType(int t) { towerType_ = t; }
    const std::vector<eng::RefPtr<DamageOverTime>>& getDoT() const { return dots_; }
    int getActiveDot() const { return activeDot_; }
    void setActiveDot(int a) { activeDot_ = a; }
    const std::string& name() const { return name_; }
    XmlNode definition() const { return def_; }

    // name, damage and activeDot (0, 1 or 2) before the common fields.
    bool serialize(XmlNode elem) override;
    bool deserialize(XmlNode elem) override;
    std::vector<GameObj*> savedTargets() const override;
    void restoreTargets(const std::vector<GameObj*>& targets) override;
    GameObj* savedOwner() const override { return owner_.get(); }
    void restoreOwner(GameObj* owner) override { owner_ = owner; }

protected:
    BaseBullet() = default;
    // An enemy alive, active and not resistant to this shot.
    bool canHit(Enemy* e) const;

    std::string name_;
    XmlNode def_ = nullptr;
    float damage_ = 0;
    int towerType_ = -1;
    eng::RefPtr<GameObj> owner_;
    eng::RefPtr<Enemy> target_;
    std::vector<eng::RefPtr<DamageOverTime>> dots_;
    int activeDot_ = DotToFirstHit;
    XmlNode explElem_ = nullptr;
    eng::RefPtr<SfxRndPlay> explSfx_;
};

// A saved activeDot: a number, or a bool of older saves (true = 1).
int readActiveDot(XmlNode e, int def);
