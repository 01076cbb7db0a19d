// What the host's native calls do (src/platform/HostEntry): the whitelist, the results, the
// prices, and the hand-over to the game thread.
#include "PlatformTestSupport.h"
#include "data/XmlDB.h"
#include "files/FileUtils.h"
#include "shop/InAppItem.h"
#include <atomic>
#include <thread>

using namespace std::chrono_literals;
using HostEntryTest = PlatformTest;

// Sends 144 ids, -2 to 140 and one far outside, with a listener on each, so an id wrongly let
// through would show in the recorder's text. Seven pass, in the order they were sent, and a bare
// number there means neither sender nor payload.
TEST_F(HostEntryTest, OnlyTheEventsTheHostRaisesPassWithoutSenderOrPayload) {
    std::vector<int> all;
    for (int id = -2; id <= 140; ++id)
        all.push_back(id);
    all.push_back(1 << 30);
    auto* bus = new BusRecorder();
    for (int id : all)
        AddEventListener(id, bus);
    bus->release();
    CapturedLog log;
    for (int id : all)
        HostEntry::sendEvent(id);
    EXPECT_EQ(bus->heard, "");
    frame();
    EXPECT_EQ(bus->heard, "8;9;28;47;114;115;116;");
    EXPECT_TRUE(log.contains("Sending event 1 ... refused: not an event the host raises"));
    EXPECT_TRUE(log.contains("Sending event 124 ... refused"));
    EXPECT_TRUE(log.contains("Sending event 9 ..."));
}

// 0 gives 111 (completed), 3 gives 123 (cancelled), and 1, 2, -1 and 4 all give 112 (failed).
TEST_F(HostEntryTest, TransactionResultsMapToTheirEventsAndUnknownOnesCountAsFailed) {
    BusRecorder* bus = listen({EventPurchaseCompleted, EventPurchaseFailed, EventPurchaseCancelled});
    for (int result : {0, 1, 2, 3, -1, 4})
        HostEntry::completeTransaction(result);
    frame();
    // Nothing may be left waiting for an answer the game cannot read.
    EXPECT_EQ(bus->heard, "111;112;112;123;112;112;");
}

TEST_F(HostEntryTest, OfferWallCreditsAndVideoAnswersBecomeEventsInTheNextFrame) {
    BusRecorder* bus =
        listen({EventOfferWallGems, EventVideoAvailable, EventVideoRewarded, EventVideoFailed});
    CapturedLog log;
    HostEntry::addGearOfferwall(40);
    HostEntry::onVideoAvailable();
    HostEntry::videoRewarded();
    HostEntry::videoError();
    EXPECT_EQ(bus->heard, "");
    frame();
    // The order is that of the calls, not of the ids. The recorder reads the 40 through a pointer
    // while the event is delivered, so the amount must still be alive in the frame after
    // addGearOfferwall has returned.
    EXPECT_EQ(bus->heard, "124+payload=40;132;130;131;");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"adding 40 gems", "... Done!"}));
}

TEST_F(HostEntryTest, APriceChangesOnlyAKnownPackAndNeedsBothTexts) {
    // The shipped packs: tags 1 to 3 on sale, 4 retired.
    std::vector<std::string> savedPaths = eng::FileUtils::instance().getSearchPaths();
    eng::FileUtils::instance().setSearchPaths({std::string(BH_ASSETS_DIR) + "/"});
    XmlDB::getInstance()->clear();
    InAppItemMng* packs = InAppItemMng::getInstance();
    packs->reload();
    ASSERT_NE(packs->getItemByTag(2), nullptr);
    ASSERT_EQ(packs->getItemByTag(4), nullptr);
    CapturedLog log;
    HostEntry::setInAppPrice("2", "x", "1,99 \xE2\x82\xAC");
    EXPECT_FALSE(packs->getItemByTag(2)->hasReportedPrice()) << "only on the game thread";
    frame();
    EXPECT_EQ(packs->getItemByTag(2)->getCurrentPrice(), "1,99 \xE2\x82\xAC");
    // Five of these six calls must change nothing: no tag, no price, an unknown tag, a retired
    // pack, and a tag with a letter after the digit. The last one does take effect, since its
    // missing text is the middle one, not the tag or the price.
    HostEntry::setInAppPrice(nullptr, "x", "3,99");
    HostEntry::setInAppPrice("2", "x", nullptr);
    HostEntry::setInAppPrice("7", "x", "4,99");
    HostEntry::setInAppPrice("4", "x", "4,99");
    HostEntry::setInAppPrice("2x", "x", "5,99");
    HostEntry::setInAppPrice("1", nullptr, "0,99");
    frame();
    EXPECT_EQ(packs->getItemByTag(2)->getCurrentPrice(), "1,99 \xE2\x82\xAC");
    EXPECT_EQ(packs->getItemByTag(1)->getCurrentPrice(), "0,99");
    EXPECT_FALSE(packs->getItemByTag(3)->hasReportedPrice());
    for (InAppItem* p : packs->getItems())
        EXPECT_TRUE(p->getTag() != 4 || !p->hasReportedPrice()) << "a retired pack is never found";
    EXPECT_TRUE(log.contains("nativeAFrice 1,99 \xE2\x82\xAC"));
    EXPECT_TRUE(log.contains("nativeAFrice: no active pack with tag \"7\"; nothing changed"));
    // The packs are shared with other tests, so they are read again, and only after the old search
    // paths are back; reload() any earlier would take the shipped packs once more.
    XmlDB::getInstance()->clear();
    eng::FileUtils::instance().setSearchPaths(savedPaths);
    packs->reload();

    // Only whole decimal ints count. A leading space, a plus sign and text after the digits are
    // refused although strtol would take them, and 2147483648 is one more than an int holds.
    const struct {
        const char* text;
        bool ok;
        int value;
    } tags[] = {{"0", true, 0},           {"12", true, 12},
                {"-3", true, -3},         {"", false, 0},
                {"-", false, 0},          {" 1", false, 0},
                {"1 ", false, 0},         {"0x1", false, 0},
                {"+1", false, 0},         {"2147483647", true, 2147483647},
                {"2147483648", false, 0}, {"99999999999999999999", false, 0}};
    for (auto& t : tags) {
        int v = -99;
        EXPECT_EQ(HostEntry::parseTag(t.text, &v), t.ok) << t.text;
        if (t.ok) {
            EXPECT_EQ(v, t.value) << t.text;
        }
    }
}

