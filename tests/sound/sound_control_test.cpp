/*
 * Checks how effects and loops start and stop from frame to frame. A queued effect waits for
 * update, which starts each waiting file once and ages the started ones for the repeat filter. A
 * loop goes through play with a type, which later serves to ask about it and to stop it. Run
 * sounds are registered with a manager of their own and started by the same update. Results come
 * from calls(), which numbers effects by first appearance and empties the record, so the order of
 * the checks matters.
 */
#include "SoundTest.h"
#include "support/TestLog.h"

using SoundControlTest = SoundTest;

TEST_F(SoundControlTest, QueuedEffectsStartOnceAtTheNextFrameInQueueOrder) {
    // Ten towers firing in one frame, with other sounds between them.
    for (int i = 0; i < 10; ++i) {
        // Ten requests for this file share one queue entry, which keeps the place of the first.
        sc().queue("Sounds/fire.ogg");
        if (i == 3) sc().queue("Sounds/boom.ogg");
        if (i == 5) sc().queue("Sounds/die1.ogg");
    }
    sc().queue("");
    EXPECT_EQ(calls(), "") << "nothing plays before the frame";
    EXPECT_EQ(sc().queued(),
              (std::vector<std::string>{"Sounds/fire.ogg", "Sounds/boom.ogg", "Sounds/die1.ogg"}));

    sc().update(0.125f);
    EXPECT_EQ(calls(),
              "play #1 Sounds/fire.ogg once;play #2 Sounds/boom.ogg once;play #3 Sounds/die1.ogg once;");
    EXPECT_TRUE(sc().queued().empty());
    sc().update(0.125f);
    EXPECT_EQ(calls(), "");
}

TEST_F(SoundControlTest, RepeatFilterSkipsTheSameFileForThreeTenthsOfASecond) {
    // The frame that starts a sound already counts towards its age.
    struct Case {
        std::vector<float> frames; // from the frame that starts it to the request again
        bool playsAgain;
    };
    // The border is 0.3 s itself: 0.25 + 0.046875 = 0.296875 is still refused, while a single
    // frame of 0.3 plays again.
    const Case cases[] = {
        {{0}, false},
        {{0.125f}, false},
        {{0.1875f}, false}, // a die sound asked for again 0.2 s later
        {{0.125f, 0.125f}, false},
        {{0.25f, 0.046875f}, false},
        {{0.3f}, true},
        {{0.125f, 0.125f, 0.125f}, true},
        {{0.5f}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::PrintToString(k.frames));
        // Clears the filter left by the previous row; the calls() after it throws away any stops
        // this caused.
        freshSound();
        calls();
        sc().queue("Sounds/die1.ogg");
        for (float dt : k.frames)
            sc().update(dt);
        sc().queue("Sounds/die1.ogg");
        // A frame of no length starts what is waiting without adding to its age.
        sc().update(0);
        std::string log = calls();
        size_t plays = 0;
        for (size_t p = 0; (p = log.find("play ", p)) != std::string::npos; ++p)
            ++plays;
        EXPECT_EQ(plays, k.playsAgain ? 2u : 1u) << log;
    }
}

TEST_F(SoundControlTest, RepeatFilterIsPerFileAndRestartsWithEachStart) {
    sc().queue("Sounds/die1.ogg");
    sc().update(0.25f);
    sc().queue("Sounds/die1.ogg"); // 0.25 s: skipped
    sc().queue("Sounds/die2.ogg"); // another file: plays
    sc().update(0.125f);
    sc().queue("Sounds/die1.ogg"); // 0.375 s: plays, and its age starts again
    sc().update(0.125f);
    sc().queue("Sounds/die1.ogg"); // 0.125 s since that start: skipped
    sc().update(0.125f);
    EXPECT_EQ(calls(),
              "play #1 Sounds/die1.ogg once;play #2 Sounds/die2.ogg once;play #3 Sounds/die1.ogg once;");
    ASSERT_NE(sc().effect("Sounds/die1.ogg"), nullptr);
    // The last start came in a frame of 0.125 s and one more such frame followed, so the age is
    // 0.25; the refused request did not set it back. Eighths add up exactly in a float, so testing
    // for equality works.
    EXPECT_EQ(sc().effect("Sounds/die1.ogg")->elapsed, 0.25f);
    EXPECT_EQ(sc().effect("Sounds/die1.ogg")->efxId, -1);
}

