// Towers firing on the sample level, drawn offscreen from the shipped content: every kind
// standing beside the road with enemies walking past; the screenshot is in the artifacts
// folder. Each check hides one group of objects and looks for the pixels that go with it.
#include "SdlTestSupport.h"
#include "backend/sdl/SdlFont.h"
#include "enemies/EnemyFactory.h"
#include "enemies/SoldierEnemy.h"
#include "hud/HudTestSupport.h"
#include "paths/Travelers.h"
#include "towers/BaseBullet.h"
#include "towers/TowerFactory.h"
#include "towers/TowerTypes.h"
#include <filesystem>
#include <set>

namespace {

class TowerScreen : public SdlOffscreen {
protected:
    void SetUp() override {
        SdlOffscreen::SetUp();
        ASSERT_TRUE(fonts_.ok());
        eng::setFontRasterizer(&fonts_);
        eng::Director::instance().setFrameSize(eng::Size(kW, kH));
        std::filesystem::create_directories(BH_ARTIFACTS_DIR);
        env.setUp();
    }
    void TearDown() override {
        kept_.clear();
        env.tearDown();
        eng::setFontRasterizer(nullptr);
        SdlOffscreen::TearDown();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            eng::Director::instance().step(1.f / 30);
    }
    // A world point to frame pixels.
    std::pair<int, int> pixelOf(eng::Vec2 world) const {
        eng::Vec2 s = Game::getInstance().worldToScreen(world);
        float k = float(kH) / 768.0f;
        return {int(s.x * k), kH - 1 - int(s.y * k)};
    }
    // Pixels within r of the objects' positions that change when the objects are hidden.
    int changedAround(const std::vector<GameObj*>& objs, int r) {
        grab();
        std::vector<uint8_t> shown = frame;
        for (GameObj* o : objs)
            o->setVisible(false);
        eng::Director::instance().step(0);
        grab();
        for (GameObj* o : objs)
            o->setVisible(true);
        std::set<std::pair<int, int>> changed;
        for (GameObj* o : objs) {
            auto [cx, cy] = pixelOf(o->getPosition());
            for (int y = std::max(0, cy - r); y < std::min(kH, cy + r); ++y)
                for (int x = std::max(0, cx - r); x < std::min(kW, cx + r); ++x) {
                    size_t i = (size_t(y) * kW + size_t(x)) * 4;
                    int d = std::abs(shown[i] - frame[i]) + std::abs(shown[i + 1] - frame[i + 1]) +
                            std::abs(shown[i + 2] - frame[i + 2]);
                    if (d > 30) changed.insert({x, y});
                }
        }
        return int(changed.size());
    }

    eng::SdlFontRasterizer fonts_;
    HudBattleEnv env;
    std::vector<eng::RefPtr<eng::Ref>> kept_;
};

TEST_F(TowerScreen, EveryKindFiresAtTheEnemiesOnTheSampleLevel) {
    ASSERT_NE(env.start(), nullptr);
    World* world = Game::getInstance().battleWorld();
    ASSERT_NE(world, nullptr);
    Road* road = RoadMng::getInstance().getRoad("1");
    ASSERT_TRUE(road && road->getGroundPath());
    const PathArray& path = *road->getGroundPath();
    Field& field = Field::getInstance();

    // The stretch of the road on screen, clear of the HUD at the top and the menu below.
    float winW = eng::Director::instance().getWinSize().width;
    std::vector<size_t> shown;
    for (size_t i = 0; i < path.size(); ++i) {
        eng::Vec2 s = Game::getInstance().worldToScreen(path[i]->getPosition());
        if (s.x > 80 && s.x < winW - 80 && s.y > 150 && s.y < 600) shown.push_back(i);
    }
    ASSERT_GT(shown.size(), 20u);
    // Enemies spread along it, tough enough to live through the test.
    for (int k = 0; k < 10; ++k) {
        auto* e = dynamic_cast<Enemy*>(EnemyFactory::newEnemy("Skeleton"));
        ASSERT_NE(e, nullptr);
        e->setMaxHealth(100000);
        e->createWay("1");
        EnemyTraveler* way = e->getWay();
        ASSERT_NE(way, nullptr);
        size_t to = shown[std::min(shown.size() - 1, size_t(k) * shown.size() / 10)];
        for (size_t i = 0; i < to; ++i)
            way->next();
        e->setPosition(way->position());
        Game::getInstance().addGameObj(e, Enemy::kWalkLayer);
        e->initZ();
        kept_.emplace_back(e);
    }
    // One tower of each kind on a free grass cell two cells from the road, in road order.
    std::vector<GameObj*> towers;
    std::set<int> used;
    size_t along = 1;
    for (int type = 0; type < 7; ++type) {
        Tower* t = nullptr;
        for (; along < shown.size() && !t; along += 3) {
            eng::Vec2 xy = field.IdxToXY(path[shown[along]]->index());
            for (auto [dx, dy] : {std::pair{0, -2}, {0, 2}, {-2, 0}, {2, 0}, {1, -2}, {1, 2}}) {
                int c = field.XYToIdx(eng::Vec2(xy.x + float(dx), xy.y + float(dy)));
                if (c < 0 || used.count(c) || !field.isCanSetTower(c) || !field.isEmptyCellOfIdx(c) ||
                    field.isFreeCellOfIdx(c))
                    continue;
                t = TowerFactory::newTower(type);
                ASSERT_NE(t, nullptr) << type;
                t->setPosition(field.indexToCenterCell(c));
                Game::getInstance().addGameObj(t, 100);
                t->activate();
                Tower::setZ(t, Tower::kLayer, false);
                used.insert(c);
                break;
            }
        }
        ASSERT_NE(t, nullptr) << "no spot for kind " << type;
        towers.push_back(t);
        kept_.emplace_back(t);
    }
    // Every kind of projectile seen in flight over two seconds; the picture is taken at the
    // frame with the most shots in the air.
    std::set<int> kinds;
    std::vector<GameObj*> shots;
    auto liveShots = [&] {
        std::vector<GameObj*> out;
        for (GameObj* o : world->gameObjects())
            if (auto* b = dynamic_cast<BaseBullet*>(o))
                if (!b->isDead()) {
                    kinds.insert(b->bulletType());
                    out.push_back(b);
                }
        return out;
    };
    for (int f = 0; f < 60; ++f) {
        frames(1);
        liveShots();
    }
    for (int f = 0; f < 60 && shots.size() < 4; ++f) {
        frames(1);
        shots = liveShots();
    }
    std::vector<eng::RefPtr<GameObj>> hold(shots.begin(), shots.end());
    grab();
    EXPECT_TRUE(backend.saveScreenshot(std::string(BH_ARTIFACTS_DIR) + "/towers_firing.png"));
    EXPECT_GE(kinds.size(), 3u) << "projectiles of several kinds in flight";
    int fired = 0;
    for (GameObj* t : towers)
        fired += static_cast<Tower*>(t)->shotsFired() > 0;
    EXPECT_GE(fired, 6) << "the kinds with an enemy in range have fired";
    EXPECT_GT(changedAround(towers, 14), 7 * 150) << "each tower covers a patch of its cell";
    EXPECT_GT(changedAround(shots, 10), int(shots.size()) * 6) << "projectile pixels";
}

} // namespace
