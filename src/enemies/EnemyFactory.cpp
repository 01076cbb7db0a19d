#include "enemies/EnemyFactory.h"
#include "base/CALog.h"
#include "battle/GameObj.h"
#include "data/XmlDB.h"

namespace EnemyFactory {
namespace {
// Indexed by EnemyClass; slot 0 (Unknown) stays empty.
constexpr int kClassSlots = 5;

ClassMaker* makers() {
    static ClassMaker m[kClassSlots];
    return m;
}

int slotOf(EnemyClass cls) {
    int i = int(cls);
    return i > 0 && i < kClassSlots ? i : 0;
}
} // namespace

int str2type(const std::string& name) {
    return enemyKindFromName(name);
}

XmlNode findDefinition(const std::string& name) {
    if (name.empty()) return nullptr;
    return xml_child(XmlDB::getInstance()->getDoc(XmlDBEnemies), name.c_str());
}

EnemyClass classOf(XmlNode def) {
    return enemyClassFromName(xml_attr_str(def, "factory"));
}

int kindOf(XmlNode def) {
    return str2type(xml_attr_str(def, "type"));
}

void registerClass(EnemyClass cls, ClassMaker maker) {
    int i = slotOf(cls);
    if (i) makers()[i] = std::move(maker);
}

bool hasClass(EnemyClass cls) {
    int i = slotOf(cls);
    return i && bool(makers()[i]);
}

void clearClasses() {
    for (int i = 0; i < kClassSlots; ++i)
        makers()[i] = nullptr;
}

GameObj* newEnemy(const std::string& name) {
    XmlNode def = findDefinition(name);
    if (!def) {
        CALog("EnemyFactory: no enemy '%s'", name.c_str());
        return nullptr;
    }
    EnemyClass cls = classOf(def);
    if (cls == EnemyClass::Unknown) {
        CALog("EnemyFactory: '%s' has unknown factory '%s'", name.c_str(),
              xml_attr_str(def, "factory").c_str());
        return nullptr;
    }
    if (kindOf(def) < 0) {
        CALog("EnemyFactory: '%s' has unknown type '%s'", name.c_str(), xml_attr_str(def, "type").c_str());
        return nullptr;
    }
    const ClassMaker& make = makers()[slotOf(cls)];
    if (!make) {
        CALog("EnemyFactory: no class for factory '%s'", enemyClassName(cls));
        return nullptr;
    }
    GameObj* enemy = make(def);
    if (enemy) enemy->activate();
    return enemy;
}

} // namespace EnemyFactory
