/*
 * Connects the level and battle code to classes in other folders through tables of callable slots.
 * installHooks() fills the slots, code elsewhere calls through them, and clearHooks() puts default
 * tables back. hookStates() reads the same shared tables and logEmptyHooks() prints the slots
 * found empty, so its output depends on what has been installed by then.
 */
#include "app/Hooks.h"
#include "base/CALog.h"
#include "battle/Game.h"
#include "battle/PlayerInfo.h"
#include "battle/BattleSeams.h"
#include "battle/LevelSeams.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyFactory.h"
#include "enemies/Gear.h"
#include "enemies/SpawnPointers.h"
#include "enemies/WaveMng.h"
#include "gui/DlgMng.h"
#include "hero/Hero.h"
#include "hero/PlayerSeams.h"
#include "menus/GameOptions.h"
#include "hud/EndLevel.h"
#include "hud/GameHUD.h"
#include "hud/HelpPages.h"
#include "hud/TowerMenu.h"
#include "hud/TowerUpMenu.h"
#include "paths/Road.h"
#include "progress/AchieveMng.h"
#include "towers/BaseBullet.h"
#include "towers/BulletFactory.h"
#include "towers/Tower.h"
#include "towers/TowerFactory.h"
#include "towers/TowerRange.h"

void installHooks() {
    LevelSeams& l = levelSeams();
    // This slot is filled by its owner rather than by a lambda here.
    RoadMng::install(); // l.rebuildRoads
    l.newWaveMng = [](XmlNode waves) -> LevelWaves* { return WaveMng::create(waves); };
    l.newTowerRange = [](XmlNode range) -> eng::Node* { return TowerRange::createFromXml(range); };
    // The saved type number picks the factory that rebuilds the object; a type other than these
    // three gives null.
    l.restoreObject = [](int type, XmlNode obj) -> GameObj* {
        if (type == KindEnemy) return EnemyFactory::restoreEnemy(obj);
        if (type == KindTower) return TowerFactory::restoreTower(obj);
        if (type == KindProjectile) return BulletFactory::restoreBullet(obj);
        return nullptr;
    };

    // The hero, sent to where it stands: at rest.
    l.newHero = [](XmlNode heroBomber) -> GameObj* {
        Hero* h = Hero::newFromXml(heroBomber);
        // Checked before the two calls below, which need a hero to work on.
        if (!h) return nullptr;
        h->moveToPosition(h->getPosition());
        h->setState(EnemyRun);
        return h;
    };

    BattleSeams& b = battleSeams();
    // The battle's dialogs whose owners exist; the other slots stay empty.
    b.newDialog = [](int slot) -> Dialog* {
        if (slot == DlgHud) return GameHUD::create();
        if (slot == DlgUpgradeMenu) return TowerUpMenu::create();
        if (slot == DlgOptions) return GameOptions::create();
        if (slot == DlgGameMenu) return GameMenu::create();
        if (slot == DlgVictory) return Victory::create();
        if (slot == DlgDefeat) return Defeat::create();
        if (slot == DlgGameOver) return GameOver::create();
        if (slot == DlgDefeatRestart) return DefeatRestart::create();
        // The slot number has no owner here. The newDialog hook still counts as filled in
        // hookStates(), so an unowned dialog shows up only as this null.
        return nullptr;
    };
    b.showHelp = [](int page, eng::Node* host) { return GameHelpMng::getInstance()->show(page, host); };
    b.helpShowing = [] { return GameHelpMng::isShowing(); };
    // A page number that has no page is ignored.
    b.setHelpNext = [](int page, int next) {
        if (GHelpPage* p = GameHelpMng::getInstance()->getPage(page)) p->setNextPage(next);
    };
    b.skipHelp = [] { GameHelpMng::getInstance()->skip(); };
    // An object that is not a Tower is passed on as null by the cast.
    b.openTowerMenu = [](GameObj* tower) {
        DlgMng::getInstance().showUpgradeMenu(dynamic_cast<Tower*>(tower));
    };
    // The menu is looked up at each touch, not when the hook is installed, so the touch is dropped
    // while there is no tower menu.
    b.tryUseAbility = [](eng::Touch* touch) {
        if (TowerMenu* m = battleTowerMenu()) m->tryUseAbility(touch);
    };
    b.newSpawnPointers = []() -> eng::Node* { return SpawnPointers::create(); };
    // Anything other than a Gear is ignored.
    b.collectGem = [](GameObj* obj) {
        if (auto* gem = dynamic_cast<Gear*>(obj)) gem->use();
    };

    // Asks for the player at each call, so the source follows a change of player; with no player
    // the shield counts as 0.
    AchieveLossless::setShieldSource([]() -> float {
        PlayerInfo* p = Game::getInstance().playerInfo();
        return p ? p->shildInPercent() : 0.0f;
    });
}

// Assigning fresh tables empties every slot, including those that other code filled, such as any
// in playerSeams(), which installHooks() does not touch directly. The shield source lives outside
// the tables and needs its own reset.
void clearHooks() {
    levelSeams() = LevelSeams();
    battleSeams() = BattleSeams();
    playerSeams() = PlayerSeams();
    AchieveLossless::setShieldSource(nullptr);
}

// A snapshot, built anew on each call. The list is kept by hand: a slot added to a table but not
// here would never be reported as empty.
std::vector<HookState> hookStates() {
    const LevelSeams& l = levelSeams();
    const BattleSeams& b = battleSeams();
    const PlayerSeams& pl = playerSeams();
    // Beside each hook still empty: the folder whose subsystem fills it.
    return {
        {"level.newWaveMng", bool(l.newWaveMng)}, // enemies: waves
        {"level.newTowerRange", bool(l.newTowerRange)},
        {"level.newHero", bool(l.newHero)},
        {"level.rebuildRoads", bool(l.rebuildRoads)},
        {"level.restoreObject", bool(l.restoreObject)}, // enemies, towers: saved objects

        {"battle.newDialog", bool(b.newDialog)},
        {"battle.newSpawnPointers", bool(b.newSpawnPointers)}, // enemies: spawn arrows
        {"battle.newBuyItem", bool(b.newBuyItem)},             // shop: in-battle purchase
        {"battle.showHelp", bool(b.showHelp)},
        {"battle.helpShowing", bool(b.helpShowing)},
        {"battle.setHelpNext", bool(b.setHelpNext)},
        {"battle.skipHelp", bool(b.skipHelp)},
        {"battle.tryUseAbility", bool(b.tryUseAbility)},
        {"battle.openTowerMenu", bool(b.openTowerMenu)},
        {"battle.collectGem", bool(b.collectGem)},

        {"player.shopShowItem", bool(pl.shopShowItem)}, // shop: shop screens
    };
}

// installHooks() sets neither battle.newBuyItem nor player.shopShowItem, so straight after it both
// are logged unless other code has filled them.
void logEmptyHooks() {
    for (const HookState& h : hookStates())
        if (!h.filled) CALog("hook empty: %s", h.name);
}
