/*
 * Drives the application object through launch, background and foreground, and calls the host's
 * entry points, comparing the exact order of what happens. Log lines, traced steps and recorded
 * events all end up in the one string steps, so a changed order fails as surely as a missing step.
 * Constructing AppDelegate already adds steps of its own, which is why tests clear the string
 * before the part they check. Scene changes take effect only at the director's next step.
 */
#include "AppTestSupport.h"
#include "app/AppDelegate.h"
#include "app/NativeEntry.h"
#include "scene/Layer.h"
#include "files/FileUtils.h"
#include "battle/Difficulty.h"
#include "data/Stringss.h"
#include "shop/ServerAddress.h"
#include <cstdio>

using LifecycleTest = AppFrameTest;

TEST_F(LifecycleTest, LaunchRunsItsStepsInOrderAndShowsTheSplashAtTheNextFrame) {
    eng::Director& d = eng::Director::instance();
    d.setFrameSize(eng::Size(1920, 1080));
    // Starts from another frame rate, so that the 1/30 checked below must come from the launch.
    d.setAnimationInterval(1.0 / 60);
    AppDelegate app;
    // These steps come from the constructor alone, before the launch is called.
    EXPECT_EQ(steps, "queryRemoteItems;queryItems;items: Download from " + getItemsServerUrl() +
                         "/android/Bramblehold/items.xml has started;");
    steps.clear();

    // The splash reads its layout document on the way; those look-ups are not launch steps.
    eng::LogSink sink = eng::setLogSink([this](const std::string& l) {
        // Stands in for the fixture's sink during the launch only. Traced steps do not pass
        // through it, so they still reach the string in their place among the log lines.
        if (l.rfind("_parseXmlFile", 0) != 0 && l.rfind("fullPath=", 0) != 0 &&
            l.rfind("hook empty: ", 0) != 0 && l.rfind("docDir= ", 0) != 0)
            steps += l + ";";
    });
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    eng::setLogSink(sink);
    EXPECT_EQ(
        steps,
        "NEW SESSION;createSettings;checkUserData;createReview;alphaFormat4444;engine debug mode is off;"
        "goSplash;requestServerTime;clearNotifications;updateServerData;");
    // Fixed height: 768 design points fill the frame, the width follows its aspect ratio.
    EXPECT_FLOAT_EQ(d.getWinSize().height, 768);
    // 1920 x 768 / 1080 gives a width of about 1365.33 points.
    EXPECT_FLOAT_EQ(d.getWinSize().width, 1920 * 768 / 1080.0f);
    EXPECT_DOUBLE_EQ(d.getAnimationInterval(), 1.0 / 30);
    EXPECT_EQ(SceneMng::curScene(), SceneNone);

    // The splash is only queued at this point; the step below makes it the running scene.
    EXPECT_EQ(d.getRunningScene(), nullptr);
    d.step(0.125f);
    ASSERT_NE(d.getRunningScene(), nullptr);
    EXPECT_EQ(d.getRunningScene()->getChildrenCount(), 1u);
}

TEST_F(LifecycleTest, BackgroundAndForegroundSequences) {
    eng::Director& d = eng::Director::instance();
    AppDelegate app;
    GamePaused(nullptr); // a dialog's pause: neither sequence touches it
    // Mark every step taken while the director is paused.
    setAppTrace([&](const std::string& s) { steps += (d.isPaused() ? "P:" : "") + s + ";"; });
    // The recorder writes into the same string as the trace, so events and steps appear in their
    // true order.
    auto* rec = listenTo(&steps, {EventSaveAll, EventGamePaused, EventGameResumed});
    rec->onEvent = [&](Event* e) {
        return std::string(d.isPaused() ? "(P)" : "") + (e->sender || e->data ? "(payload!)" : "");
    };
    steps.clear();

    std::string cfg = eng::FileUtils::instance().getWritablePath() + "cfg.dat";
    // Removes any earlier save, so that finding the file afterwards proves this run wrote it.
    std::remove(cfg.c_str());
    d.handleEnterBackground(); // the engine hands it to the application object
    // "save all(P)" shows that the director is paused before the save event goes out. The last
    // entry has no "P:" because it arrives as a log line, and only traced steps get the mark.
    EXPECT_EQ(lifecycleSteps(), "save all(P);P:pauseMusic;P:pauseEffects;P:saveSettings;P:stopPlayTimer;"
                                "P:setupNotifications;getServerData;"); // the time between spins
    EXPECT_TRUE(eng::FileUtils::instance().isFileExist(cfg));
    EXPECT_TRUE(d.isPaused());

    steps.clear();
    d.handleEnterForeground();
    // No step is marked "P:", so the director is already running again when the music resumes.
    EXPECT_EQ(steps, "resumeMusic;restartPlayTimer;clearNotifications;");
    EXPECT_FALSE(d.isPaused());
    EXPECT_TRUE(IsGamePaused());
    // The dialog's pause still counts 1: the director's pause and the game's pause counter are
    // separate.
    EXPECT_EQ(GamePause::getInstance().getCounter(), 1);
}

