// Target search over a hand-made enemy list: the walk, the range rule, the early stop of
// SearchFirst, the sort on whole distances and the take rules; and the path rebuild walk.
#include "battle/GameTestSupport.h"
#include "battle/LevelSeams.h"
#include "core/Random.h"
#include <algorithm>
#include <memory>
#include <set>

namespace {

// Off the origin, so a search that measured from (0, 0) instead of its centre argument would give
// other distances.
const eng::Vec2 kCenter{10.f, 20.f};

// An enemy at distance d from the centre (3-4-5 direction, so whole multiples are exact).
struct EnemyAt {
    const char* name;
    float d;
    bool active = true, dead = false, needDel = false;
};

// Gives the game a fake world whose enemy list the tests write themselves. The world is reference
// counted, while the enemies are owned by the fixture and the world holds bare pointers to them.
class SearchTest : public GameRulesTest {
protected:
    void SetUp() override {
        GameRulesTest::SetUp();
        // The new world starts with the fixture's own reference; setWorld adds the game's.
        world_ = new FakeWorld;
        game().setWorld(world_);
    }
    void TearDown() override {
        // The game lets go first, then the fixture drops its reference, and the base fixture is
        // torn down last.
        game().setWorld(nullptr);
        world_->release();
        GameRulesTest::TearDown();
    }
    // Replaces the whole enemy list, so pointers from an earlier search dangle after this call.
    // List order is the order of the braces, which the first and last filters depend on.
    void place(std::initializer_list<EnemyAt> placed) {
        owned_.clear();
        world_->enemies.clear();
        for (const EnemyAt& s : placed) {
            // 0.6 and 0.8 form a unit vector, so d = 40 puts the enemy at (10 + 24, 20 + 32) =
            // (34, 52), 40 from the centre.
            eng::Vec2 at{kCenter.x + 0.6f * s.d, kCenter.y + 0.8f * s.d};
            owned_.push_back(std::make_unique<FakeEnemy>(s.name, at));
            FakeEnemy* e = owned_.back().get();
            e->active = s.active;
            e->dead = s.dead;
            e->needDel = s.needDel;
            // The enemies and the road seam write into one string, so the order between them can
            // be checked.
            e->calls = &calls_;
            world_->enemies.push_back(e);
        }
    }
    // Joins the names with commas in result order. The cast holds because the enemies in these
    // tests come from place(); a null entry must not be passed, which is why null results are
    // compared directly.
    static std::string names(const std::vector<ITargetEnemy*>& found) {
        std::string out;
        for (ITargetEnemy* e : found)
            out += (out.empty() ? "" : ",") + static_cast<FakeEnemy*>(e)->name;
        return out;
    }

    FakeWorld* world_ = nullptr;
    std::vector<std::unique_ptr<FakeEnemy>> owned_;
    std::string calls_;
};

} // namespace

TEST_F(SearchTest, RulesTable) {
    // The swap row traced: whole distances 50a 30a 50b 30b. The first pass swaps 30a with 50a,
    // giving 30a 50a 50b 30b; the second swaps 30b with 50a, giving 30a 30b 50b 50a. So 50a ends
    // behind 50b although it came first in the list. A stable sort would break this row.
    struct Row {
        const char* what;
        std::initializer_list<EnemyAt> enemies;
        float radius;
        // A count of -1 means no limit, while 0 and other negative counts find nothing. The filter
        // is an int, so a value outside the named filters, such as 7, can be passed.
        int count, filter;
        const char* found;
    } rows[] = {
        {"skips inactive, dead and marked; d == radius counts; d == 0 never",
         {{"off", 10, false},
          {"dead", 20, true, true},
          {"del", 30, true, false, true},
          {"a", 40},
          {"centre", 0},
          {"far", 150},
          {"edge", 100}},
         100,
         -1,
         SearchFirst,
         "a,edge"},
        {"SearchFirst with a count stops at the first candidate",
         {{"a", 40}, {"b", 20}, {"c", 60}},
         100,
         3,
         SearchFirst,
         "a"},
        {"SearchFirst without a count walks on",
         {{"a", 40}, {"b", 20}, {"c", 60}},
         100,
         -1,
         SearchFirst,
         "a,b,c"},
        {"nearest: equal whole distances keep list order",
         {{"30.7", 30.7f}, {"30.2", 30.2f}, {"80", 80}},
         100,
         -1,
         SearchNearest,
         "30.7,30.2,80"},
        {"nearest: selection sort swaps the displaced candidate back",
         {{"50a", 50}, {"30a", 30}, {"50b", 50.5f}, {"30b", 30.9f}},
         100,
         -1,
         SearchNearest,
         "30a,30b,50b,50a"},
        {"farthest takes the last of the sorted buffer",
         {{"30.7", 30.7f}, {"30.2", 30.2f}, {"80", 80}},
         100,
         -1,
         SearchFarthest,
         "80,30.2,30.7"},
        {"last takes from the end of the list",
         {{"a", 40}, {"b", 20}, {"c", 60}},
         100,
         -1,
         SearchLast,
         "c,b,a"},
        {"count limits the nearest", {{"60", 60}, {"20", 20}, {"40", 40}}, 100, 2, SearchNearest, "20,40"},
        {"one nearest is the nearest", {{"60", 60}, {"20", 20}, {"40", 40}}, 100, 1, SearchNearest, "20"},
        {"one farthest is the farthest", {{"60", 60}, {"20", 20}, {"40", 40}}, 100, 1, SearchFarthest, "60"},
        {"an unknown filter takes the first", {{"60", 60}, {"20", 20}, {"40", 40}}, 100, -1, 7, "60,20,40"},
        {"count 0 finds nothing", {{"a", 40}}, 100, 0, SearchNearest, ""},
        {"a negative count other than -1 finds nothing", {{"a", 40}}, 100, -2, SearchLast, ""},
        {"a negative radius finds nothing", {{"a", 40}}, -5, -1, SearchFirst, ""},
        {"an empty world finds nothing", {}, 100, -1, SearchNearest, ""},
    };
    Game& g = game();
    for (const Row& r : rows) {
        place(r.enemies);
        // The names are compared as one string, so order and number of results are checked
        // together.
        EXPECT_EQ(names(g.searchNumTarget(kCenter, r.radius, r.count, r.filter)), r.found) << r.what;
    }
}

