/*
 * Carries what the host reports over to the game's main thread. Each entry point packs its
 * arguments by value into a closure and posts it, either without waiting or, for pausing and
 * saving, blocking up to a shared time-out. On the main thread the closure calls the application,
 * the profile, the review dialog or the shop, or raises a game event. Event ids and price tags
 * that come from the host are checked there before they change anything.
 */
#include "platform/HostEntry.h"
#include "base/CALog.h"
#include "base/EventMng.h"
#include "app/NativeEntry.h"
#include "core/Log.h"
#include "core/MainThread.h"
#include "progress/Profile.h"
#include "progress/Review.h"
#include "shop/InAppItem.h"
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {
std::chrono::milliseconds g_timeout{2000};

void send(int id, void* data = nullptr) {
    Event e = CreateEvent(id, nullptr, data);
    SendEvent(&e);
}

void later(std::function<void()> work) {
    eng::MainThread::instance().post(std::move(work));
}

// A time-out gives up the wait, not the work: the closure stays queued and runs after this has
// returned. It must therefore never refer to the caller's locals.
void waitFor(const char* what, std::function<void()> work) {
    if (!eng::MainThread::instance().postAndWait(std::move(work), g_timeout))
        eng::log("%s: the game thread did not answer within %lld ms; it runs at its next frame", what,
                 static_cast<long long>(g_timeout.count()));
}
} // namespace

namespace HostEntry {

void setWaitTimeout(std::chrono::milliseconds timeout) {
    g_timeout = timeout;
}
std::chrono::milliseconds waitTimeout() {
    return g_timeout;
}

// This list is the gate for sendEvent: an event the host should newly raise has to be added here,
// or it is logged and dropped.
bool isHostEvent(int id) {
    switch (id) {
    case EventSaveAll:
    case EventResetAchievements:
    case EventWaveWaitHidden:
    case EventBattleToBackground:
    case EventShopAfterLevelPurchase:
    case EventShopFromUpgradeMenu:
    case EventUpgradeShopDeclined:
        return true;
    default:
        return false;
    }
}

// On failure the output is left untouched. "-12" gives -12 and "007" gives 7, while "", "-", "+5",
// " 5" and "5a" are refused.
bool parseTag(const char* text, int* out) {
    if (!text || !*text) return false;
    const char* p = text;
    if (*p == '-') ++p;
    if (!*p) return false;
    // strtol alone would accept leading blanks and a plus sign, so the characters are checked
    // first.
    for (const char* q = p; *q; ++q)
        if (*q < '0' || *q > '9') return false;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would reject a good
    // number. The range test is still needed where long is wider than int: 99999999999 then fits
    // the long but not the int.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX || !end || *end) return false;
    *out = static_cast<int>(v);
    return true;
}

void pauseGame() {
    waitFor("pauseGame", [] { NativeEntry::pauseGame(); });
}

void resumeGame() {
    later([] { NativeEntry::resumeGame(); });
}

void autoSerialize() {
    waitFor("autoSerialize", [] { NativeEntry::autoSerialize(); });
}

void completeTransaction(int result) {
    later([result] {
        CALog("Completing transaction with result %d ...", result);
        if (result == 0)
            send(EventPurchaseCompleted);
        else if (result == 1)
            send(EventPurchaseFailed);
        else if (result == 3)
            send(EventPurchaseCancelled);
        else
            send(EventPurchaseFailed); // an answer the game cannot read: nothing may wait on it
        CALog("... Done!");
    });
}

void addGear(int gems) {
    later([gems] {
        CALog("adding %d gems", gems);
        // Stored at once; a write that fails keeps the gems for the next one (logged there).
        Profile::getInstance()->addGear(gems);
        CALog("... Done!");
    });
}

void addGearOfferwall(int gems) {
    later([gems] {
        CALog("adding %d gems", gems);
        // The event carries the address of this local, which is gone once the closure returns; a
        // listener has to copy the number while it handles the event.
        int g = gems;
        send(EventOfferWallGems, &g);
        CALog("... Done!");
    });
}

void reviewResult(int result) {
    later([result] {
        CALog("review dialog closed with result %d", result);
        Review::getInstance().alertView(result);
        CALog("... Done!");
    });
}

void localeChanged() {
    later([] { NativeEntry::localeChanged(); });
}

void sendEvent(int id) {
    later([id] {
        if (!isHostEvent(id)) {
            CALog("Sending event %d ... refused: not an event the host raises", id);
            return;
        }
        NativeEntry::sendEvent(id);
    });
}

void onVideoAvailable() {
    later([] { send(EventVideoAvailable); });
}
void videoRewarded() {
    later([] { send(EventVideoRewarded); });
}
void videoError() {
    later([] { send(EventVideoFailed); });
}

void setInAppPrice(const char* tag, const char* unused, const char* price) {
    (void)unused;
    // Noted before copying, because a std::string cannot be built from null and the copies no
    // longer tell null from empty.
    bool usable = tag && price;
    std::string tagText = tag ? tag : "";
    std::string priceText = price ? price : "";
    later([usable, tagText, priceText] {
        if (!usable) {
            CALog("nativeAFrice: no tag or no price; nothing changed");
            return;
        }
        CALog("nativeAFrice %s", priceText.c_str());
        int t = -1;
        // The price is set only after the tag has parsed, so the -1 above never reaches the shop
        // as a tag.
        bool known = parseTag(tagText.c_str(), &t) && InAppItemMng::getInstance()->setPrice(t, priceText);
        if (!known) CALog("nativeAFrice: no active pack with tag \"%s\"; nothing changed", tagText.c_str());
    });
}

} // namespace HostEntry
