#pragma once
// What the profile asks of the achievements, which are wired in at
// start-up. Each is empty until its owner fills it in; an empty one does nothing.
#include <functional>
#include <string>

struct ProgressSeams {
    // AchieveMng::setPlayer(name), filled by the achievements when they come.
    std::function<void(const std::string& name)> achievementsPlayer;
};

// The process-wide set.
ProgressSeams& progressSeams();
