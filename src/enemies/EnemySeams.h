#pragma once
// What the enemies ask of subsystems that come later: the shop's items. Each
// is empty until its owner fills it in at start-up; an empty one answers the default named
// beside it.
#include "core/Types.h"
#include <functional>

class Enemy;

struct EnemySeams {
    // Whether the shop item exists, is purchased and is not locked; empty: false.
    std::function<bool(int itemId)> itemActive;
};

// The process-wide set.
EnemySeams& enemySeams();