// The host thread blocks in each call until a frame on the main thread has done the work, and
// reads the outcome right after the return.
TEST_F(HostEntryTest, PauseAndSaveFromAnotherThreadReturnOnlyWhenDone) {
    std::atomic<bool> savedBeforeReturn{false}, pausedBeforeReturn{false};
    std::atomic<int> saves{0};
    struct Saver : eng::Ref, EventObject {
        // Atomic because the event is processed in a frame on the main thread while the host
        // thread reads the count.
        std::atomic<int>* n;
        bool processEvent(Event*) override {
            ++*n;
            return false;
        }
    };
    auto* saver = new Saver();
    saver->n = &saves;
    AddEventListener(EventSaveAll, saver);
    saver->release();
    std::atomic<bool> done{false};
    std::thread hostThread([&] {
        HostEntry::pauseGame();
        pausedBeforeReturn = IsGamePaused();
        HostEntry::autoSerialize();
        savedBeforeReturn = saves.load() == 1;
        done = true;
    });
    // Frames must run before the join: the queued work is done in them, so joining first would
    // make each call wait out its timeout.
    while (!done)
        frame();
    hostThread.join();
    EXPECT_TRUE(pausedBeforeReturn);
    EXPECT_TRUE(savedBeforeReturn);
}

TEST_F(HostEntryTest, AWaitThatTimesOutIsLoggedAndTheWorkStillHappens) {
    HostEntry::setWaitTimeout(5ms);
    CapturedLog log;
    std::thread hostThread([] { HostEntry::pauseGame(); });
    // Joined with no frame run, so nothing can serve the request and the 5 ms surely pass.
    hostThread.join();
    EXPECT_FALSE(IsGamePaused());
    EXPECT_TRUE(log.contains("pauseGame: the game thread did not answer within 5 ms"));
    // Giving up the wait does not withdraw the work; it stays queued and this frame pauses the
    // game.
    frame();
    EXPECT_TRUE(IsGamePaused());
}

TEST_F(HostEntryTest, TheDesktopHostNeverPretendsAPurchaseOrARewardHappened) {
    DesktopHost desktop;
    setPlatformHost(&desktop);
    BusRecorder* bus =
        listen({EventPurchaseCompleted, EventPurchaseFailed, EventVideoRewarded, EventVideoFailed});
    CapturedLog log;
    HostResult online = desktop.call(kHostClass, "checkInternets", "()Z", {});
    HostResult video = desktop.call(kHostClass, "isSponsorPayVideoAvalible", "()Z", {});
    EXPECT_TRUE(online.found && online.b);
    EXPECT_TRUE(video.found && !video.b);
    desktop.call(kHostClass, "buyGear", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;II)V",
                 {HostArg::text("gems_1"), HostArg::text("e"), HostArg::text("m"), HostArg::num(1),
                  HostArg::num(500)});
    desktop.call(kHostClass, "showSponsorPayVideo", "()V", {});
    frame();
    // The purchase ends in 112 and the video in 131; the completed and rewarded events, 111 and
    // 130, would show here too, since the recorder listens for them.
    EXPECT_EQ(bus->heard, "112;131;");
    EXPECT_TRUE(log.contains("host: buyGear(\"gems_1\", \"e\", \"m\", 1, 500)"));

    desktop.call(kHostClass, "sendNotification", "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                 {HostArg::num(600), HostArg::text("spin"), HostArg::text("1"), HostArg::none()});
    HostResult left =
        desktop.call(kHostClass, "timeToNotificationWithId", "(Ljava/lang/String;)I", {HostArg::text("1")});
    // Time runs between the two calls, so up to two seconds may have gone from the 600.
    EXPECT_GE(left.i, 598);
    EXPECT_LE(left.i, 600);
    desktop.call(kHostClass, "removeAllNotifications", "()V", {});
    left =
        desktop.call(kHostClass, "timeToNotificationWithId", "(Ljava/lang/String;)I", {HostArg::text("1")});
    EXPECT_EQ(left.i, 0);
}
