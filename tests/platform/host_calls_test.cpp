// The calls into the host (src/platform/HostCalls, PlatformServices, CBDelegate).
#include "PlatformTestSupport.h"
#include "base/CBDelegate.h"
#include "base/HostCalls.h"
#include "base/HostServices.h"
#include "app/GameNotifications.h"
#include "data/StringsHost.h"
#include "platform/PlatformBridge.h"
#include "progress/UserData.h"
#include "shop/FortuneWheel.h"

using HostCallsTest = PlatformTest;

// Each row runs one wrapper against the recording host and compares the whole call list, so an
// extra call fails the row just as a wrong method would. The expected text is built as the
// recorder builds it: class name after its last slash, method with its arguments, a space, then
// the signature.
TEST_F(HostCallsTest, EveryCallReachesItsMethodWithItsSignatureAndArguments) {
    const struct {
        std::function<void()> call;
        const char* expected;
    } rows[] = {
        {[] { jbuyGear("gems_1", "buy", "fly", 2, 500); },
         "Bramblehold.buyGear(\"gems_1\", \"buy\", \"fly\", 2, 500) "
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;II)V"},
        {[] { jqueryGear(); }, "Bramblehold.queryGear() ()V"},
        {[] { jgetInAppDetails(); }, "Bramblehold.getInAppDetails() ()V"},
        {[] { jgotGear(); }, "Bramblehold.gotGear() ()V"},
        {[] { jshowOfferWall(); }, "Bramblehold.showOfferWall() ()V"},
        {[] { jshowSponsorPayVideo(); }, "Bramblehold.showSponsorPayVideo() ()V"},
        {[] { jisSponsorPayVideoAvalible(); }, "Bramblehold.isSponsorPayVideoAvalible() ()Z"},
        {[] { jshowChartboost("Main Menu"); },
         "Bramblehold.showInterstitial(\"Main Menu\") (Ljava/lang/String;)V"},
        {[] { jshowAlert(0, 115, "T", "M", "OK", "NULL"); },
         "Bramblehold.showAlert(0, 115, \"T\", \"M\", \"OK\", \"NULL\") "
         "(IILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
        {[] { jshowReview("t", "y", "l", "n"); },
         "Bramblehold.showReview(\"t\", \"y\", \"l\", \"n\") "
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
        {[] { jshowMail("s", "b"); },
         "Bramblehold.showMail(\"s\", \"b\") (Ljava/lang/String;Ljava/lang/String;)V"},
        {[] { jshowMoreGames(); }, "Bramblehold.showMoreGames() ()V"},
        {[] { jopenCrosspromoGame(); }, "Bramblehold.openCrosspromoGame() ()V"},
        {[] { jopenUrl("https://x/"); }, "Bramblehold.openUrl(\"https://x/\") (Ljava/lang/String;)V"},
        {[] { jupdateServerData("u"); }, "Bramblehold.updateServerData(\"u\") (Ljava/lang/String;)V"},
        {[] { jsendNotification(60, "spin", "1"); },
         "Bramblehold.sendNotification(60, \"spin\", \"1\", null) "
         "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
        {[] { jremoveNotificationWithId("1"); },
         "Bramblehold.removeNotificationWithId(\"1\") (Ljava/lang/String;)V"},
        {[] { jtimeToNotificationWithId("1"); },
         "Bramblehold.timeToNotificationWithId(\"1\") (Ljava/lang/String;)I"},
        {[] { jremoveAllNotifications(); }, "Bramblehold.removeAllNotifications() ()V"},
        {[] { jisInternetConnected(); }, "Bramblehold.checkInternets() ()Z"},
        {[] { jgetLanguage(); }, "EngineHelper.getCurrentLanguage() ()Ljava/lang/String;"},
        // A null text goes out as an empty one, never as a null pointer.
        {[] { jshowMail(nullptr, "b"); },
         "Bramblehold.showMail(\"\", \"b\") (Ljava/lang/String;Ljava/lang/String;)V"},
    };
    for (auto& row : rows) {
        host.calls.clear();
        row.call();
        EXPECT_EQ(host.calls, std::vector<std::string>{row.expected});
    }
    // The recorder keeps log calls in lines and out of calls, so this wrapper cannot be a row of
    // the table.
    host.lines.clear();
    jCALog("line");
    EXPECT_EQ(host.lines, std::vector<std::string>{"line"});
}

// Puts the same queries twice, first with answers that differ from the defaults and then with the
// methods absent. Without the first half, a wrapper that ignored the host and returned false or 0
// would pass.
TEST_F(HostCallsTest, AMissingMethodIsLoggedAndQueriesAnswerTheirDefaults) {
    host.answers["checkInternets"] = answerBool(true);
    host.answers["isSponsorPayVideoAvalible"] = answerBool(true);
    HostResult seconds;
    // found can stay unset here: the recorder sets it to true after copying an answer from the
    // table.
    seconds.i = 42;
    host.answers["timeToNotificationWithId"] = seconds;
    EXPECT_TRUE(jisInternetConnected());
    EXPECT_TRUE(jisSponsorPayVideoAvalible());
    EXPECT_EQ(jtimeToNotificationWithId("1"), 42);

    // The recorder looks at absent before answers, so the true and 42 stored above no longer reach
    // the wrappers.
    host.absent = {
        "checkInternets", "isSponsorPayVideoAvalible", "timeToNotificationWithId", "updateServerData",
        "showMail",       "getCurrentLanguage"};
    CapturedLog log;
    EXPECT_FALSE(jisInternetConnected());
    EXPECT_FALSE(jisSponsorPayVideoAvalible());
    EXPECT_EQ(jtimeToNotificationWithId("1"), 0);
    jshowMail("s", "b");
    jupdateServerData("u");
    EXPECT_EQ(jgetLanguage(), "en");
    // Six calls give seven lines, compared in order: updateServerData puts its own name in the
    // notice, and jgetLanguage adds the locale line after its notice, with the fallback en.
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"method is missing!", "method is missing!", "method is missing!",
                                        "method is missing!", "method updateServerData is missing!",
                                        "method is missing!", "current locale is: en"}));
}

