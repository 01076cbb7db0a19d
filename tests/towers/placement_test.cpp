// The placement check: cells that take towers, roads and walking enemies that must keep a
// way, the per-cell answer kept during a drag, and points off the field.
#include "towers/CanBuildTower.h"
#include "towers/PlacementSupport.h"
#include <gtest/gtest.h>
#include <random>

using eng::Vec2;

namespace {

// Runs the checker against a real Field and RoadMng but with Walkers for enemies. Field, RoadMng,
// Game and Director are process-wide, so both SetUp and TearDown clear what a test puts into them.
class PlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::reset();
        eng::Director::instance();
        Field::getInstance().clear();
        RoadMng::getInstance().clear();
        // adopt() takes over the reference that new hands out, so world_ is the owner; Game is
        // given a plain pointer.
        world_ = eng::RefPtr<WalkerWorld>::adopt(new WalkerWorld);
        Game::getInstance().setWorld(world_.get());
        check_ = CanBuildTower::create();
    }
    void TearDown() override {
        // Unhooked first, so that Game does not keep a pointer to the world released on the next
        // line.
        Game::getInstance().setWorld(nullptr);
        world_ = nullptr;
        check_ = nullptr;
        RoadMng::getInstance().clear();
        Field::getInstance().clear();
        // The loader set by loadPlacementField is static and would otherwise stay in force after
        // this test.
        eng::TMXTiledMap::setTextureLoader({});
        // Drained once the field and the roads are cleared, and while the Director still stands.
        eng::ReleasePool::instance().drain();
        eng::Director::reset();
    }
    void load(const std::vector<std::string>& rows, const std::vector<RoadSpec>& roads) {
        ASSERT_TRUE(loadPlacementField(rows, roads));
    }
    // Cells are numbered row by row from the top left: in a field 10 wide, column 4 of row 2 is
    // cell 24.
    int at(int col, int row) const { return row * Field::getInstance().getWidth() + col; }
    Vec2 centre(int col, int row) const { return Field::getInstance().indexToCenterCell(at(col, row)); }
    // Goes through the checker's kept answer, so asking twice about one cell shows a change made
    // in between only after resetCache() or fieldChanged().
    bool can(int col, int row) { return check_->isCanBuildTower(centre(col, row)); }

    eng::RefPtr<WalkerWorld> world_;
    eng::RefPtr<CanBuildTower> check_;
};

// One road from (1,1) to (8,1) in a corridor two cells wide; grass below.
const std::vector<std::string> kWide = {
    "##########",
    "#RRRRRRRR#",
    "#RRRRRRRR#",
    "#........#",
};
// Name, start cell, finish cell and no checkpoints; cells are (column, row). Walkers join the road
// by the name "1".
const std::vector<RoadSpec> kWideRoad = {{"1", {1, 1}, {8, 1}, {}}};

// The same road in a corridor one cell wide.
const std::vector<std::string> kNarrow = {
    "##########",
    "#RRRRRRRR#",
    "##########",
    "#........#",
};

