/*
 * Translates between kind numbers and their names through one table indexed by tower_t, so a new
 * kind needs its name at the matching position.
 */
#include "towers/TowerKinds.h"
#include <cctype>

namespace {
const char* const kTowerNames[TowerTypeCount] = {"ligth",  "heavy",   "ice",  "megalighting",
                                                 "poison", "bigboom", "blade"};
} // namespace

tower_t towerTypeFromName(const std::string& name) {
    std::string l(name);
    // The unsigned char cast matters: tolower is undefined for negative char values.
    for (char& c : l)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (int i = 0; i < TowerTypeCount; ++i)
        if (l == kTowerNames[i]) return tower_t(i);
    return TowerNone;
}

const char* towerTypeName(int type) {
    return type >= 0 && type < TowerTypeCount ? kTowerNames[type] : nullptr;
}

TowerKindSet towerTypesFromList(const std::string& text) {
    TowerKindSet kinds;
    // "ice  blade" yields "ice", an empty word and "blade", setting bits 2 and 6. Moving start
    // past end finishes the loop after the last word.
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        tower_t t = towerTypeFromName(text.substr(start, end - start));
        if (t != TowerNone) kinds.set(size_t(t));
        start = end + 1;
    }
    return kinds;
}
