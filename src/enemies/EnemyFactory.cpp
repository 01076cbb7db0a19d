/*
 * Builds an enemy from its name: the definition is found, its class and kind are checked, and the
 * element goes to the newFromXml of the matching class. A saved enemy takes the same path first
 * and then has its saved state laid over the fresh object. Failure at any step comes back as null.
 */
#include "enemies/EnemyFactory.h"
#include "base/CALog.h"
#include "enemies/EnemySheep.h"
#include "enemies/EnemySpawner.h"
#include "enemies/EnemyUndead.h"
#include "enemies/SoldierEnemy.h"
#include "data/XmlDB.h"

namespace EnemyFactory {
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

Enemy* newEnemy(const std::string& name) {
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
    // Checked before anything is built, so a bad kind is logged together with its text.
    if (kindOf(def) < 0) {
        CALog("EnemyFactory: '%s' has unknown type '%s'", name.c_str(), xml_attr_str(def, "type").c_str());
        return nullptr;
    }
    Enemy* enemy = nullptr;
    switch (cls) {
    case EnemyClass::Soldier:
        enemy = SoldierEnemy::newFromXml(def);
        break;
    case EnemyClass::Undead:
        enemy = EnemyUndead::newFromXml(def);
        break;
    case EnemyClass::Spawner:
        enemy = EnemySpawner::newFromXml(def);
        break;
    case EnemyClass::Sheep:
        enemy = EnemySheep::newFromXml(def);
        break;
    case EnemyClass::Unknown:
        break;
    }
    // newFromXml may refuse the definition, so null passes through without being activated.
    if (enemy) enemy->activate();
    return enemy;
}

Enemy* restoreEnemy(XmlNode obj) {
    Enemy* e = newEnemy(xml_attr_str(obj, "name"));
    if (!e) return nullptr;
    // Holds a reference while the saved state is read; it is dropped on return, leaving the caller
    // an autoreleased enemy.
    eng::RefPtr<Enemy> keep(e);
    // The order matters: death is tested after deserialize, because a fresh enemy knows nothing of
    // the saved state.
    if (!e->deserialize(obj) || e->isDead() || e->isNeedDel()) return nullptr;
    return e;
}

} // namespace EnemyFactory
