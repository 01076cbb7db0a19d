#pragma once
// The player's moves in a simulated battle, made with touches on the battle screen as a player
// makes them: a tower dragged from the build menu onto its cell, a tap on a tower and then on
// the upgrade menu's button, an ability armed on its button and dropped on the field. Before
// each gesture the game's own rules are asked whether it can succeed, so a refusal comes with
// its reason; afterwards the field is checked for the result.
#include "SimScript.h"
#include "core/Types.h"
#include <string>

class Level;
class GameObj;
class Tower;
class TowerMenu;

class SimMoves {
public:
    explicit SimMoves(Level* level) : level_(level) {}
    // Why the game refused the move; empty when it was made.
    std::string apply(const ScriptAction& a);

private:
    std::string build(const ScriptAction& a);
    std::string upgradeOrSell(const ScriptAction& a, bool sell);
    std::string ability(const ScriptAction& a);
    std::string hero(const ScriptAction& a);
    // The world point at the centre of a cell (column, row from the top); false off the field.
    bool cellCenter(int x, int y, eng::Vec2& out) const;
    Tower* towerAt(int x, int y) const;
    TowerMenu* buildMenu() const;

    Level* level_;
};
