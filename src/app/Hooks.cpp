#include "app/Hooks.h"
#include "base/CALog.h"
#include "base/HostCalls.h"
#include "battle/Game.h"
#include "battle/PlayerInfo.h"
#include "battle/BattleSeams.h"
#include "battle/GameSeams.h"
#include "battle/LevelSeams.h"
#include "data/Stringss.h"
#include "data/Text.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyFactory.h"
#include "enemies/EnemyInfo.h"
#include "enemies/EnemySeams.h"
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
#include "towers/Tower.h"
#include "towers/TowerRange.h"
#include "paths/Road.h"
#include "progress/AchieveMng.h"
#include "progress/LevelMng.h"
#include "progress/ProgressSeams.h"
#include "progress/SaveGameMng.h"
#include "progress/UserData.h"
#include "shop/ItemMng.h"
#include "towers/BaseBullet.h"
#include "towers/BulletFactory.h"
#include "towers/Tower.h"
#include "towers/TowerFactory.h"
#include "towers/TowerRange.h"

namespace {
constexpr int kMoneyItem = 300;
constexpr int kHeroItem = 234;
constexpr int kGemBonusItem = 1000;

LevelInfo* levelInfo(int index) {
    return LevelMng::getInstance()->getInfo(index);
}
} // namespace

void installHooks() {
    GameSeams& g = gameSeams();
    g.userDataInt = [](const std::string& key, int def) { return ud_get_int(key, def); };
    g.userDataSetInt = [](const std::string& key, int value) {
        ud_set_int(value, key);
        ud_serialize();
    };
    g.levelsCount = [] { return LevelMng::getInstance()->levelsCount(); };
    RoadMng::install(); // g.rebuildRoads
    g.localizedString = [](const std::string& key) -> std::string {
        Text* t = Stringss::getInstance().getString(key);
        return t ? std::string(t->c_str()) : std::string();
    };

    LevelSeams& l = levelSeams();
    l.levelFile = [](int index) {
        LevelInfo* info = levelInfo(index);
        return info ? info->file() : std::string();
    };
    l.moneyModifier = [] { return ItemMng::getInstance()->ownedModifier(kMoneyItem); };
    l.heroOwned = [] { return ItemMng::getInstance()->isPurchased(kHeroItem); };
    l.newWaveMng = [](XmlNode waves) -> LevelWaves* { return WaveMng::create(waves); };
    l.newTowerRange = [](XmlNode range) -> eng::Node* { return TowerRange::createFromXml(range); };
    l.restoreObject = [](int type, XmlNode obj) -> GameObj* {
        if (type == KindEnemy) return EnemyFactory::restoreEnemy(obj);
        if (type == KindTower) return TowerFactory::restoreTower(obj);
        if (type == KindProjectile) return BulletFactory::restoreBullet(obj);
        return nullptr;
    };

    l.newTowerRange = [](XmlNode elem) -> eng::Node* { return TowerRange::createFromXml(elem); };
    // The hero, sent to where it stands: at rest.
    l.newHero = [](XmlNode heroBomber) -> GameObj* {
        Hero* h = Hero::newFromXml(heroBomber);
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
        return nullptr;
    };
    b.saveGame = [](int slot) { SaveGameMng::getInstance()->saveGame(slot); };
    b.showHelp = [](int page, eng::Node* host) { return GameHelpMng::getInstance()->show(page, host); };
    b.helpShowing = [] { return GameHelpMng::isShowing(); };
    b.setHelpNext = [](int page, int next) {
        if (GHelpPage* p = GameHelpMng::getInstance()->getPage(page)) p->setNextPage(next);
    };
    b.skipHelp = [] { GameHelpMng::getInstance()->skip(); };
    l.savedBattle = [](int slot) -> XmlNode {
        SaveSlot* s = SaveGameMng::getInstance()->getSlot(slot);
        return s && s->isSound() ? s->root() : nullptr;
    };
    b.openTowerMenu = [](GameObj* tower) {
        DlgMng::getInstance().showUpgradeMenu(dynamic_cast<Tower*>(tower));
    };
    b.tryUseAbility = [](eng::Touch* touch) {
        if (TowerMenu* m = battleTowerMenu()) m->tryUseAbility(touch);
    };
    b.newSpawnPointers = []() -> eng::Node* { return SpawnPointers::create(); };
    b.collectGem = [](GameObj* obj) {
        if (auto* gem = dynamic_cast<Gear*>(obj)) gem->use();
    };

    l.ensureAchievements = [] { AchieveMng::getInstance(); };
    progressSeams().achievementsPlayer = [](const std::string& name) {
        AchieveMng::getInstance()->setPlayer(name);
    };
    AchieveLossless::setShieldSource([]() -> float {
        PlayerInfo* p = Game::getInstance().playerInfo();
        return p ? p->shildInPercent() : 0.0f;
    });

    EnemySeams& e = enemySeams();
    e.itemActive = [](int id) { return ItemMng::getInstance()->isOwned(id); };
    EnemyInfo::setGearModifierSource([] { return ItemMng::getInstance()->ownedModifier(kGemBonusItem); });

    // The host's alert is in the base layer now; callers may call jshowAlert directly.
    playerSeams().showAlert = [](int event1, int event2, const std::string& title, const std::string& msg,
                                 const std::string& button1, const std::string& button2) {
        jshowAlert(event1, event2, title.c_str(), msg.c_str(), button1.c_str(), button2.c_str());
    };
}

