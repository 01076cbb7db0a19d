// The resets every test starts with: what one test leaves behind, the next does not see.
#include <gtest/gtest.h>
#include "base/EventMng.h"
#include "base/GamePause.h"
#include "battle/BattleSeams.h"
#include "battle/LevelSeams.h"
#include "gui/SceneMng.h"
#include "scene/Director.h"
#include "support/TestReset.h"

namespace {
// Fills the process-wide state (event registrations, pause counter, current scene, seam hooks,
// director) with leftovers, runs the resets once, then checks each for its empty value.
struct Listener : eng::Ref, EventObject {
    bool processEvent(Event*) override { return false; }
};
} // namespace

TEST(TestResets, LeaveNothingOfTheLastTest) {
    // The pointer lives until the test ends, so a registration count of zero can't be put down to
    // the listener's destruction.
    eng::RefPtr<Listener> l = eng::RefPtr<Listener>::adopt(new Listener);
    AddEventListener(EventSaveAll, l.get());
    GamePaused(nullptr);
    GamePaused(nullptr);
    setCurScene(SceneShop);
    levelSeams().rebuildRoads = [](int) {};
    levelSeams().newHero = [](XmlNode) -> GameObj* { return nullptr; };
    battleSeams().newSpawnPointers = []() -> eng::Node* { return nullptr; };
    eng::Director::instance().runWithScene(eng::Scene::create());
    eng::Director::instance().step(0);
    // Without a running scene here, the null check at the end would pass even if the reset did
    // nothing.
    ASSERT_NE(nullptr, eng::Director::instance().getRunningScene());

    runTestResets();

    EXPECT_EQ(0u, EventMng::getInstance().registrationCount());
    EXPECT_FALSE(IsGamePaused());
    EXPECT_EQ(0, GamePause::getInstance().getCounter());
    EXPECT_EQ(SceneNone, SceneMng::curScene());
    // Checked as well as the current scene, since SceneShop could otherwise linger as the previous
    // one.
    EXPECT_EQ(SceneNone, SceneMng::prevScene());
    // A hook tests false when empty, so a lambda left from above fails here.
    EXPECT_FALSE(levelSeams().rebuildRoads);
    EXPECT_FALSE(levelSeams().newHero);
    EXPECT_FALSE(battleSeams().newSpawnPointers);
    EXPECT_EQ(nullptr, eng::Director::instance().getRunningScene());
}
