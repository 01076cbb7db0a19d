#pragma once
// Towers by kind: names (any case) to kind numbers, kinds to their classes and definition
// elements of the towers document.
#include "data/Xml.h"
#include <string>

class Tower;

namespace TowerFactory {
// 0 … 6 for "ligth", "heavy", "ice", "megalighting", "poison", "bigboom", "blade" in any case;
// -1 for anything else.
int nameToType(const std::string& name);
// The definition element's name of a kind; null outside 0 … 6.
const char* definitionName(int type);
// A new tower of the kind at level 0, inactive and autoreleased; null (logged) for a number
// outside 0 … 6 or a kind the document does not define. Every placement check looks again
// afterwards, since a tower made is a tower about to be placed.
Tower* newTower(int type);
// A saved tower: the kind of its "tower" attribute, restored from the element and left
// inactive for the loader; null (logged) when the kind is unknown.
Tower* restoreTower(XmlNode obj);
} // namespace TowerFactory
