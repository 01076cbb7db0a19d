/*
 * Checks the game's path search against fixed paths and against the slow literal search, which
 * must agree cell for cell and not just in length. The fixed tables pin the order among ties, and
 * random fields then widen the comparison to obstacles and narrow roads. Further tests cover
 * failed, idle and zero-length searches, the reuse of the record array, and the two sorting
 * helpers that the tie order rests on. The search object is a singleton, so its record array
 * carries over from one search to the next.
 */
#include <gtest/gtest.h>
#include "paths/FieldGen.h"
#include "paths/GridTraveler.h"
#include "paths/LiteralPathfinding.h"
#include "paths/Pathfinding.h"
#include "base/Directions.h"
#include "core/Ref.h"
#include <cstdlib>
#include <random>

using eng::Vec2;

namespace {

struct PathfindingTest : ::testing::Test {
    // Cells created during a test wait in the release pool, so it is emptied after each one.
    void TearDown() override { eng::ReleasePool::instance().drain(); }
    Pathfinding& pf = Pathfinding::getInstance();
};

} // namespace

// On the way to (2,2), cell (2,1) is first reached from (2,0) at G 30. Cell (1,1) later offers 30
// as well, which is not less, so the parent stays and the path follows the top row first.
TEST_F(PathfindingTest, PathsFollowTheTieOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::pair<int, int> from, to;
        std::vector<std::pair<int, int>> expected;
    };
    const std::vector<std::string> open5 = {".....", ".....", ".....", ".....", "....."};
    const Case cases[] = {
        {"corridor", {"......"}, {0, 0}, {5, 0}, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}},
        {"open to (2,2)", open5, {0, 0}, {2, 2}, {{1, 0}, {2, 0}, {2, 1}, {2, 2}}},
        {"open to (4,4)",
         open5,
         {0, 0},
         {4, 4},
         {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridTraveler g = GridTraveler::fromRows(c.rows);
        Vec2 from(float(c.from.first), float(c.from.second)), to(float(c.to.first), float(c.to.second));
        EXPECT_TRUE(pf.PaveTheWay(&g, from, to));
        std::vector<int> want;
        for (auto& p : c.expected)
            want.push_back(g.XYToIdx(Vec2(float(p.first), float(p.second))));
        EXPECT_EQ(g.path, want);
        // The reference agrees, so the table pins both.
        GridTraveler r = GridTraveler::fromRows(c.rows);
        LiteralPathfinding lit;
        EXPECT_TRUE(lit.PaveTheWay(&r, from, to));
        EXPECT_EQ(r.path, want);
    }
}

// The first grid is split by a full column of blocked cells; in the second the goal itself is
// blocked, which an idle traveler must be told too. A null traveler gives false.
TEST_F(PathfindingTest, UnreachableOrUnenterableGoalIsNeverFound) {
    GridTraveler g = GridTraveler::fromRows({"..#..", "..#..", "..#.."});
    EXPECT_FALSE(pf.PaveTheWay(&g, Vec2(0, 0), Vec2(4, 0)));
    GridTraveler h = GridTraveler::fromRows({"....#"});
    EXPECT_FALSE(pf.PaveTheWay(&h, Vec2(0, 0), Vec2(4, 0)));
    h.setIdle(true);
    EXPECT_FALSE(pf.PaveTheWay(&h, Vec2(0, 0), Vec2(4, 0)));
    EXPECT_FALSE(pf.PaveTheWay(nullptr, Vec2(0, 0), Vec2(1, 0)));
}

TEST_F(PathfindingTest, IdleTravelerOnlyLearnsWhetherAWayExists) {
    GridTraveler g = GridTraveler::fromRows({"....", "....", "...."});
    g.setIdle(true);
    EXPECT_TRUE(pf.PaveTheWay(&g, Vec2(0, 0), Vec2(3, 2)));
    EXPECT_EQ(g.deliveries, 0);
}

// False here means that there is nothing to walk. The single delivery sets this apart from a
// failed search.
TEST_F(PathfindingTest, SameStartAndGoalGiveAnEmptyPath) {
    GridTraveler g = GridTraveler::fromRows({"...."});
    EXPECT_FALSE(pf.PaveTheWay(&g, Vec2(2, 0), Vec2(2, 0)));
    EXPECT_EQ(g.deliveries, 1);
    EXPECT_TRUE(g.path.empty());
}

// The sizes need 200, 1200 and 64 records. The last search runs in the array left by the big one,
// so stale records must not count as visited. Its path has 7 + 7 = 14 cells, the start not
// included.
TEST_F(PathfindingTest, RecordArrayGrowsAndIsReused) {
    GridTraveler small(20, 10), big(40, 30), smaller(8, 8);
    pf.PaveTheWay(&small, Vec2(0, 0), Vec2(19, 9));
    size_t afterSmall = pf.recordCapacity();
    EXPECT_GE(afterSmall, 200u);
    pf.PaveTheWay(&big, Vec2(0, 0), Vec2(39, 29));
    EXPECT_GE(pf.recordCapacity(), 1200u);
    size_t afterBig = pf.recordCapacity();
    EXPECT_TRUE(pf.PaveTheWay(&smaller, Vec2(0, 0), Vec2(7, 7)));
    EXPECT_EQ(pf.recordCapacity(), afterBig);
    EXPECT_EQ(smaller.path.size(), 14u);
}

