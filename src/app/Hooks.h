#pragma once
// The one place that fills the hook tables (battle/LevelSeams.h, battle/BattleSeams.h,
// hero/PlayerSeams.h). A hook is scaffolding for a subsystem that is not built yet: when its
// owner lands, the caller calls the owner directly and the hook goes, from the table and from
// Hooks.cpp. A hook stays only where a direct call would run against the folder order.
#include <string>
#include <vector>

// Fills every hook whose owner exists. Quiet; the application object does it first.
void installHooks();

struct HookState {
    const char* name; // "table.member", e.g. "level.newWaveMng"
    bool filled;
};
// Every hook of every table, in table order.
std::vector<HookState> hookStates();

// One line "hook empty: <name>" per hook still empty; the launch writes them.
void logEmptyHooks();

// Empties every table again (the tests start from empty tables).
void clearHooks();
