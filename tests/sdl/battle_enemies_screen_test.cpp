// The sample battle mid-wave drawn offscreen from the shipped content: the enemies of the
// first wave show on the road and nowhere else; screenshot in the artifacts folder.
#include "SdlTestSupport.h"
#include "enemies/SampleBattle.h"
#include "gui/MsgView.h"
#include <filesystem>

namespace {

class BattleEnemiesScreen : public SdlOffscreen {
protected:
    void SetUp() override {
        SdlOffscreen::SetUp();
        eng::Director::instance().setFrameSize(eng::Size(kW, kH));
        std::filesystem::create_directories(BH_ARTIFACTS_DIR);
        env.setUp(ModeCampaign, false);
    }
    void TearDown() override {
        env.tearDown();
        SdlOffscreen::TearDown();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            eng::Director::instance().step(1.f / 30);
    }
    // The frame pixel's centre as a point of the world layer.
    static eng::Vec2 worldAt(int px, int py) {
        float s = float(kH) / 768.0f;
        return Game::getInstance().screenToWorld(
            eng::Vec2((float(px) + 0.5f) / s, (float(kH - 1 - py) + 0.5f) / s));
    }
    SampleBattle env;
};

TEST_F(BattleEnemiesScreen, EnemiesOfTheFirstWaveShowOnTheRoadOnly) {
    ASSERT_NE(env.start(), nullptr);
    // The wave message would cover the field; the enemies are what this looks at.
    for (eng::Node* n : env.battle->getChildren())
        if (dynamic_cast<MsgView*>(n)) n->setVisible(false);
    frames(90); // the camera settles while the first wave waits
    // The top of the map, where the road starts, in view.
    World* w = env.world();
    w->setPosition(eng::Vec2(0, 768 - 768 * w->getScale()));
    frames(1);
    grab();
    std::vector<uint8_t> empty = frame;
    SampleBattle::skipWait();
    frames(30 * 9);
    ASSERT_GE(env.world()->enemies().size(), 4u);
    int inView = 0;
    for (GameObj* o : env.world()->enemies()) {
        eng::Vec2 p = Game::getInstance().worldToScreen(o->getPosition());
        inView += p.x > 0 && p.y > 0 && p.y < 768;
    }
    EXPECT_GE(inView, 4);
    grab();
    EXPECT_TRUE(backend.saveScreenshot(std::string(BH_ARTIFACTS_DIR) + "/battle_enemies.png"));

    std::set<int> road = SampleBattle::roadCells(1);
    int onRoad = 0, offRoad = 0, bone = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint8_t* a = &empty[(size_t(y) * kW + size_t(x)) * 4];
            const uint8_t* b = &frame[(size_t(y) * kW + size_t(x)) * 4];
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 40) continue;
            int cell = Field::getInstance().screenToIndexCell(worldAt(x, y));
            if (road.count(cell)) {
                ++onRoad;
                bone += near(pixel(x, y), 232, 226, 205, 24);
            } else {
                ++offRoad;
            }
        }
    EXPECT_GT(onRoad, 800);
    EXPECT_GT(bone, 100); // the skeletons' bones
    EXPECT_EQ(offRoad, 0);
}

} // namespace
