#pragma once
// Build scripts: the player's moves in a simulated battle, read from JSON.
//
//   {"actions": [
//     {"wave": 1, "build": "ligth", "cell": [12, 6]},
//     {"wave": 2, "after": 3, "upgrade": [12, 6]},
//     {"at": 95.5, "sell": [12, 6]},
//     {"wave": 3, "ability": "megabomb", "point": [640, 300]},
//     {"at": 20, "hero": [30, 10]}
//   ]}
//
// "wave": N runs the action when the wait before wave N starts (wave 1: when the battle
// starts), "after" seconds of game time later; "at" is seconds of game time from the start.
// Cells count from the top-left of the map, like the map editor; points are world points.
#include <string>
#include <vector>

struct ScriptAction {
    enum Kind { Build, Upgrade, Sell, Ability, Hero };
    Kind kind = Build;
    size_t index = 0;    // in the script, from 0
    int wave = 0;        // 0: by time only
    double at = 0;       // seconds: from the start, or after the wave's mark
    std::string tower;   // Build: the tower kind's name
    std::string ability; // Ability: its name
    int cellX = 0, cellY = 0;
    float x = 0, y = 0; // Ability: the point
};

struct Script {
    std::vector<ScriptAction> actions;
};

// Parses text. On failure answers false with a message: "line L, column C: ..." for text that is
// not JSON, "action N: ..." for an action that does not make sense.
bool parseScript(const std::string& text, Script& out, std::string& error);
bool loadScript(const std::string& path, Script& out, std::string& error);

const char* actionName(ScriptAction::Kind k);
