#include "enemies/EnemyInstall.h"
#include "base/CALog.h"
#include "battle/BattleSeams.h"
#include "battle/LevelSeams.h"
#include "enemies/EnemyFactory.h"
#include "enemies/Enemy.h"
#include "enemies/SpawnPointers.h"
#include "enemies/WaveMng.h"

namespace {
// A saved enemy made again by name and restored; a corpse is not brought back.
GameObj* restoreEnemy(XmlNode obj) {
    std::string name = xml_attr_str(obj, "name");
    Enemy* e = EnemyFactory::newEnemy(name);
    if (!e) return nullptr;
    eng::RefPtr<Enemy> keep(e);
    if (!e->deserialize(obj) || e->isDead() || e->isNeedDel()) return nullptr;
    return e;
}
} // namespace

void installEnemies() {
    battleSeams().newSpawnPointers = []() -> eng::Node* { return SpawnPointers::create(); };
    LevelSeams& s = levelSeams();
    s.newWaveMng = [](XmlNode waves) -> LevelWaves* { return WaveMng::create(waves); };
    auto others = s.restoreObject;
    s.restoreObject = [others](int type, XmlNode obj) -> GameObj* {
        if (type == KindEnemy) return restoreEnemy(obj);
        return others ? others(type, obj) : nullptr;
    };
}
