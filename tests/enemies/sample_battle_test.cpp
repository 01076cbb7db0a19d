// The sample level played headless with its real waves and enemies and no towers: enemies
// walk its road to the castle, the castle loses lives, the waves move on; in survival the
// loop goes round.
#include "SampleBattle.h"
#include <gtest/gtest.h>

namespace {

class SampleLevel : public ::testing::Test {
protected:
    void TearDown() override { env.tearDown(); }
    SampleBattle env;
};

TEST_F(SampleLevel, CampaignWavesWalkTheRoadToTheCastleUntilItFalls) {
    env.setUp(ModeCampaign);
    ASSERT_NE(env.start(), nullptr);
    WaveMng* waves = env.waves();
    ASSERT_NE(waves, nullptr);
    EXPECT_EQ(waves->waveCount(), 6);
    std::set<int> road = SampleBattle::roadCells(0);
    std::set<std::string> seen;
    int maxWave = 0, offRoad = 0;
    // Twenty lives and no towers: the castle falls within the first waves.
    for (int f = 0; f < 60 * 600 && env.battle->isWaveTickScheduled() + env.battle->isWaitScheduled() > 0;
         ++f) {
        SampleBattle::step();
        maxWave = std::max(maxWave, waves->index());
        if (f % 30) continue;
        for (GameObj* o : env.world()->enemies()) {
            auto* e = static_cast<Enemy*>(o);
            if (e->isNeedDel()) continue;
            seen.insert(e->name());
            offRoad += !road.count(Field::getInstance().screenToIndexCell(e->getPosition()));
        }
    }
    EXPECT_EQ(offRoad, 0);
    EXPECT_GE(env.livesLost(), 20);
    EXPECT_GE(maxWave, 1);
    EXPECT_TRUE(seen.count("Skeleton") && seen.count("Rat")) << seen.size();
    EXPECT_FALSE(env.battle->isWaveTickScheduled()); // the battle ended in defeat
    EXPECT_EQ(waves->getState(), WaveLost);
}

TEST_F(SampleLevel, SurvivalPlaysOnPastItsLastWaveWhileEveryEnemyIsKilled) {
    env.setUp(ModeSurvival);
    ASSERT_NE(env.start(), nullptr);
    WaveMng* waves = env.waves();
    ASSERT_NE(waves, nullptr);
    // Every enemy killed the moment it appears: the waves clear, and after the fifth the
    // loop starts again at the second, stronger.
    std::vector<int> played;
    for (int f = 0; f < 60 * 900 && Game::getInstance().gameInfo()->iteration() < 2; ++f) {
        SampleBattle::step();
        if (played.empty() || played.back() != waves->index() + 1) played.push_back(waves->index() + 1);
        for (GameObj* o : env.world()->enemies())
            if (o->isActive()) o->setDamage(1e6f);
    }
    EXPECT_EQ(std::vector<int>(played.begin(), played.begin() + std::min<size_t>(played.size(), 10)),
              (std::vector<int>{1, 2, 3, 4, 5, 2, 3, 4, 5, 2}));
    EXPECT_EQ(Game::getInstance().gameInfo()->iteration(), 2);
    EXPECT_EQ(env.livesLost(), 0);
    EXPECT_GT(Game::getInstance().playerInfo()->money(), 900);
}

} // namespace
