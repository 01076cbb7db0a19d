/*
 * Lays paths on small tile maps and checks them cell by cell, together with the checkpoint numbers
 * they carry. Rows of characters become the field, a road is registered in the RoadMng singleton
 * under its name, and an enemy's traveler, given that same name, copies the road's path or lays
 * one of its own. Later tests close cells with markCell and then ask whether a way is still valid,
 * is replanned or could be laid at all. The field and the road manager are shared state, so the
 * rows must be set before any cell number is computed, and roads must be cleared between tests.
 */
#include "battle/FieldTestMap.h"
#include "data/Xml.h"
#include "files/FileUtils.h"
#include "paths/Travelers.h"
#include <cstdlib>
#include <utility>

using eng::Vec2;

namespace {

using Cells = std::vector<std::pair<int, int>>;

// The part of an enemy the travelers look at.
struct FakeEnemy : ITravelerEnemy {
    bool fly = false;
    Vec2 pos;
    // Holds the traveler for as long as the enemy lives. The traveler is built with this enemy's
    // address, so a FakeEnemy must not be copied or moved once makeWay has run.
    eng::RefPtr<EnemyTraveler> way;
    bool flying() const override { return fly; }
    Vec2 travelerPosition() const override { return pos; }
    EnemyTraveler* getWay() const override { return way.get(); }
    EnemyTraveler* makeWay(const std::string& road) {
        way = eng::RefPtr<EnemyTraveler>::adopt(new EnemyTraveler(this, road));
        return way.get();
    }
    // Walks n cells along the path and stands on the cell reached.
    void walk(int n) {
        // A built path leaves out the start cell and begins at position 0, so walk(n) ends on path
        // index n: in the corridor walk(2) stands on (4,1), not (3,1). The enemy's own pos is
        // updated afterwards because a restored traveler plans from it.
        for (int i = 0; i < n; ++i)
            way->next();
        pos = way->position();
    }
};

// A 2-wide corridor: start (1,1), checkpoint 1 at (5,1), finish (8,1).
const std::vector<std::string> kCorridor = {
    "##########",
    "#rrrrrrrr#",
    "#rrrrrrrr#",
    "##########",
};
// A loop: start (1,1), checkpoints (9,1) and (9,3), finish (1,3).
const std::vector<std::string> kLoop = {
    "###########", "#rrrrrrrrr#", "#r#######r#", "#rrrrrrrrr#", "###########",
};

// Fixture for tests that need both a field and registered roads. Its helpers turn cell indices
// back into (col, row) pairs, so that expectations can be read against the row drawings above.
class TravelerTest : public FieldFixture {
protected:
    // Roads live in a singleton and would carry over into the next test, where getRoad("1", true)
    // would hand back the old one. They are dropped first, then the pool is drained, and the base
    // fixture goes last.
    void TearDown() override {
        RoadMng::getInstance().clear();
        eng::ReleasePool::instance().drain();
        FieldFixture::TearDown();
    }
    // A road as a level gives it: points 1 … n between start and finish, completed the way
    // the road manager completes it (flying mode, both paths), ready to be copied.
    Road* makeRoad(const std::string& name, std::pair<int, int> start, const Cells& points,
                   std::pair<int, int> finish) {
        Road* r = RoadMng::getInstance().getRoad(name, true);
        r->setStart(at(start.first, start.second));
        r->setFinish(at(finish.first, finish.second));
        int n = 1;
        // Numbers follow the order of the list, and the finish takes the next one by itself: with
        // the single point (5,1) as 1, the finish (8,1) becomes 2. Road::addCheckpoint takes the
        // cell first and the number second, the reverse of the manager's call.
        for (auto& p : points)
            r->addCheckpoint(at(p.first, p.second), n++);
        // Must come after the start, finish and points are set, since it lays the paths from them.
        // The check below is an EXPECT because the fatal ASSERT macros cannot be used in a
        // function that returns a value.
        r->finishCreate();
        EXPECT_NE(r->getGroundPath(), nullptr);
        return r;
    }
    Road* corridorRoad() {
        // The rows go first because a cell number depends on the field's width: (2,1) is 12 here,
        // but would be 13 on the loop map, which is 11 wide.
        useRows(kCorridor);
        return makeRoad("1", {1, 1}, {{5, 1}}, {8, 1});
    }
    Cells cellsOf(const PathArray& p) const {
        Cells out;
        for (PathCell* c : p)
            out.push_back({c->index() % field.getWidth(), c->index() / field.getWidth()});
        return out;
    }
    // (cell, number) of every cell carrying a checkpoint number.
    std::vector<std::pair<std::pair<int, int>, int>> numbersOf(const PathArray& p) const {
        std::vector<std::pair<std::pair<int, int>, int>> out;
        // Cells whose number is zero or less count as unnumbered and are left out.
        for (PathCell* c : p)
            if (c->getCheckpoint() > 0)
                out.push_back(
                    {{c->index() % field.getWidth(), c->index() / field.getWidth()}, c->getCheckpoint()});
        return out;
    }
    bool contains(const PathArray& p, int col, int row) const {
        for (PathCell* c : p)
            if (c->index() == at(col, row)) return true;
        return false;
    }
    // Every step is one straight neighbour, starting next to `from`.
    void expectConnected(const PathArray& p, int from) const {
        // A path does not contain the cell it leaves from, so the first step is measured from
        // `from`. A distance of exactly 1 rules out diagonals, jumps and the same cell twice in a
        // row. An empty path passes without any check, so callers also need to test the contents.
        int prev = from;
        for (PathCell* c : p) {
            Vec2 a = field.IdxToXY(prev), b = field.IdxToXY(c->index());
            EXPECT_EQ(std::abs(a.x - b.x) + std::abs(a.y - b.y), 1) << "step to " << b.x << "," << b.y;
            EXPECT_EQ(c->getPosition(), field.indexToCenterCell(c->index()));
            prev = c->index();
        }
    }
};

} // namespace

