#pragma once
// The names the enemies document uses for kinds and classes.
#include "towers/TowerKinds.h" // the tower kinds resistances name
#include <string>

// Kind numbers of the "type" attribute; the payload of the enemy-killed event and the key of
// the kill achievements.
enum EnemyKind : int {
    EnemyKindNone = -1,
    EnemySkelet = 0,
    EnemySpider = 1,
    EnemyOgre = 2,
    EnemyGhost = 3,
    EnemyGargoyle = 4,
    EnemyTank = 5,
    EnemySheepKind = 6,
    EnemyDemon = 7,
    EnemyZapp = 8,
    EnemyIceman = 9,
    EnemyRat = 10,
    EnemySkull = 11,
    EnemyElectron = 12,
    EnemyKindCount = 13
};

// The class a definition's "factory" attribute picks.
enum class EnemyClass { Unknown, Soldier, Undead, Spawner, Sheep };

// Kind number for a kind name in any case; -1 for anything else.
int enemyKindFromName(const std::string& name);
// The lower-case name of a kind; null outside 0 … 12.
const char* enemyKindName(int kind);
// Class for a "factory" value, matched exactly; Unknown for anything else.
EnemyClass enemyClassFromName(const std::string& name);
// The "factory" value of a class; null for Unknown.
const char* enemyClassName(EnemyClass cls);
