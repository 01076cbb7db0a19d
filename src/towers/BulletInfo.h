#pragma once
// The numbers of one projectile definition, read once per definition element and shared by
// every projectile made from it.
#include "core/Ref.h"
#include "data/Xml.h"
#include <unordered_map>

// Projectile kinds: the "type" attribute, bulletType() and the payload of event 100.
enum bullet_info_t : int {
    BulletKindNone = -1,
    BulletKindArrow = 0,
    BulletKindBomb = 1,
    BulletKindLightning = 2,
    BulletKindMissile = 3,
    BulletKindFire = 4,
    BulletKindBlade = 5,
};
// "arrow", "bomb", "lightning", "missile", "fire", "blade"; BulletKindNone for anything else.
bullet_info_t bulletKindFromName(const std::string& type);

class BulletInfo : public eng::Ref {
public:
    explicit BulletInfo(XmlNode def) : damage(xml_txt_float(xml_child(def, "Damage"), 0)) {}
    float damage; // replaced when a shooter fires it
};

// Arrows and blade strikes.
class BulletArrayInfo : public BulletInfo {
public:
    explicit BulletArrayInfo(XmlNode def);
    float speed;
    // True: the shot always strikes its chosen target; false: the first enemy it touches.
    bool deception;
};

class BulletBombInfo : public BulletInfo {
public:
    explicit BulletBombInfo(XmlNode def);
    float speed;
    float range;     // splash radius
    float minDamage; // percent of the full damage at the splash's edge, 0 … 100
    bool orientate;
};

class BulletMissileInfo : public BulletInfo {
public:
    explicit BulletMissileInfo(XmlNode def);
    float range; // for a new target
    float lifetime;
    float speed;
    float maxRotation, speedRotation; // kept
    bool searchNewTarget;
};

class BulletLightningInfo : public BulletInfo {
public:
    explicit BulletLightningInfo(XmlNode def);
    float range; // around the target, for the next jump
    float lifetime;
    int reproductionCount;
    float reduceDamage;   // percent lost per jump, 0 … 100
    float waitSeparation; // seconds before the jump, at most the lifetime
    float fracLev, fracDec;
    float rebuildTime;
};

class BulletFireInfo : public BulletInfo {
public:
    using BulletInfo::BulletInfo;
};

class BulletInfoMng {
public:
    static BulletInfoMng& getInstance();
    // The record of the element for that kind, built on first use; null for an unknown kind.
    // Arrows and blade strikes share one format.
    BulletInfo* info(XmlNode def, bullet_info_t kind);
    size_t size() const { return cache_.size(); }
    void clear() { cache_.clear(); }

private:
    BulletInfoMng();
    std::unordered_map<XmlNode, eng::RefPtr<BulletInfo>> cache_;
};