TEST_F(SoundControlTest, AMissingFileKeepsNoEntry) {
    CapturedLog log;
    sc().queue("Sounds/nothere.ogg");
    sc().update(0.125f);
    EXPECT_EQ(sc().effect("Sounds/nothere.ogg"), nullptr);
    EXPECT_TRUE(log.contains("sound file not found: Sounds/nothere.ogg"));
    EXPECT_EQ(calls(), "") << "the backend never sees a missing file";
}

TEST_F(SoundControlTest, LoopsByTypeStartStopAndReplace) {
    CapturedLog log;
    // Unlike a queued effect, a loop starts at once, without waiting for update.
    sc().play("Sounds/run.ogg", 5, 0);
    EXPECT_TRUE(log.contains("playing audio file: Sounds/run.ogg"));
    EXPECT_TRUE(sc().isPlayingType(5));
    EXPECT_FALSE(sc().isPlayingType(6));
    sc().play("Sounds/fly.ogg", 6, 0);
    sc().update(0.5f);
    EXPECT_TRUE(sc().isPlayingType(5)) << "a loop keeps playing until stopped";
    // Another loop for a type replaces the first, which must not be left running.
    sc().play("Sounds/spin.ogg", 6, 0);
    sc().stopType(5);
    // Stopping again, or stopping a type that has no loop, sends nothing to the backend.
    sc().stopType(5);
    sc().stopType(7);
    EXPECT_FALSE(sc().isPlayingType(5));
    // The new loop starts before the one it replaces is stopped, hence stop #2 after play #3.
    EXPECT_EQ(calls(),
              "play #1 Sounds/run.ogg loop;play #2 Sounds/fly.ogg loop;play #3 Sounds/spin.ogg loop;stop "
              "#2;stop #1;");
    EXPECT_EQ(backend().activeEffects(), 1u);
}

TEST_F(SoundControlTest, TypeZeroIsNoTypeAndOnlyStopAllEndsIt) {
    sc().play("Sounds/run.ogg", 0, 0);
    // Has no effect: the loop is still reported after the next frame, and the one stop in the
    // record comes from stopAll.
    sc().stopType(0);
    sc().update(0.125f);
    EXPECT_TRUE(sc().isPlayingType(0));
    sc().stopAll();
    EXPECT_FALSE(sc().isPlayingType(0));
    EXPECT_EQ(calls(), "play #1 Sounds/run.ogg loop;stop #1;");
}

TEST_F(SoundControlTest, ALoopThatFailedToStartCountsAsPlayingForItsDelay) {
    struct Case {
        float delay;
        const char* playing; // isPlayingType after each frame of 0.5 s
    };
    // The file is missing, so nothing sounds, yet the type is reported until its age passes the
    // delay. With a delay of 2 the ages 0.5 to 2.0 all pass, because the limit itself still
    // counts.
    const Case cases[] = {
        {0, "...."},
        {1, "xx.."}, // elapsed 0.5, 1.0 within the delay; 1.5 past it
        {2, "xxxx"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.delay);
        freshSound();
        sc().play("Sounds/nothere.ogg", 9, k.delay);
        std::string seen;
        for (int i = 0; i < 4; ++i) {
            sc().update(0.5f);
            seen += sc().isPlayingType(9) ? 'x' : '.';
        }
        EXPECT_EQ(seen, k.playing);
    }
}