TEST_F(HostCallsTest, TheLogLineAndTheDeviceLanguageGoThroughTheHost) {
    HostResult de;
    de.found = true;
    de.s = "de";
    host.answers["getCurrentLanguage"] = de;
    installPlatformBridge(&host);
    EXPECT_EQ(deviceLanguage(), "de");
    // The three escaped bytes are the euro sign in UTF-8; comparing the whole line shows that
    // formatting and the hand-over to the host leave them unchanged.
    CALog("price %s", "12,99 \xE2\x82\xAC");
    EXPECT_EQ(host.lines.back(), "price 12,99 \xE2\x82\xAC");
    // The device language source is shared state that the fixture's TearDown does not reset, so
    // the test clears it itself.
    setDeviceLanguageSource({});
}

TEST_F(HostCallsTest, VideoAndOfferWallWrappersFollowTheConnection) {
    BusRecorder* bus = listen({EventVideoFailed});
    CapturedLog log;
    // Offline: no video is available and a request fails at once, without asking the host.
    host.answers["checkInternets"] = answerBool(false);
    // The host would say yes to a video here, so the false below has to come from the connection
    // check.
    host.answers["isSponsorPayVideoAvalible"] = answerBool(true);
    EXPECT_FALSE(isSponsorPayVideoAvalible());
    showSponsorPayVideo();
    // No frame has run since the request, so the failure reaches the bus inside the call itself;
    // 131 is EventVideoFailed, the one id this recorder listens for.
    EXPECT_EQ(bus->heard, "131;");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Bramblehold.checkInternets() ()Z",
                                                    "Bramblehold.checkInternets() ()Z"}));
    // Online: the host is asked.
    host.calls.clear();
    host.answers["checkInternets"] = answerBool(true);
    EXPECT_TRUE(isSponsorPayVideoAvalible());
    showSponsorPayVideo();
    EXPECT_TRUE(log.contains("showSponsorPayVideo"));
    EXPECT_EQ(bus->heard, "131;");
    EXPECT_EQ(host.calls.back(), "Bramblehold.showSponsorPayVideo() ()V");

    host.calls.clear();
    showSponsorPay();
    reloadStore();
    clearAllNotifications();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Bramblehold.showOfferWall() ()V",
                                                    "Bramblehold.getInAppDetails() ()V",
                                                    "Bramblehold.removeAllNotifications() ()V"}));
    EXPECT_TRUE(canMakePurchases());
    EXPECT_TRUE(isNotificationsEnabled());
}