TEST_F(PlacementTest, CellsByWhatTheyAreAndWhatTheyBlock) {
    struct Case {
        const std::vector<std::string>* rows;
        int col, row;
        bool can, rebuild;
        const char* why;
    } cases[] = {
        {&kWide, 4, 3, true, false, "grass off the road needs no path check"},
        {&kWide, 4, 1, true, true, "one lane of a wide road keeps the other"},
        {&kWide, 0, 1, false, false, "rock takes no tower"},
        {&kNarrow, 4, 1, false, true, "the only lane of a road"},
        {&kNarrow, 8, 1, false, true, "the road's finish"},
        {&kNarrow, 1, 1, true, true, "the road's start: enemies leave it, never enter it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        load(*c.rows, kWideRoad);
        // The kept answer belongs to a cell, not to a map, and (4,1) must give opposite answers on
        // the wide and the narrow field.
        check_->resetCache();
        EXPECT_EQ(can(c.col, c.row), c.can);
        // A refused cell needs no new paths, so the rebuild column of the table is compared only
        // for allowed cells.
        if (c.can) {
            EXPECT_EQ(check_->needRebuildPath(), c.rebuild);
        }
        // The checker blocks the cell while it looks for ways; a block left behind would turn a
        // mere question into an invisible tower.
        EXPECT_TRUE(Field::getInstance().isEmptyCellOfIdx(at(c.col, c.row))) << "the test's block is lifted";
    }
}

TEST_F(PlacementTest, ATowerAlreadyStandingLeavesOneLane) {
    load(kWide, kWideRoad);
    Field::getInstance().markCell(at(4, 2), true); // a tower in the lower lane
    EXPECT_FALSE(can(4, 2)) << "occupied";
    // Each question is about a different cell, so no reset of the kept answer is needed. With
    // (4,2) and (5,1) taken, the free cells (4,1) and (5,2) touch only at a corner; with (6,1)
    // taken instead, the way drops from (5,1) to (5,2).
    EXPECT_FALSE(can(4, 1)) << "would close the other lane";
    EXPECT_FALSE(can(5, 1)) << "no diagonal steps: closed as well";
    EXPECT_TRUE(can(6, 1)) << "the way zigzags between the two towers";
}

// A pocket below the road: an enemy standing in it can only leave through (2,2).
const std::vector<std::string> kPocket = {
    "##########", "#RRRRRRRR#", "##R#######", "##R#######", "##R#######",
};

TEST_F(PlacementTest, ACellOnlyAnEnemyOnTheFieldNeeds) {
    load(kPocket, kWideRoad);
    EXPECT_TRUE(can(2, 2)) << "no enemy needs the pocket yet";

    Walker& w = world_->add();
    w.placeAt("1", at(2, 4)); // heading for (2,3)
    // Makes sure the walker really has a way to lose; otherwise the refusal below would not be
    // about being shut in.
    ASSERT_FALSE(w.way->isFinish());
    // The checker has just allowed this very cell and is not told about new walkers, so the old
    // answer has to be dropped by hand.
    check_->resetCache();
    EXPECT_FALSE(can(2, 2)) << "the enemy in the pocket would be shut in";

    w.fly = true;
    check_->resetCache();
    EXPECT_TRUE(can(2, 2)) << "flying enemies never block";
    w.fly = false;
    w.dead = true;
    check_->resetCache();
    EXPECT_TRUE(can(2, 2)) << "nor do dead ones";
}

TEST_F(PlacementTest, AnEnemyBehindTheCellKeepsItsWayRound) {
    load(kWide, kWideRoad);
    Walker& w = world_->add();
    w.enter("1");
    // Two steps from column 1 leave the walker short of column 5, so both towers asked about would
    // stand ahead of it.
    w.walk(2);
    // Its copied path runs through the upper lane; the lower lane is a way round.
    EXPECT_TRUE(can(5, 1));
    EXPECT_TRUE(can(5, 2));
}

TEST_F(PlacementTest, TheAnswerIsKeptForTheCellUntilTheFieldChanges) {
    load(kWide, kWideRoad);
    ASSERT_TRUE(can(4, 1));
    // Marks the field directly without telling the checker, which makes the kept answer out of
    // date on purpose.
    Field::getInstance().markCell(at(4, 2), true); // another tower appears beside it
    Vec2 c = centre(4, 1);
    // The offset of 5 stays inside the 32-point tile, so another point of the same cell is asked
    // about.
    EXPECT_TRUE(check_->isCanBuildTower(c + Vec2(5, -5))) << "the same cell answers from the cache";
    // A static call that reaches all checkers, where resetCache() below clears only this one.
    CanBuildTower::fieldChanged();
    EXPECT_FALSE(check_->isCanBuildTower(c)) << "a change of the field makes every checker look again";
    Field::getInstance().markCell(at(4, 2), false);
    check_->resetCache();
    EXPECT_TRUE(check_->isCanBuildTower(c));
}

TEST_F(PlacementTest, PointsOffTheFieldAreRefusedAndNotKept) {
    // Cell 0 takes towers: the field's own conversion folds points past its right and bottom
    // edges onto it.
    load({"..........", "#RRRRRRRR#", "#RRRRRRRR#"}, kWideRoad);
    // The field measures 320 by 96 points. The right and top edges themselves, x = 320 and y = 96,
    // already count as outside.
    const Field& f = Field::getInstance();
    float w = float(f.getWidth() * f.getTileWidth()), h = float(f.getHeight() * f.getTileHeight());
    for (Vec2 p : {Vec2(w + 1, 10), Vec2(w, h / 2), Vec2(10, -1), Vec2(-1, 10), Vec2(10, h)}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_FALSE(check_->isCanBuildTower(p));
    }
    // Asked after the refusals without a reset: had one of them been kept as the answer for cell
    // 0, this would fail. Row 0 is at the top, where y is largest.
    EXPECT_TRUE(check_->isCanBuildTower(Vec2(10, h - 10))) << "cell 0 itself";
}

// The check as written down, with a path search for every road and enemy the cell touches;
// the checker under test must answer the same.
bool literalCheck(int c) {
    Field& f = Field::getInstance();
    if (!f.isCanSetTower(c) || !f.isEmptyCellOfIdx(c)) return false;
    // A cell that enemies do not walk on can close no way, so it is settled without a search.
    if (!f.isFreeCellOfIdx(c)) return true;
    // From here the searches see the cell as blocked. There is no return before the mark is lifted
    // below, which the caller relies on to ask the checker about the same field.
    f.markCell(c, true);
    eng::RefPtr<Track> track = eng::RefPtr<Track>::adopt(new Track());
    bool ok = true;
    for (const auto& r : RoadMng::getInstance().getAllRoads()) {
        // A road whose present path survives the block keeps it; only a broken one needs a new
        // search.
        if (track->isValidRoadWay(r.second.get()))
            track->setTrack(*r.second->getGroundPath());
        else if (!track->isRoadCanBuildWay(r.second.get()))
            ok = false;
        if (!ok) break;
    }
    IBattleWorld* world = Game::getInstance().world();
    for (size_t i = 0; ok && i < world->enemyCount(); ++i) {
        auto* e = dynamic_cast<Walker*>(world->enemyAt(i));
        // Dead and flying walkers block nothing, and one whose way misses the cell needs no
        // search; for the rest a new way must exist.
        if (e->dead || e->fly || track->isValidEnemyWay(e)) continue;
        ok = track->isEnemyCanBuildWay(e);
    }
    f.markCell(c, false);
    return ok;
}

TEST_F(PlacementTest, MatchesTheCheckWithASearchForEveryWay) {
    // The fixed seed and plain remainders give the same fields on every run and platform, so a
    // reported round and cell can be found again.
    std::mt19937 rng(14);
    int compared = 0, refused = 0;
    for (int round = 0; round < 40; ++round) {
        const int w = 14, h = 10;
        std::vector<std::string> rows(size_t(h), std::string(size_t(w), 'R'));
        // Between 0 and 34 % of the cells lose their road, about half of them to rock and half to
        // grass.
        int share = int(rng() % 35);
        for (auto& r : rows)
            for (char& ch : r)
                if (int(rng() % 100) < share) ch = (rng() % 2) ? '#' : '.';
        std::vector<RoadSpec> roads;
        for (int k = 0; k < 3; ++k) {
            RoadSpec r{std::to_string(k + 1), {0, int(rng() % h)}, {w - 1, int(rng() % h)}, {}};
            if (rng() % 2) r.points.push_back({int(rng() % w), int(rng() % h)});
            // Starts, finishes and checkpoints are turned back into road, since the random rock
            // may have covered them.
            for (auto cell : {r.start, r.finish})
                rows[size_t(cell.second)][size_t(cell.first)] = 'R';
            for (auto cell : r.points)
                rows[size_t(cell.second)][size_t(cell.first)] = 'R';
            roads.push_back(r);
        }
        load(rows, roads);
        world_->walkers.clear();
        for (int k = 0; k < 4; ++k) {
            Walker& wk = world_->add();
            wk.enter(std::to_string(1 + int(rng() % 3)));
            wk.walk(int(rng() % 12));
        }
        // A few towers already standing.
        for (int k = 0; k < 6; ++k)
            Field::getInstance().markCell(int(rng() % unsigned(w * h)), true);
        for (int c = 0; c < w * h; ++c) {
            // Each answer is worked out anew, so the comparison is with the check itself and not
            // with a kept result.
            check_->resetCache();
            bool expect = literalCheck(c);
            ASSERT_EQ(check_->isCanBuildTower(Field::getInstance().indexToCenterCell(c)), expect)
                << "round " << round << " cell " << c;
            ++compared;
            refused += !expect;
        }
    }
    // Agreement would mean little if nearly all cells were allowed: of 40 * 140 = 5600
    // comparisons, more than 280 must be refusals.
    EXPECT_GT(refused, compared / 20) << "the fields should refuse a fair share of cells";
}

} // namespace