TEST_F(TravelerTest, RoadTravelerLaysLegsThroughTheCheckpoints) {
    Road* road = corridorRoad();
    ASSERT_NE(road->getGroundPath(), nullptr);
    // This reference is used only until the road is laid again below; after that the path is
    // fetched from the road anew, because a rebuild may replace the array.
    const PathArray& ground = *road->getGroundPath();
    EXPECT_EQ(cellsOf(ground), (Cells{{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}}));
    EXPECT_EQ(numbersOf(ground),
              (std::vector<std::pair<std::pair<int, int>, int>>{{{5, 1}, 1}, {{8, 1}, 2}}));
    expectConnected(ground, road->getStart());
    // The first laying gives both paths the very same cell records, not merely equal cells, which
    // is why the raw pointers are compared.
    EXPECT_EQ(road->getAirPath()->raw(), ground.raw());
    EXPECT_TRUE(road->isBuildPath());

    // Laid again on the ground around a tower, keeping the air path.
    field.markCell(at(3, 1), true);
    EXPECT_FALSE(road->isValidWay());
    auto t = eng::RefPtr<CacheRoadTraveler>::adopt(new CacheRoadTraveler(road));
    // Ground mode makes towers count as obstacles, and the next call keeps the air path out of the
    // rebuild. That is why the air path still crosses (3,1) at the end while the ground path
    // avoids it.
    t->setFlyingMode(false);
    t->setNoRebuildAirPath(true);
    ASSERT_TRUE(t->build());
    EXPECT_FALSE(contains(*road->getGroundPath(), 3, 1));
    EXPECT_TRUE(road->isValidWay());
    expectConnected(*road->getGroundPath(), road->getStart());
    EXPECT_TRUE(contains(*road->getAirPath(), 3, 1));
    EXPECT_EQ(numbersOf(*road->getGroundPath()).back(), std::make_pair(std::make_pair(8, 1), 2));
}