TEST_F(HostCallsTest, TheAdvertisingAdapterLogsAndAsks) {
    host.answers["checkInternets"] = answerBool(true);
    CapturedLog log;
    EXPECT_TRUE(CBDelegate::getInstance().showWithMessage("Pause Menu"));
    EXPECT_TRUE(CBDelegate::getInstance().showRewardedVideo());
    EXPECT_TRUE(log.contains("showing chartboost banner with message Pause Menu"));
    EXPECT_TRUE(log.contains("showing chartboost rewarded video with message"));
    // front() proves that the interstitial goes out with no connection check before it, while
    // back() leaves room for one ahead of the video.
    EXPECT_EQ(host.calls.front(), "Bramblehold.showInterstitial(\"Pause Menu\") (Ljava/lang/String;)V");
    EXPECT_EQ(host.calls.back(), "Bramblehold.showSponsorPayVideo() ()V");
}

namespace {
struct Poller : eng::Node {
    int calls = 0;
    void poll(float) {
        // The callback removes itself while it is still running, so this also covers a schedule
        // that changes in the middle of a step.
        if (++calls == 2) unschedule(static_cast<eng::SEL_SCHEDULE>(&Poller::poll));
    }
};
} // namespace

// With steps of one second, five steps pass the first poll at 3 s, and the sixth brings the
// second. The twelve further steps reach 17 s in all, where a poll that had not stopped would have
// been called five times, at 3, 6, 9, 12 and 15 s.
TEST_F(HostCallsTest, TheAdapterPollsEveryThreeSecondsUntilTheCallbackStops) {
    eng::RefPtr<Poller> node(new Poller());
    node->release();
    node->onEnter();
    CBDelegate::getInstance().run(node.get(), static_cast<eng::SEL_SCHEDULE>(&Poller::poll));
    eng::Director& d = eng::Director::instance();
    for (int i = 0; i < 5; ++i)
        d.step(1.0f);
    EXPECT_EQ(node->calls, 1);
    for (int i = 0; i < 12; ++i)
        d.step(1.0f);
    EXPECT_EQ(node->calls, 2);
    node->onExit();
}

TEST_F(HostCallsTest, TheReminderIsScheduledOnlyWhileASpinIsWaiting) {
    const int64_t now = 1900000000;
    // A fixed clock makes the rows exact: with 599 seconds since the last spin, last_twist is
    // stored as 1899999401, and 600 - 599 leaves a reminder in 1 second.
    FortuneWheel::setClock([&] { return now; });
    const struct {
        int64_t sinceLastSpin;
        int expectedSeconds; // -1: no reminder
    } rows[] = {
        {0, 600},    // just spun, with the default time between spins
        {599, 1},    // one second to go
        {600, -1},   // due: nothing to remind of
        {-3600, -1}, // the clock was set back: counts as due
    };
    for (const auto& row : rows) {
        host.calls.clear();
        ud_set_string(std::to_string(now - row.sinceLastSpin).c_str(), "last_twist");
        setupGameNotifications();
        std::vector<std::string> sent;
        for (auto& c : host.calls)
            if (c.rfind("Bramblehold.sendNotification(", 0) == 0) sent.push_back(c);
        if (row.expectedSeconds >= 0) {
            ASSERT_EQ(sent.size(), 1u) << row.sinceLastSpin;
            // The comma after the number is part of the match, so an expected 1 cannot be met by
            // 10 or 100.
            EXPECT_EQ(sent[0].rfind(
                          "Bramblehold.sendNotification(" + std::to_string(row.expectedSeconds) + ", ", 0),
                      0u)
                << sent[0];
            EXPECT_NE(sent[0].find(", \"1\", null)"), std::string::npos);
        } else {
            EXPECT_TRUE(sent.empty()) << row.sinceLastSpin;
        }
    }
    // The clock lambda holds a reference to the local now, so it must be replaced before the test
    // returns.
    FortuneWheel::setClock({});
    ud_set_string("0", "last_twist");
}
