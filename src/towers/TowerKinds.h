#pragma once
// The tower kinds: their numbers, the names the documents use for them (the content spells
// the first one "ligth"), and the word lists that name several. Levels read which kinds they
// allow from it, enemies their resistances; it includes nothing of the game, so any folder
// may read it.
#include <bitset>
#include <string>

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

using TowerKindSet = std::bitset<TowerTypeCount>;

// Tower kind for a name in any case; TowerNone for anything else.
tower_t towerTypeFromName(const std::string& name);
// The lower-case name of a kind; null outside 0 … 6.
const char* towerTypeName(int type);
// The kinds a list of names gives. Words are split at single blanks, so doubled blanks give
// empty words that match nothing; words that name no kind are skipped.
TowerKindSet towerTypesFromList(const std::string& text);