TEST_F(SearchTest, SearchTargetIsTheFirstOfACountOfOne) {
    Game& g = game();
    // The names describe the distances, but the list order matters as much: "nearest" is also the
    // last entry, and "first" at 70 is also the farthest.
    place({{"inactive", 10, false}, {"first", 70}, {"nearer", 20}, {"nearest", 5}});
    EXPECT_EQ(names({g.searchTarget(kCenter, 100, SearchFirst)}), "first");
    EXPECT_EQ(names({g.searchTarget(kCenter, 100, SearchNearest)}), "nearest");
    EXPECT_EQ(names({g.searchTarget(kCenter, 100, SearchLast)}), "nearest");
    EXPECT_EQ(names({g.searchTarget(kCenter, 100, SearchFarthest)}), "first");
    // The closest active enemy is at 5, outside the radius of 4, so there is no candidate.
    EXPECT_EQ(g.searchTarget(kCenter, 4, SearchNearest), nullptr);
    g.setWorld(nullptr);
    EXPECT_EQ(g.searchTarget(kCenter, 100, SearchFirst), nullptr) << "no world";
    EXPECT_TRUE(g.searchNumTarget(kCenter, 100, -1, SearchNearest).empty());
}

TEST_F(SearchTest, RandomTakesEveryCandidateOnceInVaryingOrder) {
    Game& g = game();
    place({{"a", 10}, {"b", 20}, {"out", 200}, {"c", 30}, {"d", 40}});
    // A constant seed gives the same sequence on each run, so the counts below do not vary by
    // chance.
    eng::randomSeed(7);
    std::set<std::string> orders, firsts;
    for (int i = 0; i < 64; ++i) {
        std::vector<ITargetEnemy*> found = g.searchNumTarget(kCenter, 100, -1, SearchRandom);
        std::string order = names(found);
        std::string sorted = order;
        std::sort(sorted.begin(), sorted.end());
        // A comma sorts before letters, so four names joined by three commas always sort to this
        // text. A name that is missing, repeated or out of range changes it.
        ASSERT_EQ(sorted, ",,,abcd") << order;
        orders.insert(order);
        firsts.insert(names({g.searchTarget(kCenter, 100, SearchRandom)}));
    }
    // Four names have 24 possible orders; more than 8 of them in 64 rounds shows that the list is
    // really shuffled and not just rotated.
    EXPECT_GT(orders.size(), 8u);
    // Single picks must be able to reach each candidate, and never "out", which lies beyond the
    // radius.
    EXPECT_EQ(firsts, (std::set<std::string>{"a", "b", "c", "d"}));
}

TEST_F(SearchTest, TheWorldIsRetainedWhileSet) {
    // One reference from new in SetUp and one held by the game.
    EXPECT_EQ(world_->refCount(), 2u);
    auto* other = new FakeWorld;
    game().setWorld(other);
    EXPECT_EQ(world_->refCount(), 1u) << "the old world is released";
    EXPECT_EQ(game().world(), other);
    EXPECT_EQ(game().worldObject(), other);
    // The game now holds the last reference, so the next setWorld frees this world and the pointer
    // must not be used after it.
    other->release();
    game().setWorld(world_);
    EXPECT_EQ(game().world(), world_);
}

TEST_F(SearchTest, RebuildEnemyPathLaysRoadsThenTellsTheLivingEnemies) {
    levelSeams().rebuildRoads = [this](int state) { calls_ += "roads " + std::to_string(state) + ";"; };
    place({{"walker", 40},
           {"idle", 50, false},
           {"dead", 60, true, true},
           {"gone", 70, true, false, true},
           {"runner", 80}});
    // True lays roads with state 3 and tells the enemies "all"; false uses state 2 and "check".
    // The roads come first in both cases, so enemies look for a path on the new layout.
    game().rebuildEnemyPath(true);
    game().rebuildEnemyPath(false);
    // An inactive enemy is still told, unlike in a search; the dead one and the one marked for
    // deletion are skipped.
    EXPECT_EQ(calls_, "roads 3;walker all;idle all;runner all;roads 2;walker check;idle check;runner check;");
}
