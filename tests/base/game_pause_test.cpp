#include "app/AppTestSupport.h"

using GamePauseTest = AppFrameTest;

// P = GamePaused, R = GameResume(…, false), F = GameResume(…, true).
TEST_F(GamePauseTest, PauseCounter) {
    struct Case {
        const char* ops;
        const char* expected; // effects and events, in order
        bool pausedAfter;
    };
    const Case cases[] = {
        {"P", "pauseEffects;game paused(1);", true},
        {"PP", "pauseEffects;game paused(1);", true}, // no second event 40
        {"PPR", "pauseEffects;game paused(1);", true},
        {"PPRR", "pauseEffects;game paused(1);resumeEffects;game resumed(0);", false},
        {"PPRRR", "pauseEffects;game paused(1);resumeEffects;game resumed(0);", false},
        {"PPPF", "pauseEffects;game paused(1);resumeEffects;game resumed(0);", false},
        {"PPPFR", "pauseEffects;game paused(1);resumeEffects;game resumed(0);", false},
        {"F", "", false},
        {"R", "", false},
        // Stray resumes leave nothing owed: the next pause pauses and one resume undoes it.
        {"RRP", "pauseEffects;game paused(1);", true},
        {"RRPR", "pauseEffects;game paused(1);resumeEffects;game resumed(0);", false},
        {"PRP", "pauseEffects;game paused(1);resumeEffects;game resumed(0);pauseEffects;game paused(1);",
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.ops);
        freshState();
        auto* rec = listenTo(&steps, {EventGamePaused, EventGameResumed});
        rec->onEvent = [](Event* e) {
            // The payload is the pause flag itself; event 40 comes from the pause object.
            if (e->id == EventGamePaused) {
                EXPECT_EQ(e->sender, &GamePause::getInstance());
            }
            bool* flag = static_cast<bool*>(e->data);
            return "(" + std::to_string(flag && *flag) + ")";
        };
        steps.clear();
        for (const char* op = k.ops; *op; ++op) {
            if (*op == 'P')
                GamePaused(nullptr);
            else
                GameResume(nullptr, *op == 'F');
        }
        EXPECT_EQ(steps, k.expected);
        EXPECT_EQ(IsGamePaused(), k.pausedAfter);
        EXPECT_GE(GamePause::getInstance().getCounter(), 0);
    }
}

TEST_F(GamePauseTest, PauseFlagIsSetWhenListenersHearEvent40) {
    // A listener may pause again while hearing it (a dialog that pauses on pause).
    auto* rec = listenTo(&steps, {EventGamePaused, EventGameResumed});
    rec->onEvent = [](Event* e) -> std::string {
        if (e->id != EventGamePaused) return "";
        std::string s = IsGamePaused() ? "(paused)" : "(running)";
        GamePaused(nullptr);
        return s;
    };
    steps.clear();
    GamePaused(nullptr);
    EXPECT_EQ(steps, "pauseEffects;game paused(paused);");
    EXPECT_EQ(GamePause::getInstance().getCounter(), 2);
    GameResume(nullptr, false);
    EXPECT_TRUE(IsGamePaused());
    GameResume(nullptr, false);
    EXPECT_FALSE(IsGamePaused());
}
