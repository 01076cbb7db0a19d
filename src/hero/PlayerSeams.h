#pragma once
// What the upgrade menu and the campaign map ask of the shop screen, which is not built yet
// (when it is, they call it directly and this goes). Empty until its owner fills it in at
// start-up; an empty one does nothing.
#include <functional>

struct PlayerSeams {
    // Shop::needShowItem(item) then Shop::openTab(tab), once the shop scene is up.
    std::function<void(int item, int tab)> shopShowItem;
};

// The process-wide set.
PlayerSeams& playerSeams();
