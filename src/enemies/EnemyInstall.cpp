/*
 * Connects the enemy classes to the rest of the battle through function hooks. Four creators go
 * into the factory, keyed by class, and two level seams are filled: one makes the wave manager,
 * the other rebuilds saved objects. A saved enemy is made from its name by the factory and then
 * overlaid with its saved state.
 */
#include "enemies/EnemyInstall.h"
#include "base/CALog.h"
#include "battle/LevelSeams.h"
#include "enemies/EnemyFactory.h"
#include "enemies/EnemySheep.h"
#include "enemies/EnemySpawner.h"
#include "enemies/EnemyUndead.h"
#include "enemies/SoldierEnemy.h"
#include "enemies/WaveMng.h"

namespace {
// A saved enemy made again by name and restored; a corpse is not brought back.
GameObj* restoreEnemy(XmlNode obj) {
    std::string name = xml_attr_str(obj, "name");
    auto* e = dynamic_cast<Enemy*>(EnemyFactory::newEnemy(name));
    if (!e) return nullptr;
    // The creators registered below return autoreleased enemies, so the caller must take its own
    // reference to a restored one before the pool drains.
    eng::RefPtr<Enemy> keep(e);
    if (!e->deserialize(obj) || e->isDead() || e->isNeedDel()) return nullptr;
    return e;
}
} // namespace

void installEnemies() {
    EnemyFactory::registerClass(EnemyClass::Soldier,
                                [](XmlNode d) -> GameObj* { return SoldierEnemy::newFromXml(d); });
    EnemyFactory::registerClass(EnemyClass::Sheep,
                                [](XmlNode d) -> GameObj* { return EnemySheep::newFromXml(d); });
    EnemyFactory::registerClass(EnemyClass::Undead,
                                [](XmlNode d) -> GameObj* { return EnemyUndead::newFromXml(d); });
    EnemyFactory::registerClass(EnemyClass::Spawner,
                                [](XmlNode d) -> GameObj* { return EnemySpawner::newFromXml(d); });
    LevelSeams& s = levelSeams();
    s.newWaveMng = [](XmlNode waves) -> LevelWaves* { return WaveMng::create(waves); };
    // Copied before the seam is replaced, so object types other than enemies still reach the
    // handler installed earlier.
    auto others = s.restoreObject;
    s.restoreObject = [others](int type, XmlNode obj) -> GameObj* {
        if (type == KindEnemy) return restoreEnemy(obj);
        return others ? others(type, obj) : nullptr;
    };
}
