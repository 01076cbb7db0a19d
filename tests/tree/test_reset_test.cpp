// The resets every test starts with: what one test leaves behind, the next does not see.
#include <gtest/gtest.h>
#include "base/EventMng.h"
#include "base/GamePause.h"
#include "battle/BattleSeams.h"
#include "battle/GameSeams.h"
#include "battle/LevelSeams.h"
#include "gui/SceneMng.h"
#include "progress/ProgressSeams.h"
#include "scene/Director.h"
#include "support/TestReset.h"

namespace {
struct Listener : eng::Ref, EventObject {
    bool processEvent(Event*) override { return false; }
};
} // namespace

TEST(TestResets, LeaveNothingOfTheLastTest) {
    eng::RefPtr<Listener> l = eng::RefPtr<Listener>::adopt(new Listener);
    AddEventListener(EventSaveAll, l.get());
    GamePaused(nullptr);
    GamePaused(nullptr);
    setCurScene(SceneShop);
    gameSeams().levelsCount = [] { return 3; };
    levelSeams().heroOwned = [] { return true; };
    battleSeams().saveGame = [](int) {};
    progressSeams().achievementsPlayer = [](const std::string&) {};
    eng::Director::instance().runWithScene(eng::Scene::create());
    eng::Director::instance().step(0);
    ASSERT_NE(nullptr, eng::Director::instance().getRunningScene());

    runTestResets();

    EXPECT_EQ(0u, EventMng::getInstance().registrationCount());
    EXPECT_FALSE(IsGamePaused());
    EXPECT_EQ(0, GamePause::getInstance().getCounter());
    EXPECT_EQ(SceneNone, SceneMng::curScene());
    EXPECT_EQ(SceneNone, SceneMng::prevScene());
    EXPECT_FALSE(gameSeams().levelsCount);
    EXPECT_FALSE(levelSeams().heroOwned);
    EXPECT_FALSE(battleSeams().saveGame);
    EXPECT_FALSE(progressSeams().achievementsPlayer);
    EXPECT_EQ(nullptr, eng::Director::instance().getRunningScene());
}
