#pragma once
// What the profile asks of the host bridge and of the achievements, which are wired in at
// start-up. Each is empty until its owner fills it in; an empty one does nothing.
#include <functional>
#include <string>

struct ProgressSeams {
    // jgotGear(): tells the host that an offer-wall credit is booked.
    std::function<void()> gotGear;
    // reloadStore(): asks the host's store for its product details (jgetInAppDetails).
    std::function<void()> reloadStore;
    // AchieveMng::setPlayer(name), filled by the achievements when they come.
    std::function<void(const std::string& name)> achievementsPlayer;
};

// The process-wide set.
ProgressSeams& progressSeams();
