#pragma once
// A walker that pays a bonus on top of its cash once the shop's bonus item is bought.
#include "enemies/SoldierEnemy.h"

class EnemySheep : public SoldierEnemy {
public:
    static EnemySheep* newFromXml(XmlNode def);
    bool initWithXml(XmlNode def) override;
    // The bonus (cash / 100 × cashMod) when the item is active, then the walker's death.
    void kill() override;

    int itemId() const { return itemId_; }
    float cashMod() const { return cashMod_; }

private:
    int itemId_ = -1;
    float cashMod_ = 0;
};