// The app goes to the background before the first frame, while the splash is still queued. The
// queued scene must survive the pause and start on the first step after the return.
TEST_F(LifecycleTest, DirectorPausedInBackgroundRunsNoFrames) {
    eng::Director& d = eng::Director::instance();
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    d.handleEnterBackground();
    d.step(0.125f); // the splash waits for the foreground
    EXPECT_EQ(d.getRunningScene(), nullptr);
    d.handleEnterForeground();
    d.step(0.125f);
    EXPECT_NE(d.getRunningScene(), nullptr);
}

// Runs each entry point from a known pause counter and compares the steps, the pause state and the
// counter afterwards. Pausing adds a request only when the counter is 0. Resuming takes one away:
// from 1 the game runs again, from 2 it drops to 1 and stays paused without a resume event.
TEST_F(LifecycleTest, NativeEntryPoints) {
    struct Case {
        const char* what;
        std::function<void()> before;
        std::function<void()> call;
        const char* expected;
        bool pausedAfter;
        int counterAfter;
    };
    auto none = [] {};
    const Case cases[] = {
        {"pause a running game", none, NativeEntry::pauseGame,
         "Pausing...;pauseEffects;game paused;... Done!;", true, 1},
        {"pause a paused game: no second request", [] { GamePaused(nullptr); }, NativeEntry::pauseGame,
         "Pausing...;... Done!;", true, 1},
        {"resume the host's pause", [] { GamePaused(nullptr); }, NativeEntry::resumeGame,
         "Pausing...;resumeEffects;game resumed;... Done!;", false, 0},
        {"resume leaves a dialog's pause",
         [] {
             GamePaused(nullptr);
             GamePaused(nullptr);
         },
         NativeEntry::resumeGame, "Pausing...;... Done!;", true, 1},
        {"resume a running game", none, NativeEntry::resumeGame, "Pausing...;... Done!;", false, 0},
        {"save everything", none, NativeEntry::autoSerialize, "Exit. Saving game...;save all;... Done!;",
         false, 0},
        {"host raises an event", none, [] { NativeEntry::sendEvent(EventWaveWaitHidden); },
         "Sending event 28 ...;wave wait hidden;... Done!;", false, 0},
        {"host raises an id nobody hears", none, [] { NativeEntry::sendEvent(1000); },
         "Sending event 1000 ...;... Done!;", false, 0},
        {"language changed: strings first, then the event", none, NativeEntry::localeChanged,
         "Changing locale ...;switchStringsLanguage;language changed;... Done!;", false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Clears the bus, which drops the recorder of the previous case, and sets the pause
        // counter back before the case makes its own pauses.
        freshState();
        k.before();
        auto* rec = listenTo(&steps, {EventSaveAll, EventWaveWaitHidden, EventGamePaused, EventGameResumed,
                                      EventLanguageChanged});
        // The host's events come with no sender and no payload.
        rec->onEvent = [](Event* e) -> std::string {
            // The pause events are left out of the payload check; only their names are compared.
            if (e->id == EventGamePaused || e->id == EventGameResumed) return "";
            return e->sender || e->data ? "(payload!)" : "";
        };
        // Drops whatever the preparation wrote, so that the comparison starts with the call
        // itself.
        steps.clear();
        k.call();
        EXPECT_EQ(lifecycleSteps(), k.expected);
        EXPECT_EQ(IsGamePaused(), k.pausedAfter);
        EXPECT_EQ(GamePause::getInstance().getCounter(), k.counterAfter);
    }
}

TEST_F(LifecycleTest, BattleRulesSpeakTheChosenLanguageOnceTheAppExists) {
    eng::FileUtils::instance().setSearchPaths({BH_ASSETS_DIR});
    // Constructing the object is enough for Difficulty to take its names from Stringss; the launch
    // is not run here.
    AppDelegate app;
    // Reads the strings again now that the search path points at the package. The same call at the
    // end, after the path is emptied, keeps these texts from reaching later tests.
    Stringss::getInstance().reload();
    Stringss::getInstance().setLanguage("de");
    EXPECT_EQ(Difficulty::toString(0), "Leicht");
    Stringss::getInstance().setLanguage("en");
    EXPECT_EQ(Difficulty::toString(0), "Easy");
    eng::FileUtils::instance().setSearchPaths({});
    Stringss::getInstance().reload();
}
