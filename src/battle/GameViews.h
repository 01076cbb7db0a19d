#pragma once
// What the game state reads of the battle objects built on top of it. The world, the enemies
// and the level implement these; the rules then work on them without knowing their classes.
#include "core/Types.h"
#include <cstddef>
#include <vector>

// An enemy as the target searches and the path rebuild see it. Distinct names, so that an
// enemy class deriving from the game-object base keeps that base's own accessors.
class ITargetEnemy {
public:
    virtual ~ITargetEnemy() = default;
    // Position in the world layer's coordinates.
    virtual eng::Vec2 targetPosition() const = 0;
    virtual bool targetActive() const = 0;
    virtual bool targetDead() const = 0;
    virtual bool targetNeedDel() const = 0;
    // The field changed: lay the path again (all = every road, not only the blocked ones).
    virtual void targetRebuildPath(bool all) = 0;
};

// The battle world: its enemy list, in the order the enemies were added.
class IBattleWorld {
public:
    virtual ~IBattleWorld() = default;
    virtual size_t enemyCount() const = 0;
    virtual ITargetEnemy* enemyAt(size_t i) const = 0;
    // The enemies that may lie within radius of center, in list order (a superset: the caller
    // applies its own test); false when the world keeps no such lookup and the whole list is
    // to be walked.
    virtual bool enemiesAround(const eng::Vec2& center, float radius, std::vector<ITargetEnemy*>& out) const {
        (void)center;
        (void)radius;
        (void)out;
        return false;
    }
};

// The level's number of waves, for the wave read-out.
class ILevelWaveCount {
public:
    virtual ~ILevelWaveCount() = default;
    virtual int waveCount() const = 0;
};

// The level being played, as far as the game info drives it.
class ILevelState {
public:
    virtual ~ILevelState() = default;
    // The wave number of the level's wave manager (0-based).
    virtual int waveNum() const = 0;
    // Sets the wave state the battle loop reacts to (3 = lost).
    virtual void setState(int state) = 0;
};
