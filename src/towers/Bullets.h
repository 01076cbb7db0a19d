#pragma once
// The flying projectiles: the arrow (straight to a point), the blade strike (an arrow of the
// blade tower), the bomb (an arc with splash damage), the missile (homing) and the flame (a
// particle stream burning whatever it touches). Lightning is in Lightning.h.
#include "towers/BaseBullet.h"

class AnimationSprite;
class GQuadParticleSystem;

class Arrow : public BaseBullet {
public:
    static Arrow* newFromXml(XmlNode def);
    bool initWithXml(XmlNode def) override;
    void update(float dt) override;
    int bulletType() const override { return BulletKindArrow; }
    // Aims at the enemy's aim point as it is now.
    void fire(Tower* tower, Enemy* enemy) override;
    void heroFire(GameObj* hero, Enemy* enemy, float heroDamage) override;
    bool serialize(XmlNode elem) override;
    bool deserialize(XmlNode elem) override;

    eng::Vec2 getFinish() const { return finish_; }
    const BulletArrayInfo* record() const { return info_; }

protected:
    void aimAt(Enemy* enemy);

    const BulletArrayInfo* info_ = nullptr; // kept by the record manager
    AnimationSprite* picture_ = nullptr;    // a child
    eng::Vec2 finish_;
};

class BulletBlade : public Arrow {
public:
    static BulletBlade* newFromXml(XmlNode def);
    int bulletType() const override { return BulletKindBlade; }
};

class Bomb : public BaseBullet {
public:
    static Bomb* newFromXml(XmlNode def);
    bool initWithXml(XmlNode def) override;
    void update(float dt) override;
    int bulletType() const override { return BulletKindBomb; }
    // A curve from here to the enemy's position, raised by 0.3 of its length.
    void fire(Tower* tower, Enemy* enemy) override;
    // start, the flight and the state before the common fields; a save without the flight
    // bursts where the bomb is.
    bool serialize(XmlNode elem) override;
    bool deserialize(XmlNode elem) override;

    // The flight curve at t in 0 … 1.
    eng::Vec2 pointAt(float t) const;
    int getBombState() const { return state_; }
    eng::Vec2 getStart() const { return start_; }
    eng::Vec2 getFlight() const { return flight_; }
    // The burst at the bomb's position: every enemy within the range, distance 0 included,
    // nearest first; the full damage at the centre down to the edge's share.
    void burst();
    // The damage at a distance from the centre.
    static float burstDamage(float damage, float minDamagePercent, float range, float distance);
    const BulletBombInfo* record() const { return info_; }

protected:
    const BulletBombInfo* info_ = nullptr;
    AnimationSprite* picture_ = nullptr;
    eng::Vec2 start_, flight_;
    int state_ = 0; // 0 flying, 1 burst
    bool burstHere_ = false;
};

class Missile : public BaseBullet {
public:
    static Missile* newFromXml(XmlNode def);
    ~Missile() override;
    bool initWithXml(XmlNode def) override;
    void update(float dt) override;
    // Explodes, stops the trail, drops the picture; deleted once the trail is empty.
    void kill() override;
    int bulletType() const override { return BulletKindMissile; }
    // Points along the shooter's turret.
    void fire(Tower* tower, Enemy* enemy) override;
    bool serialize(XmlNode elem) override;

    const BulletMissileInfo* record() const { return info_; }
    GQuadParticleSystem* trail() const { return trail_; }

protected:
    // The nearest enemy within range that is not resistant to the shot; null when none.
    Enemy* nearestTarget() const;

    const BulletMissileInfo* info_ = nullptr;
    AnimationSprite* picture_ = nullptr;
    GQuadParticleSystem* trail_ = nullptr; // a child
};

class BulletFire : public BaseBullet {
public:
    static BulletFire* newFromXml(XmlNode def);
    bool initWithXml(XmlNode def) override;
    void update(float dt) override;
    // Stops the stream; deleted once its particles are gone.
    void kill() override;
    void transformPolygon() override;
    int bulletType() const override { return BulletKindFire; }
    // Along the turret; its effects reach every enemy it burns.
    void fire(Tower* tower, Enemy* enemy) override;
    // Flames are not saved.
    bool serialize(XmlNode elem) override;

    GQuadParticleSystem* stream() const { return stream_; }
    // The stream's emission angle, counter-clockwise degrees.
    float emissionAngle() const;

protected:
    void follow();
    GQuadParticleSystem* stream_ = nullptr; // a child
};
