#pragma once
// The player's moves in a simulated battle, made through the same calls the battle's menus and
// touches make; each answers why the game refused it, or nothing when it was done.
#include "SimScript.h"
#include "core/Types.h"
#include <string>

class Level;
class GameObj;

class SimMoves {
public:
    explicit SimMoves(Level* level) : level_(level) {}
    std::string apply(const ScriptAction& a);

private:
    std::string build(const ScriptAction& a);
    std::string upgrade(const ScriptAction& a);
    std::string sell(const ScriptAction& a);
    std::string ability(const ScriptAction& a);
    std::string hero(const ScriptAction& a);
    // The world point at the centre of a cell (column, row from the top); false off the field.
    bool cellCenter(int x, int y, eng::Vec2& out) const;
    GameObj* towerAt(int x, int y) const;

    Level* level_;
};
