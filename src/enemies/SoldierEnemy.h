#pragma once
// The walking (or flying) enemy: follows its traveler's path cell by cell on battle time,
// turns towards each next cell, keeps its drawing order by cell, and costs the castle lives
// when it walks off the end of its road. The hero and the other enemy classes build on it.
#include "enemies/Enemy.h"

class SoldierEnemy : public GraphEnemy {
public:
    static SoldierEnemy* newFromXml(XmlNode def);

    // A dead or removed enemy never reaches the goal; a long step walks leg by leg.
    void update(float dt) override;
    // The death, then the Die picture once and the corpse; at once deleted without one.
    void kill() override;
    void buildPath() override;

    // Walks d world points along the path, cell by cell, within one call.
    void move(float d);
};