TEST_F(TravelerTest, SampleMapRoadIsLaidAlongItsPoints) {
    eng::TMXTiledMap* map = loadSampleMap();
    ASSERT_NE(map, nullptr);
    field.setMap(map);
    // The road objects, read the way the level reads them.
    const eng::TMXObjectGroup* group = map->objectGroupNamed("Points");
    ASSERT_NE(group, nullptr);
    // The finish is filed under 100, a key above the point numbers used here, so it cannot collide
    // with them.
    std::map<int, int> cells; // checkpoint number (start 0, finish last) → cell
    for (const eng::TMXObject& o : group->objects) {
        int cell = field.screenToIndexCell(Vec2(o.x, o.y));
        if (o.name == "point") {
            for (auto& kv : o.properties)
                if (RoadMng::roadKey(kv.first) == 1) cells[std::atoi(kv.second.c_str())] = cell;
        } else {
            ASSERT_EQ(o.properties.at("group"), "1");
            cells[o.name == "start" ? 0 : 100] = cell;
        }
    }
    // Start, two points and finish. The count is checked before the lambda below runs, because
    // cells[num] would quietly insert cell 0 for a missing number.
    ASSERT_EQ(cells.size(), 4u);
    auto xy = [&](int num) {
        Vec2 v = field.IdxToXY(cells[num]);
        return std::make_pair(int(v.x), int(v.y));
    };
    Road* road = makeRoad("1", xy(0), {xy(1), xy(2)}, xy(100));
    EXPECT_EQ(xy(0), std::make_pair(1, 4));

    ASSERT_NE(road->getGroundPath(), nullptr);
    const PathArray& path = *road->getGroundPath();
    // The start is (1,4), so the legs to (14,4), (14,18) and (30,18) take 13 + 14 + 16 = 43 steps.
    // With the start left out of the path, that is also its number of cells.
    expectConnected(path, road->getStart());
    // Straight legs along the road: 13 east, 14 south, 16 east.
    EXPECT_EQ(path.size(), 43u);
    EXPECT_EQ(numbersOf(path),
              (std::vector<std::pair<std::pair<int, int>, int>>{{{14, 4}, 1}, {{14, 18}, 2}, {{30, 18}, 3}}));
    EXPECT_EQ(path.back()->index(), road->getFinish());
    EXPECT_FALSE(contains(path, 1, 4));
    for (PathCell* c : path)
        EXPECT_TRUE(field.isFreeCellOfIdx(c->index()));
}

TEST_F(TravelerTest, WalkingEnemyCopiesTheBuiltGroundPath) {
    Road* road = corridorRoad();
    FakeEnemy e;
    EnemyTraveler* way = e.makeWay("1");
    EXPECT_EQ(way->state(), BuildInitial);
    EXPECT_TRUE(way->build());
    EXPECT_EQ(way->state(), BuildNone);
    // Only the list is copied; the cell records are shared with the road. Replacing the road's
    // path below therefore leaves the enemy's seven cells in place.
    EXPECT_EQ(way->points().raw(), road->getGroundPath()->raw()); // the same cells
    EXPECT_EQ(way->getNextCheckpoint(), 1);
    EXPECT_EQ(way->position(), field.indexToCenterCell(at(2, 1)));
    EXPECT_EQ(way->getStartPos(), field.indexToCenterCell(at(1, 1)));

    // A new road path leaves the copy alone.
    road->setGroundPath(PathArray());
    EXPECT_EQ(cellsOf(way->points()).size(), 7u);

    // On a road without a built path the enemy lays its own.
    road->setNeedRebuild(BuildInitial);
    FakeEnemy f;
    f.makeWay("1")->build();
    EXPECT_EQ(cellsOf(f.way->points()), cellsOf(*road->getAirPath()));
    EXPECT_NE(f.way->points().front(), road->getAirPath()->front());
}

