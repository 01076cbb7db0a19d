#pragma once
// Turns an enemy name into a live enemy of the class its definition names. Wave groups and
// the saved-battle loader create enemies only through newEnemy.
#include "data/Xml.h"
#include "enemies/EnemyKinds.h"
#include <functional>
#include <string>

class GameObj;

namespace EnemyFactory {

// Kind number 0 … 12 for a kind name in any case, else -1.
int str2type(const std::string& name);

// The definition element of that name under the enemies document's root; null when absent.
XmlNode findDefinition(const std::string& name);
// The class named by the definition's "factory" attribute (exact match).
EnemyClass classOf(XmlNode def);
// The kind named by the definition's "type" attribute, or -1.
int kindOf(XmlNode def);

// The seam the enemy classes fill: each registers its newFromXml, which builds an
// autoreleased enemy from a definition element (null when it cannot). Until a class has one,
// newEnemy makes no enemy of that class. An empty function removes the class's entry.
using ClassMaker = std::function<GameObj*(XmlNode def)>;
void registerClass(EnemyClass cls, ClassMaker maker);
bool hasClass(EnemyClass cls);
// Removes every registration (tests).
void clearClasses();

// Looks the name up and builds it with its class's maker, marked active; the result is
// autoreleased, so the caller retains it. Null (with a log line for content errors) when the
// name has no definition, the definition names no known class or no kind, or the class is not
// registered or fails.
GameObj* newEnemy(const std::string& name);

} // namespace EnemyFactory
