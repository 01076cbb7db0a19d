#pragma once
// Calls the battle rules make into subsystems that come later (user data, the level catalogue
// and its statistics, the road network, the localized strings). Each is empty until its
// owner fills it in at start-up; an empty one answers the default named beside it, so the
// rules work on their own (and in tests, which fill them with fakes).
#include <functional>
#include <string>

struct GameSeams {
    // ud_get_int(key, def) of the user-data store; empty: def.
    std::function<int(const std::string& key, int def)> userDataInt;
    // ud_set_int(value, key) followed by ud_serialize(); empty: not stored.
    std::function<void(const std::string& key, int value)> userDataSetInt;
    // LevelMng::levelsCount(), the number of catalogue levels; empty: 0.
    std::function<int()> levelsCount;
    // RoadMng::RebuildRoads(state): 3 every road, 2 the roads whose path is blocked; empty:
    // no roads are laid again.
    std::function<void(int state)> rebuildRoads;
    // Stringss::getString(key); empty, or an empty answer: the key itself.
    std::function<std::string(const std::string& key)> localizedString;
};

// The process-wide set.
GameSeams& gameSeams();
