/*
 * Holds the one table that ties each event id to a readable role, and two ways to read it: the
 * whole array with its length, or the role of a single id. The table is constant data, so the
 * pointers handed out stay valid for the life of the process and nobody frees them. Nothing here
 * sends or receives events.
 */
#include "base/Event.h"

namespace {
// The enum and this table are kept in step by hand: an id added to the enum without a row here has
// no role. Rows follow ascending ids, as the header promises to readers of the whole table.
const EventInfo kEvents[] = {
    {EventCastleDamaged, "castle damaged"},
    {EventEnemyReachedCastle, "enemy reached castle"},
    {EventCameraStart, "camera start"},
    {EventSpawnPointerShow, "spawn pointer show"},
    {EventSpawnPointerHide, "spawn pointer hide"},
    {EventUserNameChanged, "user name changed"},
    {EventLoginProcessed, "login processed"},
    {EventSaveAll, "save all"},
    {EventResetAchievements, "reset achievements"},
    {EventAchievementsReloaded, "achievements reloaded"},
    {EventScoreChanged, "score changed"},
    {EventMoneyChanged, "money changed"},
    {EventDifficultyChosen, "difficulty chosen"},
    {EventShowMessage, "show message"},
    {EventShieldChanged, "shield changed"},
    {EventGemsChanged, "gems changed"},
    {EventItemBought, "item bought"},
    {EventItemsChanged, "items changed"},
    {EventWaveWaitStarted, "wave wait started"},
    {EventWaveWaitHidden, "wave wait hidden"},
    {EventSkipWait, "skip wait"},
    {EventOpenItemPurchase, "open item purchase"},
    {EventOpenGemPurchase, "open gem purchase"},
    {EventShowWaitDialog, "show wait dialog"},
    {EventHideWaitDialog, "hide wait dialog"},
    {EventGamePaused, "game paused"},
    {EventGameResumed, "game resumed"},
    {EventBattleToBackground, "battle to background"},
    {EventBattleEnded, "battle ended"},
    {EventEnemyKilledByProjectile, "enemy killed by projectile"},
    {EventEnemyKilled, "enemy killed"},
    {EventTowerBuilt, "tower built"},
    {EventTowerUpgraded, "tower upgraded"},
    {EventLevelWon, "level won"},
    {EventWaveStarted, "wave started"},
    {EventEffectAttached, "effect attached"},
    {EventAchievementEarned, "achievement earned"},
    {EventAchievementProgress, "achievement progress"},
    {EventBattleLeft, "battle left"},
    {EventPurchaseCompleted, "purchase completed"},
    {EventPurchaseFailed, "purchase failed"},
    {EventShopAfterLevelPurchase, "shop after level purchase"},
    {EventShopFromUpgradeMenu, "shop from upgrade menu"},
    {EventUpgradeShopDeclined, "upgrade shop declined"},
    {EventLanguageChanged, "language changed"},
    {EventPurchaseCancelled, "purchase cancelled"},
    {EventOfferWallGems, "offer-wall gems"},
    {EventRemoteItemsLoaded, "remote items loaded"},
    {EventDefeatDialogShown, "defeat dialog shown"},
    {EventGemShopShown, "gem shop shown"},
    {EventGemShopHidden, "gem shop hidden"},
    {EventFortunePrize, "fortune prize"},
    {EventVideoRewarded, "video rewarded"},
    {EventVideoFailed, "video failed"},
    {EventVideoAvailable, "video available"},
    {EventServerTimeReceived, "server time received"},
    {EventHeroAbilityUsed, "hero ability used"},
    {EventHeroAbilityReady, "hero ability ready"},
    {EventHeroSelectionChanged, "hero selection changed"},
};
} // namespace

const EventInfo* eventTable(size_t* count) {
    // The count comes from the array itself, so a new row needs no other change. A caller that
    // wants only the pointer may pass null.
    if (count) *count = sizeof kEvents / sizeof kEvents[0];
    return kEvents;
}

const char* eventRoleName(int id) {
    // Ids have gaps (9 is followed by 11), so an id is not a row index and the rows are searched.
    // Id 11 gives "achievements reloaded"; id 10 matches no row and gives null.
    for (const EventInfo& e : kEvents)
        if (e.id == id) return e.role;
    return nullptr;
}
