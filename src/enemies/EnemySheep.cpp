/*
 * Adds a cash bonus to a walker's death when the player owns the item named in its definition.
 */
#include "enemies/EnemySheep.h"
#include "battle/Game.h"
#include "enemies/EnemyDef.h"
#include "shop/ItemMng.h"

EnemySheep* EnemySheep::newFromXml(XmlNode def) {
    auto* e = new EnemySheep();
    if (!e->init() || !e->initWithXml(def)) {
        delete e;
        return nullptr;
    }
    return eng::autoreleased(e);
}

bool EnemySheep::initWithXml(XmlNode def) {
    if (!SoldierEnemy::initWithXml(def)) return false;
    SheepInfo s = SheepInfo::read(def);
    itemId_ = s.item;
    cashMod_ = s.cashMod;
    return true;
}

void EnemySheep::kill() {
    if (isDead()) return;
    // A negative itemId_ means no bonus item. With cash 200 and cashMod_ 50 the bonus is 100.
    if (itemId_ >= 0 && ItemMng::getInstance()->isOwned(itemId_))
        Game::getInstance().addPlayerMoney(cash() / 100 * cashMod_);
    SoldierEnemy::kill();
}
