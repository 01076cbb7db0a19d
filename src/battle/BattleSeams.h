#pragma once
// What the battle screen asks of subsystems whose folders lie above the battle's: its HUD,
// dialogs and menus and the in-battle help (hud/), the spawn arrows and gems (enemies/), towers
// under a tap (hud/, towers/). A direct call would run against the folder order, so these stay
// hooks. The in-battle purchase waits for its owner, not built yet. Each is empty until its
// owner fills it in at start-up; an empty one answers the default named beside it.
#include "core/Types.h"
#include <functional>

namespace eng {
class Node;
class Touch;
} // namespace eng
class Dialog;
class GameObj;

// The hero as the battle's touches steer it; the hero class implements it.
class IBattleHero {
public:
    virtual ~IBattleHero() = default;
    virtual bool getSelected() const = 0;
    virtual void setSelected(bool on) = 0;
    virtual bool getCanUseAbility() const = 0;
    // Walking its bomb path.
    virtual bool getMoveToPath() const = 0;
    virtual void setMoveToPath(bool on) = 0;
    virtual float getDisBetweenBombs() const = 0;
    // The body point: the position raised by the shadow height.
    virtual eng::Vec2 getHeightPosion() const = 0;
    // The last mark's position, or p without marks.
    virtual eng::Vec2 lastBombTargetPos(const eng::Vec2& p) const = 0;
    virtual int bombTargetCount() const = 0;
    virtual void addBombTarget(const eng::Vec2& p) = 0;
    virtual void tryRemoveLastBombTarget(const eng::Vec2& p) = 0;
    virtual void removeAllBombTargets() = 0;
    virtual void goToUseAbility() = 0;
    virtual void moveToPosition(const eng::Vec2& p) = 0;
};

struct BattleSeams {
    // The dialog of a registry slot (_DlgId: the HUD, upgrade menu, pause menu, options, game
    // over, victory, defeat, defeat restart, gem purchase), initialised and autoreleased;
    // empty or null: the slot stays empty.
    std::function<Dialog*(int slot)> newDialog;
    // SpawnPointers and ShopBuyItem (autoreleased); empty or null: none.
    std::function<eng::Node*()> newSpawnPointers;
    std::function<eng::Node*()> newBuyItem;
    // GameHelpMng: show(page, host) answers whether a page is shown; isShow(); the page's
    // next link; reset(false) and nextPage() (the back key skips the tutorial). Empty: no
    // page shows.
    std::function<bool(int page, eng::Node* host)> showHelp;
    std::function<bool()> helpShowing;
    std::function<void(int page, int next)> setHelpNext;
    std::function<void()> skipHelp;
    // TowerMenu::tryUseAbility(touch) of the HUD's build menu; empty: nothing.
    std::function<void(eng::Touch* touch)> tryUseAbility;
    // DlgMng::showUpgradeMenu(tower) and Gear::use() for a tapped object; empty: nothing.
    std::function<void(GameObj* tower)> openTowerMenu;
    std::function<void(GameObj* gem)> collectGem;
};

// The process-wide set.
BattleSeams& battleSeams();