TEST_F(TravelerTest, BuildCheckReplansOnlyWhenTheRestIsBlocked) {
    struct Case {
        const char* name;
        // Also the path index reached: 2 is (4,1), 1 is (3,1) and 4 is (6,1). The last one lies
        // beyond checkpoint 1 at (5,1), so the finish, number 2, comes next.
        int steps;
        std::pair<int, int> tower;
        bool keeps;
        int next; // next checkpoint afterwards
    } cases[] = {
        {"tower behind the enemy", 2, {2, 1}, true, 1},
        {"tower ahead, before checkpoint 1", 1, {4, 1}, false, 1},
        {"tower ahead, past checkpoint 1", 4, {7, 1}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        corridorRoad();
        FakeEnemy e;
        EnemyTraveler* way = e.makeWay("1");
        way->build();
        e.walk(c.steps);
        std::vector<PathCell*> before = way->points().raw();
        // Taken before the build, because a replan resets the position to 0 and index() then names
        // the first cell of the new path, no longer the one the enemy stands on.
        int from = way->index();
        field.markCell(at(c.tower.first, c.tower.second), true);
        way->setState(BuildCheck);
        way->build();
        EXPECT_EQ(way->state(), BuildNone);
        EXPECT_EQ(way->getNextCheckpoint(), c.next);
        if (c.keeps) {
            // The same pointers and an unchanged position show that the path was kept, not
            // replaced by an equal one.
            EXPECT_EQ(way->points().raw(), before);
            EXPECT_EQ(way->pos(), c.steps);
            continue;
        }
        EXPECT_EQ(way->pos(), 0);
        EXPECT_FALSE(contains(way->points(), c.tower.first, c.tower.second));
        expectConnected(way->points(), from);
        // The checkpoints still ahead keep their numbers; the finish is 2 either way.
        auto nums = numbersOf(way->points());
        ASSERT_FALSE(nums.empty());
        EXPECT_EQ(nums.front().second, c.next);
        EXPECT_EQ(nums.back(), std::make_pair(std::make_pair(8, 1), 2));
        EXPECT_TRUE(way->isValidWay());
        RoadMng::getInstance().clear();
    }
}

TEST_F(TravelerTest, RestoredEnemyReplansThroughTheRemainingCheckpoints) {
    useRows(kLoop);
    makeRoad("1", {1, 1}, {{9, 1}, {9, 3}}, {1, 3});
    FakeEnemy a;
    a.makeWay("1")->build();
    // Indices 0 to 7 run from (2,1) to (9,1), so index 8 is the first cell of the way down.
    a.walk(8); // on (9,2), past checkpoint 1
    ASSERT_EQ(a.way->index(), at(9, 2));
    ASSERT_EQ(a.way->getNextCheckpoint(), 2);
    XmlNode doc = xml_new("Way");
    ASSERT_TRUE(a.way->serialize(doc));
    EXPECT_EQ(xml_txt_int(xml_child(doc, "lastCheckpoint"), -1), 2);

    FakeEnemy b;
    // The restored way has no points yet and plans from the enemy's position, so this must be set
    // before build().
    b.pos = a.pos;
    EnemyTraveler* way = b.makeWay("1");
    ASSERT_TRUE(way->deserialize(doc));
    xml_free(doc);
    // BuildAll makes the next build lay a way from where the enemy stands; copying the road's path
    // would send it back to the beginning.
    EXPECT_EQ(way->state(), BuildAll);
    EXPECT_EQ(way->getNextCheckpoint(), 2);
    way->build();
    EXPECT_EQ(cellsOf(way->points()),
              (Cells{{9, 3}, {8, 3}, {7, 3}, {6, 3}, {5, 3}, {4, 3}, {3, 3}, {2, 3}, {1, 3}}));
    EXPECT_EQ(numbersOf(way->points()),
              (std::vector<std::pair<std::pair<int, int>, int>>{{{9, 3}, 2}, {{1, 3}, 3}}));
    EXPECT_EQ(way->getNextCheckpoint(), 2);

    // From the same cell with checkpoint 1 still to come, the way goes back up first.
    XmlNode one = xml_new("Way");
    // The saved number is the next checkpoint to reach, despite its name, so 1 sends the enemy
    // from (9,2) up to (9,1) before it turns down again.
    xml_set_txt_int(xml_add_child(one, "lastCheckpoint"), 1);
    FakeEnemy c;
    c.pos = a.pos;
    c.makeWay("1")->deserialize(one);
    xml_free(one);
    c.way->build();
    EXPECT_EQ(cellsOf(c.way->points()).front(), std::make_pair(9, 1));
    EXPECT_FALSE(b.way->serialize(nullptr));
    EXPECT_FALSE(b.way->deserialize(nullptr));
}

TEST_F(TravelerTest, FlyingEnemyWayIsAlwaysValid) {
    Road* road = corridorRoad();
    // The ground path goes round a tower; the air path does not.
    field.markCell(at(3, 1), true);
    // Gives the road two different paths, so the checks below can tell which one each enemy took.
    auto t = eng::RefPtr<CacheRoadTraveler>::adopt(new CacheRoadTraveler(road));
    t->setFlyingMode(false);
    t->setNoRebuildAirPath(true);
    ASSERT_TRUE(t->build());

    FakeEnemy bird;
    bird.fly = true;
    bird.makeWay("1")->build();
    EXPECT_EQ(bird.way->points().raw(), road->getAirPath()->raw());
    // With every cell blocked, a walker's way fails the check, while a flyer's stays valid and
    // even BuildCheck leaves it alone.
    for (int i = 0; i < field.cellCount(); ++i)
        field.markCell(i, true);
    EXPECT_TRUE(bird.way->isValidWay());
    bird.way->setState(BuildCheck);
    bird.way->build();
    EXPECT_EQ(bird.way->points().raw(), road->getAirPath()->raw());
    auto track = eng::RefPtr<Track>::adopt(new Track());
    EXPECT_TRUE(track->isValidEnemyWay(&bird));

    FakeEnemy walker;
    walker.makeWay("1")->build();
    EXPECT_FALSE(contains(walker.way->points(), 3, 1));
    EXPECT_FALSE(walker.way->isValidWay());
    EXPECT_FALSE(track->isValidEnemyWay(&walker));
}

TEST_F(TravelerTest, FindFirstCheckpointAndWalkingToTheEnd) {
    useRows(kCorridor);
    RoadMng::getInstance().getRoad("1", true);
    FakeEnemy e;
    EnemyTraveler* way = e.makeWay("1");
    EXPECT_EQ(way->findFirstCheckpoint(0), -1); // no path
    EXPECT_TRUE(way->isFinish());
    PathArray path;
    for (int col = 2; col <= 6; ++col)
        path.push_back(PathCell::create(field.indexToCenterCell(at(col, 1)), at(col, 1)));
    // The path holds cells 12 to 16, and index 2 is cell 14. The 7 set below matches no cell, so a
    // result of 7 can only be the fallback to the current next checkpoint.
    path[2]->setCheckpoint(3);
    way->setPath(path);
    way->setNextCheckpoint(7);
    struct {
        int start, result;
    } cases[] = {{0, 3}, {2, 3}, {3, 7}, {5, 7}, {6, -1}, {-1, -1}};
    for (auto& c : cases)
        EXPECT_EQ(way->findFirstCheckpoint(c.start), c.result) << c.start;

    std::string log;
    while (!way->isFinish()) {
        log += std::to_string(way->index()) + ":" + std::to_string(way->getNextCheckpoint()) + ";";
        way->next();
    }
    // The first step looks ahead from index 1 and swaps 7 for 3. After cell 14 no number is left,
    // so 3 is kept up to the end.
    EXPECT_EQ(log, "12:7;13:3;14:3;15:3;16:3;"); // past the last number it stays
    EXPECT_EQ(way->position(), Vec2(0, 0));
    EXPECT_EQ(way->index(), 0);
    EXPECT_FALSE(way->isValidWay());
}

TEST_F(TravelerTest, TrackShortCutsAndWayChecks) {
    Road* road = corridorRoad();
    FakeEnemy e;
    e.makeWay("1")->build(); // (2,1) … (8,1), standing before (2,1)
    e.pos = field.indexToCenterCell(at(1, 1));
    field.markCell(at(7, 1), true);
    auto track = eng::RefPtr<Track>::adopt(new Track());
    EXPECT_FALSE(track->isValidEnemyWay(&e));
    EXPECT_FALSE(track->isValidRoadWay(road));

    // A cell already known to be on an open way ends the walk before the tower.
    PathArray known;
    // Marks go by cell index, so the position can be left at zero.
    known.push_back(PathCell::create(Vec2(), at(6, 1)));
    track->setTrack(known);
    EXPECT_TRUE(track->isVisited(at(6, 1)));
    // The walk from (2,1) meets the marked (6,1) before the tower at (7,1) and stops there with
    // success.
    EXPECT_TRUE(track->isValidEnemyWay(&e));
    // … but not when the tower comes first.
    field.markCell(at(4, 1), true);
    EXPECT_FALSE(track->isValidEnemyWay(&e));
    field.markCell(at(4, 1), false);

    // Ways round the tower exist; what they find is marked.
    track->clear();
    EXPECT_FALSE(track->isVisited(at(6, 1)));
    EXPECT_TRUE(track->isRoadCanBuildWay(road));
    EXPECT_TRUE(track->isVisited(at(7, 2)));
    track->clear();
    EXPECT_TRUE(track->isEnemyCanBuildWay(&e));
    EXPECT_TRUE(track->isVisited(at(7, 2)));
    // Both lanes closed: no way, except for an air road.
    field.markCell(at(7, 2), true);
    EXPECT_FALSE(track->isRoadCanBuildWay(road));
    EXPECT_FALSE(track->isEnemyCanBuildWay(&e));
    road->setAir(true);
    EXPECT_TRUE(track->isRoadCanBuildWay(road));
    EXPECT_TRUE(track->isEnemyCanBuildWay(&e));
    EXPECT_FALSE(track->isVisited(-1));
    EXPECT_FALSE(track->isVisited(field.cellCount()));
}

TEST_F(TravelerTest, IdleChecksLayNothing) {
    Road* road = corridorRoad();
    auto idle = eng::RefPtr<IdleTraveler>::adopt(new IdleTraveler("1"));
    EXPECT_TRUE(idle->isCanBuildWay());
    field.markCell(at(7, 1), true);
    field.markCell(at(7, 2), true);
    EXPECT_FALSE(idle->isCanBuildWay()); // towers block an idle traveler
    auto roadT = eng::RefPtr<CacheRoadTraveler>::adopt(new CacheRoadTraveler(road));
    // A new road traveler starts in flying mode, so the closed column 7 does not stop it until
    // ground mode is set below.
    EXPECT_TRUE(roadT->isCanBuildWay()); // flying mode ignores towers
    EXPECT_TRUE(roadT->points().empty());
    EXPECT_FALSE(roadT->isIdle());
    roadT->setFlyingMode(false);
    EXPECT_FALSE(roadT->isCanBuildWay());
    EXPECT_EQ(roadT->buildAndGetPoints(-1, 0), nullptr);
    // No such road: nothing to walk.
    EXPECT_FALSE(eng::RefPtr<IdleTraveler>::adopt(new IdleTraveler("9"))->isCanBuildWay());

    // The enemy's own check leaves from its cell through its next checkpoint.
    FakeEnemy e;
    e.makeWay("1")->build();
    // The enemy already stands on its next checkpoint, the finish, so the towers behind it do not
    // matter. The check also leaves its position on the path untouched.
    e.walk(6); // on (8,1), the finish, behind the towers
    EXPECT_TRUE(e.way->isCanBuildWay());
    EXPECT_EQ(e.way->pos(), 6);
}

TEST_F(TravelerTest, SpawnAirRoadsCrossAnyTileButEmptyCells) {
    // Column 1 has a tile that cannot be walked on and column 3 has no tile. Road 1 has to cross
    // the first, road 2 the second.
    useRows({"r#r r"});
    Road* a = RoadMng::getInstance().getRoad("1", true);
    // No start or finish is set: point 0 serves as the cell to leave from and is absent from the
    // path, and point 1 ends it.
    a->addCheckpoint(at(0, 0), 0);
    a->addCheckpoint(at(2, 0), 1);
    Road* b = RoadMng::getInstance().getRoad("2", true);
    b->addCheckpoint(at(2, 0), 0);
    b->addCheckpoint(at(4, 0), 1);
    auto ta = eng::RefPtr<CacheRoadTraveler>::adopt(new CacheRoadTraveler(a));
    auto tb = eng::RefPtr<CacheRoadTraveler>::adopt(new CacheRoadTraveler(b));
    // Flying mode ignores towers but still keeps to walkable cells; spawn-air is what opens the
    // `#` tile.
    EXPECT_FALSE(ta->build());
    a->setSpawnAir(true);
    b->setSpawnAir(true);
    EXPECT_TRUE(ta->build());
    EXPECT_EQ(cellsOf(*a->getGroundPath()), (Cells{{1, 0}, {2, 0}}));
    EXPECT_FALSE(tb->build()); // (3,0) has no tile at all
    // Ground mode never leaves the walkable cells.
    ta->setFlyingMode(false);
    EXPECT_FALSE(ta->isCanBuildWay());
}
