#pragma once
// Turns an enemy name into a live enemy of the class its definition names. Wave groups and
// the saved-battle loader create enemies only through newEnemy.
#include "data/Xml.h"
#include "enemies/EnemyKinds.h"
#include <string>

class Enemy;

namespace EnemyFactory {

// Kind number 0 … 12 for a kind name in any case, else -1.
int str2type(const std::string& name);

// The definition element of that name under the enemies document's root; null when absent.
XmlNode findDefinition(const std::string& name);
// The class named by the definition's "factory" attribute (exact match).
EnemyClass classOf(XmlNode def);
// The kind named by the definition's "type" attribute, or -1.
int kindOf(XmlNode def);

// Looks the name up and builds it with its class's newFromXml, marked active; the result is
// autoreleased, so the caller retains it. Null (with a log line) when the name has no
// definition, the definition names no known class or no kind, or the class refuses it (a
// definition without the pictures its class needs).
Enemy* newEnemy(const std::string& name);

// A saved enemy (the "Obj" element of a saved battle) made again by its "name" and restored
// from the element; null for a name without a definition and for a corpse, which is not
// brought back.
Enemy* restoreEnemy(XmlNode obj);

} // namespace EnemyFactory
