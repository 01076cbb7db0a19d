#pragma once
// What the enemies ask of subsystems that come later: the gem drop and the shop's items. Each
// is empty until its owner fills it in at start-up; an empty one answers the default named
// beside it.
#include "core/Types.h"
#include <functional>

class Enemy;

struct EnemySeams {
    // A killed enemy whose drop draw succeeded leaves a gem at its position. The gem drops
    // (with the profile) fill this; empty: no gem.
    std::function<void(Enemy* enemy, eng::Vec2 at)> dropGem;
    // Whether the shop item exists, is purchased and is not locked; empty: false.
    std::function<bool(int itemId)> itemActive;
};

// The process-wide set.
EnemySeams& enemySeams();
