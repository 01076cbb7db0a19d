/*
 * Turns a kind number into a tower ready to place. The number selects a definition element in the
 * towers document, the art is loaded, and the matching class is created and initialised from that
 * element. Loading a saved tower takes the same path and then applies the saved state on top.
 */
#include "towers/TowerFactory.h"
#include "base/CALog.h"
#include "data/XmlDB.h"
#include "towers/TowerKinds.h"
#include "towers/BulletFactory.h"
#include "towers/CanBuildTower.h"
#include "towers/TowerTypes.h"

namespace {

// A tower whose initWithXml fails is dropped here, so callers get either an initialised tower or
// null.
template <class T> Tower* build(XmlNode def) {
    T* t = eng::createNode<T>();
    if (t && !t->initWithXml(def)) return nullptr;
    return t;
}

} // namespace

namespace TowerFactory {

int nameToType(const std::string& name) {
    return towerTypeFromName(name);
}

// Array order must follow tower_t: index 3, TowerMegalighting, gives "ElectricTower".
const char* definitionName(int type) {
    static const char* names[] = {"LigthTower",  "HeavyTower",  "IceTower",  "ElectricTower",
                                  "PoisonTower", "RocketTower", "BladeTower"};
    return type >= 0 && type < 7 ? names[type] : nullptr;
}

Tower* newTower(int type) {
    const char* elem = definitionName(type);
    if (!elem) {
        CALog("TowerFactory: no tower kind %d", type);
        return nullptr;
    }
    XmlNode def = xml_child(XmlDB::getInstance()->getDoc(XmlDBTowers), elem);
    if (!def) {
        CALog("TowerFactory: the towers document has no %s", elem);
        return nullptr;
    }
    loadTowerArt();
    Tower* t = nullptr;
    switch (type) {
    case TowerLigth:
        t = build<LigthTower>(def);
        break;
    case TowerHeavy:
        t = build<HeavyTower>(def);
        break;
    case TowerIce:
        t = build<IceTower>(def);
        break;
    case TowerMegalighting:
        t = build<MegaLightingTower>(def);
        break;
    case TowerPoison:
        t = build<PoisonTower>(def);
        break;
    case TowerBigboom:
        t = build<BigBoomTower>(def);
        break;
    default:
        // Kind 6 lands here, the range check having refused other numbers. The class keyword is
        // needed because the enumerator TowerBlade hides the class name.
        t = build<class TowerBlade>(def);
        break;
    }
    CanBuildTower::fieldChanged();
    return t;
}

// A missing "tower" attribute reads as -1, which newTower refuses.
Tower* restoreTower(XmlNode obj) {
    Tower* t = newTower(xml_attr_int(obj, "tower", -1));
    if (t && !t->deserialize(obj)) return nullptr;
    return t;
}

} // namespace TowerFactory
