#pragma once
// What an enemy's traveler and the placement check need to know about the enemy. The enemy
// implements it and owns its traveler, so the traveler only points back at it (holding a
// reference would keep both alive for ever).
#include "core/Types.h"

class EnemyTraveler;

class ITravelerEnemy {
public:
    virtual ~ITravelerEnemy() = default;
    // Flying enemies keep the air path and are never blocked by towers.
    virtual bool flying() const = 0;
    // Where the enemy stands, in world points (the node's position).
    virtual eng::Vec2 travelerPosition() const = 0;
    // The traveler that walks the enemy's road; may be null.
    virtual EnemyTraveler* getWay() const = 0;
};
