#pragma once
// The names the enemies document uses for kinds, classes and tower types.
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

// Tower types as resistances name them. The tower kinds will own this list once they
// exist; it lives here until then so the enemies can read "Resistant".
enum tower_t : int {
    TowerNone = -1,
    TowerLigth = 0,
    TowerHeavy = 1,
    TowerIce = 2,
    TowerMegalighting = 3,
    TowerPoison = 4,
    TowerBigboom = 5,
    TowerBlade = 6,
    TowerTypeCount = 7
};

// The class a definition's "factory" attribute picks.
enum class EnemyClass { Unknown, Soldier, Undead, Spawner, Sheep };

// Kind number for a kind name in any case; -1 for anything else.
int enemyKindFromName(const std::string& name);
// The lower-case name of a kind; null outside 0 … 12.
const char* enemyKindName(int kind);
// Tower type for a name in any case; TowerNone for anything else.
tower_t towerTypeFromName(const std::string& name);
// The name of a tower type; null outside 0 … 6.
const char* towerTypeName(int type);
// Class for a "factory" value, matched exactly; Unknown for anything else.
EnemyClass enemyClassFromName(const std::string& name);
// The "factory" value of a class; null for Unknown.
const char* enemyClassName(EnemyClass cls);
