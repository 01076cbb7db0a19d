// The world answers target searches and body hits from a grid of where its enemies stand. A
// crowd that moves (small steps, jumps across the field, off its edges), dies, leaves and
// arrives must get the same answers, in the same order, as a walk of the whole enemy list.
#include "battle/WorldTestSupport.h"
#include "core/Random.h"
#include <cmath>
#include <limits>

namespace {

// The same enemies, offered only as a list: the search then walks all of them.
class ListOnlyWorld : public eng::Ref, public IBattleWorld {
public:
    explicit ListOnlyWorld(World* w) : world(w) {}
    size_t enemyCount() const override { return world->enemyCount(); }
    ITargetEnemy* enemyAt(size_t i) const override { return world->enemyAt(i); }
    World* world;
};

class GridTest : public WorldTest {
protected:
    // A small deterministic generator, so a failure can be replayed.
    float next(float lo, float hi) {
        seed_ = seed_ * 1103515245u + 12345u;
        return lo + (hi - lo) * float((seed_ >> 8) & 0xffff) / 65535.f;
    }
    eng::Vec2 somewhere() {
        // Mostly on the field, some off every edge and far beyond the grid's extent.
        float pick = next(0, 1);
        if (pick < 0.08f) return {next(-500, -1), next(-300, 900)};
        if (pick < 0.16f) return {next(3000, 6000), next(-100, 3000)};
        return {next(0, 1408), next(0, 768)};
    }
    LogObj* enemy() {
        LogObj* e = add("e", KindEnemy);
        if (next(0, 1) < 0.85f) e->body(next(1, 30));
        e->setPosition(somewhere());
        return e;
    }
    std::vector<ITargetEnemy*> search(IBattleWorld* view, eng::Ref* ref, const eng::Vec2& c, float r,
                                      int count, int filter) {
        game().setWorld(ref, view);
        eng::randomSeed(99);
        std::vector<ITargetEnemy*> found = game().searchNumTarget(c, r, count, filter);
        game().setWorld(world_);
        return found;
    }
    std::vector<GameObj*> walkHits(GameObj* obj, GameObj* except) {
        std::vector<GameObj*> out;
        for (GameObj* e : world_->enemies())
            if (!e->isDead() && e != obj && e != except && GameObj::hitCheckBody(obj, e)) out.push_back(e);
        return out;
    }
    // Every query kind, from many centres, compared with the list walk.
    void compareAll(const char* when) {
        eng::RefPtr<ListOnlyWorld> list = eng::RefPtr<ListOnlyWorld>::adopt(new ListOnlyWorld(world_));
        const float inf = std::numeric_limits<float>::infinity();
        const float radii[] = {0, 1, 40, 63.9f, 64, 150, 400, 5000, inf, -5};
        for (int q = 0; q < 40; ++q) {
            eng::Vec2 c = q % 7 == 0 && !world_->enemies().empty()
                              ? world_->enemies()[size_t(q) % world_->enemies().size()]->getPosition()
                              : somewhere();
            for (float r : radii)
                for (int filter : {SearchFirst, SearchLast, SearchRandom, SearchNearest, SearchFarthest})
                    for (int count : {-1, 1, 3}) {
                        auto want = search(list.get(), list.get(), c, r, count, filter);
                        auto got = search(world_, world_, c, r, count, filter);
                        ASSERT_EQ(got, want) << when << ": centre " << c.x << "," << c.y << " r " << r
                                             << " filter " << filter << " count " << count;
                    }
        }
        LogObj* probe = add("probe", KindProjectile);
        for (int q = 0; q < 60; ++q) {
            probe->body(next(0.5f, 80));
            probe->setPosition(q % 5 == 0 && !world_->enemies().empty()
                                   ? world_->enemies()[size_t(q) % world_->enemies().size()]->getPosition()
                                   : somewhere());
            GameObj* except = world_->enemies().empty() ? nullptr : world_->enemies()[size_t(q) % 3];
            ASSERT_EQ(game().allHitCheckBody(probe, except), walkHits(probe, except))
                << when << " probe " << q;
            auto all = walkHits(probe, nullptr);
            ASSERT_EQ(game().hitCheckBody(probe, nullptr), all.empty() ? nullptr : all.front()) << when;
            // An enemy as the shape that hits: never itself.
            if (!world_->enemies().empty()) {
                GameObj* e = world_->enemies()[size_t(q) % world_->enemies().size()];
                ASSERT_EQ(game().allHitCheckBody(e, nullptr), walkHits(e, nullptr)) << when;
            }
        }
        world_->removeGameObj(probe);
    }

    unsigned seed_ = 7;
};

} // namespace

TEST_F(GridTest, LookupsMatchAWalkOfTheWholeList) {
    for (int i = 0; i < 120; ++i)
        enemy();
    compareAll("placed");

    for (int round = 0; round < 6; ++round) {
        std::vector<GameObj*> list(world_->enemies().begin(), world_->enemies().end());
        for (size_t i = 0; i < list.size(); ++i) {
            GameObj* e = list[i];
            float pick = next(0, 1);
            if (pick < 0.6f)
                e->setPosition(e->getPosition() + eng::Vec2(next(-20, 20), next(-20, 20)));
            else if (pick < 0.75f)
                e->setPosition(somewhere());
            else if (pick < 0.8f)
                e->kill();
            else if (pick < 0.85f)
                e->deactivate();
            else if (pick < 0.9f)
                world_->removeGameObj(e);
            else if (pick < 0.93f)
                static_cast<LogObj*>(e)->body(next(40, 120)); // a bigger shape after it was listed
        }
        for (int i = 0; i < 15; ++i)
            enemy();
        compareAll(("round " + std::to_string(round)).c_str());
        // The clean-up drops the dead from the middle of the list.
        world_->garbageCollector(0);
        compareAll(("clean-up " + std::to_string(round)).c_str());
    }

    // Positions at infinity and not a number: found wherever the list walk finds them.
    const float inf = std::numeric_limits<float>::infinity();
    world_->enemies()[1]->setPosition(inf, 10);
    world_->enemies()[2]->setPosition(-inf, -inf);
    compareAll("infinite");
    world_->enemies().front()->setPosition(std::nanf(""), 10);
    compareAll("not a number");
}

TEST_F(GridTest, AnEnemyOutlivingItsWorldCanStillMove) {
    eng::RefPtr<GameObj> kept(enemy());
    game().setWorld(nullptr);
    scene_->removeAllChildren();
    world_ = nullptr;
    eng::Director::instance().step(0);
    kept->setPosition(500, 500); // would reach into the freed grid
    EXPECT_EQ(kept->getPosition().x, 500);
}