void clearHooks() {
    gameSeams() = GameSeams();
    levelSeams() = LevelSeams();
    battleSeams() = BattleSeams();
    progressSeams() = ProgressSeams();
    enemySeams() = EnemySeams();
    playerSeams() = PlayerSeams();
    AchieveLossless::setShieldSource(nullptr);
}

std::vector<HookState> hookStates() {
    const GameSeams& g = gameSeams();
    const LevelSeams& l = levelSeams();
    const BattleSeams& b = battleSeams();
    const ProgressSeams& p = progressSeams();
    const EnemySeams& e = enemySeams();
    const PlayerSeams& pl = playerSeams();
    // Beside each hook still empty: the folder whose subsystem fills it.
    return {
        {"game.userDataInt", bool(g.userDataInt)},
        {"game.userDataSetInt", bool(g.userDataSetInt)},
        {"game.levelsCount", bool(g.levelsCount)},
        {"game.rebuildRoads", bool(g.rebuildRoads)},
        {"game.localizedString", bool(g.localizedString)},

        {"level.levelFile", bool(l.levelFile)},
        {"level.moneyModifier", bool(l.moneyModifier)},
        {"level.newWaveMng", bool(l.newWaveMng)}, // enemies: waves
        {"level.newTowerRange", bool(l.newTowerRange)},
        {"level.ensureAchievements", bool(l.ensureAchievements)}, // progress: achievements
        {"level.heroOwned", bool(l.heroOwned)},
        {"level.newHero", bool(l.newHero)},
        {"level.savedBattle", bool(l.savedBattle)},     // progress: saved games
        {"level.restoreObject", bool(l.restoreObject)}, // enemies, towers: saved objects

        {"battle.newDialog", bool(b.newDialog)},
        {"battle.newSpawnPointers", bool(b.newSpawnPointers)}, // enemies: spawn arrows
        {"battle.newBuyItem", bool(b.newBuyItem)},             // shop: in-battle purchase
        {"battle.saveGame", bool(b.saveGame)},                 // progress: saved games
        {"battle.showHelp", bool(b.showHelp)},
        {"battle.helpShowing", bool(b.helpShowing)},
        {"battle.setHelpNext", bool(b.setHelpNext)},
        {"battle.skipHelp", bool(b.skipHelp)},
        {"battle.tryUseAbility", bool(b.tryUseAbility)},
        {"battle.openTowerMenu", bool(b.openTowerMenu)},
        {"battle.collectGem", bool(b.collectGem)},

        {"progress.achievementsPlayer", bool(p.achievementsPlayer)}, // progress: achievements
        {"enemies.itemActive", bool(e.itemActive)},
        {"player.shopShowItem", bool(pl.shopShowItem)}, // shop: shop screens
        {"player.showAlert", bool(pl.showAlert)},
    };
}

void logEmptyHooks() {
    for (const HookState& h : hookStates())
        if (!h.filled) CALog("hook empty: %s", h.name);
}
