#pragma once
// What the abilities, the hero, the HUD and the build and upgrade menus ask of subsystems that
// come later: the player's profile (gems, ability charges), the shop items, the shop screen and
// the host's alert. Each is empty until its owner fills it in at start-up; an empty one
// answers the default named beside it.
#include <functional>
#include <string>

struct PlayerSeams {
    // ProfileProtocol::getGear(); empty: 0.
    std::function<int()> gems;
    // ProfileProtocol::addGear(n) (sends event 23); empty: nothing.
    std::function<void(int n)> addGems;
    // Profile::getAbility(id) / addAbility(id, n); empty: 0 charges, nothing stored.
    std::function<int(int ability)> abilityCount;
    std::function<void(int ability, int n)> addAbility;
    // ItemMng::getItemByID(id)->isPurchased(), the locks of towers and upgrades; empty: true
    // (everything is open until the items come).
    std::function<bool(int item)> itemPurchased;
    // The item's localized name; empty: the id as text.
    std::function<std::string(int item)> itemName;
    // The item for the buy-offer dialog (event 30 payload), owned by the item manager; empty:
    // null.
    std::function<void*(int item)> itemObject;
    // Shop::needShowItem(id) and Shop::openTab(tab) once the shop screen is up; empty: nothing.
    std::function<void(int item)> shopShowItem;
    // jshowAlert(title, message, no, yes, noEvent, yesEvent); empty: nothing shown.
    std::function<void(const std::string& title, const std::string& msg, const std::string& no,
                       const std::string& yes, int noEvent, int yesEvent)>
        showAlert;
};

// The process-wide set.
PlayerSeams& playerSeams();
