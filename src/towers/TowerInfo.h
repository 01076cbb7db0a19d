#pragma once
// One level of a tower: its numbers (TowerInfo) and, with them, the effects it leaves on the
// enemies it hits, the shop item it waits for and the element holding its pictures.
#include "core/Ref.h"
#include "data/Xml.h"
#include "enemies/DamageOverTime.h"
#include <string>
#include <vector>

struct TowerInfo {
    float range = 64;  // targeting radius, world units
    float speed = 500; // kept with the level
    float damage = 10; // handed to the projectile
    int targets = 1;   // kept with the level
    std::string bullet;
    float reload = 2; // seconds from the end of one shot to readiness for the next
    double price = 0; // money; level 0: the build cost
    int gearPrice = 0;

    // The level's elements; defaults for what is missing.
    static TowerInfo fromXml(XmlNode update);
};

class TowerUpgradeInfo : public eng::Ref {
public:
    // An "Update" element; the "DoT" children become effect templates.
    explicit TowerUpgradeInfo(XmlNode update);

    const TowerInfo& info() const { return info_; }
    const std::vector<eng::RefPtr<DamageOverTime>>& dots() const { return dots_; }
    // The shop item that must be bought before this level is offered; -1: none.
    int itemID() const { return itemID_; }
    XmlNode elem() const { return elem_; }

private:
    TowerInfo info_;
    std::vector<eng::RefPtr<DamageOverTime>> dots_;
    int itemID_ = -1;
    XmlNode elem_ = nullptr;
};