TEST_F(SoundControlTest, ALoopTheEngineLostIsDroppedAndItsOwnersStartItAgain) {
    XmlNode run = xml("<Run id='4'><Sound>run.ogg</Sound></Run>");
    eng::RefPtr<SfxStepPlay> sound = SfxStepPlay::create(run);
    int owner = 0;
    // Registering an owner starts nothing yet; the loop begins in the next update.
    RunSoundMng::getInstance().play(&owner, sound.get());
    sc().update(0.125f);
    EXPECT_EQ(calls(), "play #1 Sounds/run.ogg loop;");

    // Something stopped every effect behind the facade's back.
    audio().stopAllEffects();
    // One frame both notices that the loop is gone and starts it under a new id, without the owner
    // asking again.
    sc().update(0.125f);
    EXPECT_EQ(calls(), "stopAll;play #2 Sounds/run.ogg loop;");

    // The engine shut down (leaving a battle frees every sound); the next frame brings it up.
    audio().end();
    sc().update(0.125f);
    EXPECT_EQ(calls(), "volume 0.5;musicVolume 0.5;play #3 Sounds/run.ogg loop;");
    // A quiet frame shows that the restarted loop is recognised as running.
    sc().update(0.125f);
    EXPECT_EQ(calls(), "");
}

TEST_F(SoundControlTest, StopAllStopsLoopsAndOneShotsAndForgetsTheQueue) {
    XmlNode run = xml("<Run id='4'><Sound>run.ogg</Sound></Run>");
    eng::RefPtr<SfxStepPlay> sound = SfxStepPlay::create(run);
    int owner = 0;
    RunSoundMng::getInstance().play(&owner, sound.get());
    // A typed loop starts at once and so gets #1, ahead of the effect and the run sound that wait
    // for the frame.
    sc().play("Sounds/spin.ogg", 8, 0);
    sc().queue("Sounds/boom.ogg");
    sc().update(0.125f);
    // Still waiting when stopAll comes, so it must be dropped and not heard later.
    sc().queue("Sounds/fire.ogg");
    EXPECT_EQ(calls(),
              "play #1 Sounds/spin.ogg loop;play #2 Sounds/boom.ogg once;play #3 Sounds/run.ogg loop;");

    sc().stopAll();
    // The run sounds first (through their lists), then one-shots, then the other loops.
    EXPECT_EQ(calls(), "stop #3;stop #2;stop #1;");
    EXPECT_TRUE(RunSoundMng::getInstance().entries().empty());
    EXPECT_TRUE(sc().queued().empty());
    // Had an owner been left in the run list, this frame would start its loop again.
    sc().update(0.125f);
    EXPECT_EQ(calls(), "");
    // The repeat filter is forgotten too.
    sc().queue("Sounds/boom.ogg");
    sc().update(0.125f);
    EXPECT_EQ(calls(), "play #4 Sounds/boom.ogg once;");
}

TEST_F(SoundControlTest, StandsStillWhileTheGameIsPaused) {
    XmlNode run = xml("<Run id='4'><Sound>run.ogg</Sound></Run>");
    eng::RefPtr<SfxStepPlay> sound = SfxStepPlay::create(run);
    int owner = 0;
    sc().queue("Sounds/boom.ogg");
    sc().update(0.125f);
    calls();

    GamePaused(nullptr);
    sc().queue("Sounds/fire.ogg");
    RunSoundMng::getInstance().play(&owner, sound.get());
    // These 4 s would carry boom far past the 0.3 s of the filter if ages grew during a pause.
    for (int i = 0; i < 4; ++i)
        sc().update(1.0f);
    EXPECT_EQ(calls(), "pauseAll;") << "no effect starts and no loop begins";
    sc().queue("Sounds/boom.ogg"); // its age stood still at 0.125 s
    // Queuing and the repeat filter both work while paused: fire waits, boom is refused.
    EXPECT_EQ(sc().queued(), std::vector<std::string>{"Sounds/fire.ogg"});

    GameResume(nullptr, false);
    sc().update(0.125f);
    // The queue is served before the run sounds, so fire gets #2 and the loop #3.
    EXPECT_EQ(calls(), "resumeAll;play #2 Sounds/fire.ogg once;play #3 Sounds/run.ogg loop;");
}