TEST_F(PathfindingTest, OpenCellSortIsTheSelectionSort) {
    // Equal F values are reordered by the swaps; the tags show the exact permutation.
    const int fs[] = {7, 5, 7, 5, 9, 5, 7};
    eng::RefArray<OpenCell> list;
    std::vector<LiteralPathfinding::Open> lit;
    for (int i = 0; i < 7; ++i) {
        list.push_back(OpenCell::create(Vec2(float(i), 0), -1, fs[i]));
        lit.push_back({Vec2(float(i), 0), -1, fs[i]});
    }
    // Tags 1, 3 and 5, with F 5, are swapped to the front, which sends tag 2 to position 5. Tag 4,
    // with F 9, then trades places with tag 2 and tag 6 and ends last.
    OpenCell::sort(list, list.size());
    LiteralPathfinding::sort(lit);
    std::string got, want;
    for (OpenCell* c : list)
        got += std::to_string(int(c->getPosition().x));
    for (auto& o : lit)
        want += std::to_string(int(o.pos.x));
    EXPECT_EQ(got, want);
    EXPECT_EQ(got, "1350264");
    EXPECT_EQ(Pathfinding::findCell(list, Vec2(6, 0))->getCastF(), 7);
    EXPECT_EQ(Pathfinding::findCell(list, Vec2(9, 0)), nullptr);
}

// The game's search against the literal one on random fields. BH_PATH_CASES raises the count.
TEST_F(PathfindingTest, MatchesTheLiteralSearchOnRandomFields) {
    const char* env = std::getenv("BH_PATH_CASES");
    int n = env ? std::atoi(env) : 2000;
    // The seed is fixed, so a case number in a failure message leads to the same field again.
    std::mt19937 rng(20261223);
    int found = 0;
    for (int i = 0; i < n; ++i) {
        int w = 5 + int(rng() % 76), h = 5 + int(rng() % 56);
        // Keep most fields small so the quadratic reference stays affordable.
        if (i % 8 != 0) {
            // Every eighth field may reach 80x60; the others stop at 40x30.
            w = 5 + int(rng() % 36);
            h = 5 + int(rng() % 26);
        }
        FieldCase fc = makeField(rng, w, h, int(rng() % 3));
        // Each search gets its own copy, because AddPath writes its result into the traveler.
        GridTraveler a = fc.grid, b = fc.grid;
        LiteralPathfinding lit;
        bool want = lit.PaveTheWay(&a, fc.from, fc.to);
        bool got = pf.PaveTheWay(&b, fc.from, fc.to);
        ASSERT_EQ(got, want) << "case " << i << " " << fc.kind << " " << w << "x" << h;
        ASSERT_EQ(b.path, a.path) << "case " << i << " " << fc.kind << " " << w << "x" << h;
        GridTraveler c = fc.grid;
        c.setIdle(true);
        LiteralPathfinding litIdle;
        GridTraveler d = fc.grid;
        d.setIdle(true);
        ASSERT_EQ(pf.PaveTheWay(&c, fc.from, fc.to), litIdle.PaveTheWay(&d, fc.from, fc.to)) << "case " << i;
        found += want;
        // Draining per case keeps the cells of thousands of searches from piling up until
        // TearDown.
        eng::ReleasePool::instance().drain();
    }
    // Both outcomes must be well represented for the comparison to mean anything.
    EXPECT_GT(found, n / 5);
    EXPECT_LT(found, n - n / 10);
}

// The incremental order against a full selection sort, on lists sorted but for a few dirty
// positions, with many equal keys so the swaps' reordering shows.
TEST(SelectionOrder, MatchesAFullSelectionSort) {
    std::mt19937 rng(7);
    for (int round = 0; round < 20000; ++round) {
        int n = 1 + int(rng() % 24);
        std::vector<std::pair<int, int>> v(static_cast<size_t>(n)); // (key, tag)
        for (int i = 0; i < n; ++i)
            v[size_t(i)] = {int(rng() % 4) * 20, i};
        std::stable_sort(v.begin(), v.end(), [](auto& a, auto& b) { return a.first < b.first; });
        DirtySet dirty;
        dirty.grow(size_t(n));
        int changes = 1 + int(rng() % 5);
        for (int k = 0; k < changes; ++k) {
            int p = int(rng() % unsigned(n));
            // The new key may equal the old one and a position may be marked twice, so a mark says
            // only that the key may have changed.
            v[size_t(p)].first = int(rng() % 4) * 20;
            dirty.mark(p);
        }
        auto want = v;
        for (size_t i = 0; i < want.size(); ++i) {
            size_t best = i;
            for (size_t j = i + 1; j < want.size(); ++j)
                if (want[j].first < want[best].first) best = j;
            std::swap(want[i], want[best]);
        }
        restoreSelectionOrder(
            0, n, dirty, [&](int p) { return v[size_t(p)].first; },
            [&](int a, int b) { std::swap(v[size_t(a)], v[size_t(b)]); });
        // Tags are compared along with keys, so the exact permutation must match, not just the
        // sorted order.
        ASSERT_EQ(v, want) << "round " << round;
    }
}

// The table runs clockwise from East with y pointing down, so South is (0,1). An index outside
// 0..7 gives an empty name and a zero step.
TEST(Directions, TableAndOutOfRange) {
    const char* names[] = {"East", "SouthEast", "South", "SouthWest",
                           "West", "NorthWest", "North", "NorthEast"};
    const int steps[][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_STREQ(Directions::typeToName(i), names[i]);
        EXPECT_EQ(Directions::typeToDir(i), Vec2(float(steps[i][0]), float(steps[i][1])));
    }
    for (int bad : {8, -1, 99}) {
        EXPECT_STREQ(Directions::typeToName(bad), "");
        EXPECT_EQ(Directions::typeToDir(bad), Vec2(0, 0));
    }
}
