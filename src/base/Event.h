#pragma once
// Events of the game bus: the record that is sent, the listener interface and the table of ids.
#include "core/Ref.h"
#include <cstddef>

// Built on the sender's stack and passed by pointer. The payload belongs to the sender and is
// valid only while the event is being delivered; a listener that keeps it copies it.
struct Event {
    int id = 0;
    eng::Ref* sender = nullptr;
    void* data = nullptr;
};

// Mixed into every listening class beside its engine object base. Returning true hides the
// event from the listeners registered after this one.
class EventObject {
public:
    virtual ~EventObject() = default;
    virtual bool processEvent(Event* e) {
        (void)e;
        return false;
    }
};

// Every event id with its role. Ids are bare integers on the bus; these names only spell them.
enum EventId : int {
    EventCastleDamaged = 1,             // int*: shield left
    EventEnemyReachedCastle = 2,        // int[2]: road tag, damage
    EventCameraStart = 3,               // none
    EventSpawnPointerShow = 4,          // float[2]: the spawn point
    EventSpawnPointerHide = 5,          // float[2]: the spawn point
    EventUserNameChanged = 6,           // const char*: the user name
    EventLoginProcessed = 7,            // none
    EventSaveAll = 8,                   // none
    EventResetAchievements = 9,         // none
    EventAchievementsReloaded = 11,     // none
    EventScoreChanged = 15,             // double*: score
    EventMoneyChanged = 16,             // double*: money
    EventDifficultyChosen = 17,         // none
    EventShowMessage = 20,              // the message-data object
    EventShieldChanged = 21,            // int*: shield left
    EventGemsChanged = 23,              // int*: gem count
    EventItemBought = 24,               // none
    EventItemsChanged = 25,             // none
    EventWaveWaitStarted = 27,          // none
    EventWaveWaitHidden = 28,           // none
    EventSkipWait = 29,                 // none
    EventOpenItemPurchase = 30,         // the item
    EventOpenGemPurchase = 31,          // the item, or none
    EventShowWaitDialog = 34,           // none
    EventHideWaitDialog = 35,           // none
    EventGamePaused = 40,               // bool*: paused flag
    EventGameResumed = 41,              // bool*: paused flag
    EventBattleToBackground = 47,       // none
    EventBattleEnded = 50,              // int*: 0 won, 1 lost (campaign), 2 lost (survival)
    EventEnemyKilledByProjectile = 100, // int*: projectile type, -1 when none
    EventEnemyKilled = 101,             // int[2]: enemy type, flying
    EventTowerBuilt = 102,              // int*: tower type
    EventTowerUpgraded = 103,           // int[2]: tower type, upgrade index
    EventLevelWon = 104,                // EventLevelRecord*
    EventWaveStarted = 105,             // EventLevelRecord*
    EventEffectAttached = 106,          // int*: effect type
    EventAchievementEarned = 107,       // none; the sender is the achievement
    EventAchievementProgress = 108,     // none
    EventBattleLeft = 109,              // none
    EventPurchaseCompleted = 111,       // none
    EventPurchaseFailed = 112,          // none
    EventShopAfterLevelPurchase = 114,  // none
    EventShopFromUpgradeMenu = 115,     // none
    EventUpgradeShopDeclined = 116,     // none
    EventLanguageChanged = 120,         // none
    EventPurchaseCancelled = 123,       // none
    EventOfferWallGems = 124,           // int*: gems
    EventRemoteItemsLoaded = 125,       // none
    EventDefeatDialogShown = 126,       // none; the sender is the dialog
    EventGemShopShown = 127,            // none
    EventGemShopHidden = 128,           // none
    EventFortunePrize = 129,            // the item won
    EventVideoRewarded = 130,           // none
    EventVideoFailed = 131,             // none
    EventVideoAvailable = 132,          // none
    EventServerTimeReceived = 133,      // pointer to the server time, seconds since 1970 UTC
    EventHeroAbilityUsed = 135,         // float*: cool-down seconds
    EventHeroAbilityReady = 136,        // none
    EventHeroSelectionChanged = 137,    // bool*: selected
};

// The payload of events 104 and 105, four ints in this order.
struct EventLevelRecord {
    int level = 0; // the level's index + 1
    int mode = 0;
    int difficulty = 0;
    int wave = 0; // as counted before the wave manager advanced
};

struct EventInfo {
    int id;
    const char* role;
};

// The whole table in id order.
const EventInfo* eventTable(size_t* count);
// The role of an id ("save all" for 8), or nullptr for an id the game does not use.
const char* eventRoleName(int id);
