/*
 * Translates kinds and classes between names and numbers. Kinds go through one table in both
 * directions, while classes use explicit comparisons and a switch. Kind names are matched in any
 * case, class names exactly.
 */
#include "enemies/EnemyKinds.h"
#include <cctype>
#include <cstring>

namespace {
// The index is the EnemyKind value, so entries must stay in enum order: index 6 is "sheep",
// EnemySheepKind. "Ogre" is lowered to "ogre" and found at 2.
const char* const kKindNames[EnemyKindCount] = {"skelet", "spider", "ogre",    "ghost", "gargoyle",
                                                "tank",   "sheep",  "demon",   "zapp",  "iceman",
                                                "rat",    "skull",  "electron"};

std::string lower(const std::string& s) {
    std::string r(s);
    // The cast matters because tolower is undefined for negative values other than EOF, which a
    // plain char may hold.
    for (char& c : r)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return r;
}
} // namespace

int enemyKindFromName(const std::string& name) {
    std::string l = lower(name);
    for (int i = 0; i < EnemyKindCount; ++i)
        if (l == kKindNames[i]) return i;
    return EnemyKindNone;
}

const char* enemyKindName(int kind) {
    return kind >= 0 && kind < EnemyKindCount ? kKindNames[kind] : nullptr;
}

EnemyClass enemyClassFromName(const std::string& name) {
    if (name == "soldier") return EnemyClass::Soldier;
    if (name == "undead") return EnemyClass::Undead;
    if (name == "spawner") return EnemyClass::Spawner;
    if (name == "sheep") return EnemyClass::Sheep;
    return EnemyClass::Unknown;
}

const char* enemyClassName(EnemyClass cls) {
    switch (cls) {
    case EnemyClass::Soldier:
        return "soldier";
    case EnemyClass::Undead:
        return "undead";
    case EnemyClass::Spawner:
        return "spawner";
    case EnemyClass::Sheep:
        return "sheep";
    case EnemyClass::Unknown:
        break;
    }
    return nullptr;
}
