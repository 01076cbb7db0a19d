// Roads read from the map's "Points" objects, their first paths, laying them again after
// towers change the field, and air and spawn-air roads.
#include "battle/FieldTestMap.h"
#include "battle/Game.h"
#include "battle/LevelSeams.h"
#include "files/FileUtils.h"
#include "paths/Road.h"
#include "paths/Travelers.h"
#include <cstdlib>
#include <map>
#include <utility>

using eng::Vec2;

namespace {

using Cell = std::pair<int, int>;
using Props = std::vector<std::pair<std::string, std::string>>;

// A map object placed in the middle of a cell (col, row).
struct Obj {
    // The name decides the object's role: "start", "finish" or "point".
    std::string name;
    int col, row;
    Props props;
};

// The rows as a map with the given objects (XML) in group "Points".
std::string tmxWithGroup(const std::vector<std::string>& rows, const std::string& objects) {
    // The group goes in just before the last closing map tag, so the text from tmxFromRows must
    // contain one; insert() throws if rfind() finds nothing.
    std::string tmx = tmxFromRows(rows);
    return tmx.insert(tmx.rfind("</map>"), "<objectgroup name=\"Points\">" + objects + "</objectgroup>");
}

// TMX writes y from the top.
std::string tmxWithPoints(const std::vector<std::string>& rows, const std::vector<Obj>& objs) {
    // Names and values are written without escaping, so they must not contain characters that XML
    // reserves.
    std::string g;
    for (const Obj& o : objs) {
        // Cells are 32 units wide and 16 moves to the middle: cell (1,1) is written as x 48, y 48.
        g += "<object name=\"" + o.name + "\" x=\"" + std::to_string(o.col * 32 + 16) + "\" y=\"" +
             std::to_string(o.row * 32 + 16) + "\"><properties>";
        for (auto& p : o.props)
            g += "<property name=\"" + p.first + "\" value=\"" + p.second + "\"/>";
        g += "</properties></object>";
    }
    return tmxWithGroup(rows, g);
}

// The group is put ahead of the extra properties. It names the road that the object belongs to.
Obj start(int col, int row, const std::string& group, Props more = {}) {
    more.insert(more.begin(), {"group", group});
    return {"start", col, row, more};
}
Obj finish(int col, int row, const std::string& group, Props more = {}) {
    more.insert(more.begin(), {"group", group});
    return {"finish", col, row, more};
}
// A point has no group. Each property is a road's name and the point's number on that road, so
// {"1","2"}, {"2","1"} makes it second on road 1 and first on road 2.
Obj point(int col, int row, Props roads) {
    return {"point", col, row, roads};
}

// Road 1 in a 2-wide corridor, road 2 in a 1-wide one.
const std::vector<std::string> kTwoRoads = {
    "##########", "#rrrrrrrr#", "#rrrrrrrr#", "##########", "#rrrrrrrr#", "##########",
};
// Road 1 has a spare lane in row 2, so blocking one cell in row 1 leaves a way round. Road 2 has
// none, and one blocked cell closes it. The rebuild tests depend on this difference.
const std::vector<Obj> kTwoRoadObjs = {start(1, 1, "1"), finish(8, 1, "1"), start(1, 4, "2"),
                                       finish(8, 4, "2")};

const std::vector<std::string> kOpen = {
    "############", "#rrrrrrrrrr#", "#rrrrrrrrrr#", "#rrrrrrrrrr#", "#rrrrrrrrrr#", "############",
};

class RoadTest : public FieldFixture {
protected:
    void SetUp() override {
        FieldFixture::SetUp();
        // The seams are global, so they are saved for TearDown. They are then blanked, so that a
        // test finding `rebuildRoads` set knows that building the roads installed it.
        savedSeams_ = levelSeams();
        levelSeams() = LevelSeams{};
        mng.clear();
    }
    void TearDown() override {
        // The manager is shared by all the tests here, so its roads are dropped before the seams
        // come back and the pool is drained. The base fixture goes last, in reverse of SetUp.
        mng.clear();
        levelSeams() = savedSeams_;
        eng::ReleasePool::instance().drain();
        FieldFixture::TearDown();
    }
    // Loads the map into the field, then builds its roads, as the level does.
    void load(const std::string& tmx) {
        eng::TMXTiledMap* map = eng::TMXTiledMap::createWithXML(tmx, "roads.tmx");
        ASSERT_NE(map, nullptr);
        // buildRoads lays the first paths at once over the field's cells, so the field must
        // already hold this map.
        field.setMap(map);
        mng.buildRoads(map);
    }
    void load(const std::vector<std::string>& rows, const std::vector<Obj>& objs) {
        load(tmxWithPoints(rows, objs));
    }
    // Gives null for a road that does not exist, since the lookup does not ask for one to be
    // created.
    Road* road(int key) { return mng.getRoad(std::to_string(key)); }
    // Splits an index into column and row: on a map 10 wide, 44 is (4,4).
    Cell xy(int index) const { return {index % field.getWidth(), index / field.getWidth()}; }
    // Keeps the checkpoint numbers as keys and turns their cell indices into columns and rows, so
    // expectations can be read off the map's rows.
    std::map<int, Cell> checkpointsOf(const Road* r) const {
        std::map<int, Cell> out;
        for (auto& kv : r->checkpoints())
            out[kv.first] = xy(kv.second);
        return out;
    }
    bool contains(const PathArray* p, Cell c) const {
        if (p)
            for (PathCell* pc : *p)
                if (xy(pc->index()) == c) return true;
        return false;
    }
    // The cells themselves (held, so they outlive the road's arrays), to tell a path laid
    // again from one kept.
    static PathArray held(const PathArray* p) { return p ? *p : PathArray(); }
    // Compares the cell objects and not their positions. A path laid again over the same cells has
    // new objects and so counts as different.
    static bool same(const PathArray* p, const PathArray& q) { return p && p->raw() == q.raw(); }
    // Straight steps from `from`, each cell at its world centre and walkable.
    void expectConnected(const PathArray& p, int from) const {
        // The path does not include the start, so the first step is measured from `from`.
        int prev = from;
        for (PathCell* c : p) {
            Vec2 a = field.IdxToXY(prev), b = field.IdxToXY(c->index());
            // A sum of 1 rules out a diagonal step, which gives 2, and a repeated cell, which
            // gives 0.
            EXPECT_EQ(std::abs(a.x - b.x) + std::abs(a.y - b.y), 1) << "step to " << b.x << "," << b.y;
            EXPECT_EQ(c->getPosition(), field.indexToCenterCell(c->index()));
            EXPECT_TRUE(field.isFreeCellOfIdx(c->index()));
            prev = c->index();
        }
    }
    // The path leaves the start, passes the checkpoints in ascending order and ends on the
    // last one.
    void expectAlongCheckpoints(const Road* r, const PathArray& p) const {
        expectConnected(p, r->getStart());
        EXPECT_FALSE(contains(&p, xy(r->getStart())));
        // `i` only moves forward through the path, so a checkpoint that is passed before a
        // lower-numbered one is not found and the check fails.
        size_t i = 0;
        for (auto& kv : r->checkpoints()) {
            // Checkpoint 0 is the start, which the path leaves out.
            if (kv.first <= 0) continue;
            while (i < p.size() && p[i]->index() != kv.second)
                ++i;
            EXPECT_LT(i, p.size()) << "checkpoint " << kv.first << " missed or out of order";
        }
        ASSERT_FALSE(p.empty());
        // The end is the highest-numbered checkpoint, which need not be the finish: with points 1
        // and 5 the finish is 3 and the path ends on 5.
        EXPECT_EQ(p.back()->index(), r->checkpoints().rbegin()->second);
    }
    RoadMng& mng = RoadMng::getInstance();
    LevelSeams savedSeams_;
};

} // namespace

TEST_F(RoadTest, SampleMapGivesItsRoadAndTheSeamLaysItAgain) {
    eng::TMXTiledMap* map = loadSampleMap();
    ASSERT_NE(map, nullptr);
    field.setMap(map);
    mng.buildRoads(map);

    ASSERT_EQ(mng.getAllRoads().size(), 1u);
    Road* r = road(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->tag(), "1");
    EXPECT_EQ(checkpointsOf(r),
              (std::map<int, Cell>{{0, {1, 4}}, {1, {14, 4}}, {2, {14, 18}}, {3, {30, 18}}}));
    EXPECT_FALSE(r->isAir());
    ASSERT_NE(r->getGroundPath(), nullptr);
    ASSERT_NE(r->getAirPath(), nullptr);
    // Both paths begin as the same cell objects. They part only when the ground path is laid
    // again.
    EXPECT_EQ(r->getAirPath()->raw(), r->getGroundPath()->raw());
    EXPECT_EQ(r->getGroundPath()->size(), 43u); // 13 east, 14 south, 16 east
    expectAlongCheckpoints(r, *r->getGroundPath());
    EXPECT_EQ(r->getNeedRebuild(), BuildNone);
    EXPECT_TRUE(r->isBuildPath());

    // A tower on the road: the battle rules reach the roads through their seam.
    ASSERT_TRUE(bool(levelSeams().rebuildRoads));
    field.markCell(at(6, 4), true);
    // The old path still crosses the marked cell here, and the way becomes valid only after the
    // rebuild below.
    EXPECT_FALSE(r->isValidWay());
    Game::getInstance().rebuildEnemyPath(false);
    EXPECT_TRUE(r->isValidWay());
    EXPECT_FALSE(contains(r->getGroundPath(), {6, 4}));
    expectAlongCheckpoints(r, *r->getGroundPath());
    EXPECT_TRUE(contains(r->getAirPath(), {6, 4})) << "the air path stays as first laid";
}

TEST_F(RoadTest, RoadsFromMapObjects) {
    struct Want {
        // `key` is the number of the road's name and `tag` the name as written, so "01" is found
        // under 1.
        int key;
        std::string tag;
        std::map<int, Cell> checkpoints;
        // False means that the ground and the air path must both be null.
        bool path;
        bool air;
        BuildState need;
    };
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        std::vector<Obj> objs;
        std::vector<Want> roads;
    };
    // The wall in column 4 cuts the field in two, so the points on its left cannot be joined to
    // the finish at (7,1).
    const std::vector<std::string> kWall = {
        "##########",
        "#rrr#rrrr#",
        "#rrr#rrrr#",
        "##########",
    };
    // Cell (0,0) is walkable here, which lets a road start on index 0.
    const std::vector<std::string> kCorner = {
        "rrrr#",
        "rrrr#",
    };
    // The start is checkpoint 0 and the finish takes the number of points plus one: 1 with no
    // points, 3 with two, even when those are numbered 1 and 5. Without a finish, or with both
    // ends on one cell, the start is not entered as a checkpoint.
    const Case cases[] = {
        {"start, points 1 and 2, finish",
         kOpen,
         {start(1, 1, "1"), point(5, 1, {{"1", "1"}}), point(5, 4, {{"1", "2"}}), finish(10, 4, "1")},
         {{1, "1", {{0, {1, 1}}, {1, {5, 1}}, {2, {5, 4}}, {3, {10, 4}}}, true, false, BuildNone}}},
        {"one point on two roads",
         kOpen,
         {start(1, 1, "1"), start(1, 4, "2"), point(3, 1, {{"1", "1"}}),
          point(6, 2, {{"1", "2"}, {"2", "1"}}), finish(10, 1, "1"), finish(10, 4, "2")},
         {{1, "1", {{0, {1, 1}}, {1, {3, 1}}, {2, {6, 2}}, {3, {10, 1}}}, true, false, BuildNone},
          {2, "2", {{0, {1, 4}}, {1, {6, 2}}, {2, {10, 4}}}, true, false, BuildNone}}},
        {"points 1 and 5: the finish is 3 and comes before 5",
         kOpen,
         {start(1, 1, "1"), point(4, 1, {{"1", "1"}}), point(8, 4, {{"1", "5"}}), finish(10, 1, "1")},
         {{1, "1", {{0, {1, 1}}, {1, {4, 1}}, {3, {10, 1}}, {5, {8, 4}}}, true, false, BuildNone}}},
        {"air on the start",
         kOpen,
         {start(1, 1, "1", {{"air", "1"}}), finish(10, 1, "1")},
         {{1, "1", {{0, {1, 1}}, {1, {10, 1}}}, true, true, BuildNone}}},
        {"air 0 on the finish is a ground road",
         kOpen,
         {start(1, 1, "1"), finish(10, 1, "1", {{"air", "0"}})},
         {{1, "1", {{0, {1, 1}}, {1, {10, 1}}}, true, false, BuildNone}}},
        {"the name is kept as written; its number is the key",
         kOpen,
         {start(1, 1, "01"), finish(10, 1, "1")},
         {{1, "01", {{0, {1, 1}}, {1, {10, 1}}}, true, false, BuildNone}}},
        {"keys whose number is 0 are not roads",
         kOpen,
         {start(1, 1, "1"), point(5, 2, {{"0", "1"}, {"abc", "1"}, {"1", "1"}}), finish(10, 1, "1")},
         {{1, "1", {{0, {1, 1}}, {1, {5, 2}}, {2, {10, 1}}}, true, false, BuildNone}}},
        {"empty groups are skipped", kOpen, {start(1, 1, ""), finish(10, 1, "")}, {}},
        {"a start on cell 0 leaves the road to its enemies",
         kCorner,
         {start(0, 0, "1"), finish(3, 1, "1")},
         {{1, "1", {{0, {0, 0}}, {1, {3, 1}}}, true, false, BuildInitial}}},
        {"no finish: no path, no start checkpoint",
         kOpen,
         {start(1, 1, "1"), point(5, 1, {{"1", "1"}})},
         {{1, "1", {{1, {5, 1}}}, false, false, BuildInitial}}},
        {"start equal to finish",
         kOpen,
         {start(3, 2, "1"), finish(3, 2, "1")},
         {{1, "1", {}, false, false, BuildInitial}}},
        {"checkpoints that cannot be joined",
         kWall,
         {start(1, 1, "1"), point(2, 2, {{"1", "1"}}), finish(7, 1, "1")},
         {{1, "1", {{0, {1, 1}}, {1, {2, 2}}, {2, {7, 1}}}, false, false, BuildInitial}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.rows, c.objs);
        // The exact count also catches roads made by mistake, for instance from the keys "0" and
        // "abc".
        EXPECT_EQ(mng.getAllRoads().size(), c.roads.size());
        for (const Want& w : c.roads) {
            Road* r = road(w.key);
            ASSERT_NE(r, nullptr) << "road " << w.key;
            EXPECT_EQ(r->tag(), w.tag);
            EXPECT_EQ(checkpointsOf(r), w.checkpoints);
            EXPECT_EQ(r->isAir(), w.air);
            EXPECT_EQ(r->getNeedRebuild(), w.need);
            if (!w.path) {
                EXPECT_EQ(r->getGroundPath(), nullptr);
                EXPECT_EQ(r->getAirPath(), nullptr);
                EXPECT_FALSE(r->isBuildPath());
                continue;
            }
            ASSERT_NE(r->getGroundPath(), nullptr);
            ASSERT_NE(r->getAirPath(), nullptr);
            EXPECT_EQ(r->getAirPath()->raw(), r->getGroundPath()->raw());
            expectAlongCheckpoints(r, *r->getGroundPath());
        }
    }
}

TEST_F(RoadTest, CheckKeepsFreePathsAndAllLaysEveryPathAgain) {
    load(kTwoRoads, kTwoRoadObjs);
    Road* r1 = road(1);
    Road* r2 = road(2);
    ASSERT_TRUE(r1 && r2);
    ASSERT_TRUE(r1->isBuildPath() && r2->isBuildPath());
    // The copies are taken before any rebuild, because the road's own arrays may be replaced by
    // it.
    const PathArray air1 = held(r1->getAirPath()), air2 = held(r2->getAirPath());
    const PathArray ground2 = held(r2->getGroundPath());
    ASSERT_TRUE(contains(r1->getGroundPath(), {4, 1}));

    // A tower on road 1: only road 1 is laid again, around it; both air paths stay.
    field.markCell(at(4, 1), true);
    mng.RebuildRoads(BuildCheck);
    EXPECT_TRUE(r1->isValidWay());
    EXPECT_FALSE(contains(r1->getGroundPath(), {4, 1}));
    // The detour uses the second lane of the corridor.
    EXPECT_TRUE(contains(r1->getGroundPath(), {4, 2}));
    EXPECT_EQ(r1->getGroundPath()->back()->index(), r1->getFinish());
    // The last cell carries the finish's checkpoint number, which is 1 on a road without points.
    EXPECT_EQ(r1->getGroundPath()->back()->getCheckpoint(), 1);
    EXPECT_TRUE(same(r2->getGroundPath(), ground2)) << "a free path is kept";
    EXPECT_TRUE(same(r1->getAirPath(), air1));
    EXPECT_TRUE(same(r2->getAirPath(), air2));
    EXPECT_TRUE(contains(r1->getAirPath(), {4, 1}));

    // BuildAll lays road 2 again although nothing blocks it: the same cells, new records.
    const PathArray ground1 = held(r1->getGroundPath());
    mng.RebuildRoads(BuildAll);
    ASSERT_EQ(r2->getGroundPath()->size(), ground2.size());
    for (size_t i = 0; i < ground2.size(); ++i) {
        // `ground2` still holds the old cells, so a new one cannot take over an old address and
        // pass for the same object.
        EXPECT_NE((*r2->getGroundPath())[i], ground2[i]);
        EXPECT_EQ((*r2->getGroundPath())[i]->index(), ground2[i]->index());
    }
    EXPECT_FALSE(same(r1->getGroundPath(), ground1));
    EXPECT_TRUE(same(r2->getAirPath(), air2));

    // Road 2's only lane blocked: nothing can be laid, the old path stays (and stays invalid).
    const PathArray before = held(r2->getGroundPath());
    field.markCell(at(5, 4), true);
    mng.RebuildRoads(BuildCheck);
    EXPECT_TRUE(same(r2->getGroundPath(), before));
    EXPECT_FALSE(r2->isValidWay());
    // Even a forced rebuild replaces the path only when a new one can be found.
    mng.RebuildRoads(BuildAll);
    EXPECT_TRUE(same(r2->getGroundPath(), before));
}

TEST_F(RoadTest, TheBattleSeamPassesAllOrCheck) {
    load(kTwoRoads, kTwoRoadObjs);
    ASSERT_TRUE(bool(levelSeams().rebuildRoads)) << "buildRoads installs the seam";
    const PathArray ground1 = held(road(1)->getGroundPath());
    levelSeams().rebuildRoads(BuildCheck);
    EXPECT_TRUE(same(road(1)->getGroundPath(), ground1));
    levelSeams().rebuildRoads(7); // not "all": only blocked roads
    EXPECT_TRUE(same(road(1)->getGroundPath(), ground1));
    levelSeams().rebuildRoads(BuildAll);
    EXPECT_FALSE(same(road(1)->getGroundPath(), ground1));

    // With the seams blank again, install() alone must set the hook, without a map being loaded.
    levelSeams() = LevelSeams{};
    RoadMng::install();
    ASSERT_TRUE(bool(levelSeams().rebuildRoads));
}

TEST_F(RoadTest, IncompleteRoadsStayWithoutPaths) {
    // The two points lie in one open corridor, so a search between them would succeed. Only the
    // missing finish keeps the road without a path.
    load(kTwoRoads, {start(1, 1, "1"), point(5, 1, {{"1", "1"}}), point(7, 1, {{"1", "2"}})});
    ASSERT_NE(road(1), nullptr);
    // Its two points could be joined, but they are no road without a finish.
    mng.RebuildRoads(BuildAll);
    EXPECT_EQ(road(1)->getGroundPath(), nullptr);
    EXPECT_FALSE(road(1)->isBuildPath());
}

TEST_F(RoadTest, AirRoadsKeepTheirFirstPathAndSpawnAirOnlyFreesFlyers) {
    // Straight along row 1 is grass (a tile, not walkable); the walkable way goes round by row 2.
    const std::vector<std::string> rows = {
        "##########",
        "#r......r#",
        "#rrrrrrrr#",
        "##########",
    };
    // The straight line from (1,1) to (8,1) crosses grass in columns 2 to 7, so a walker has to go
    // down to row 2 and back up.
    load(rows, {start(1, 1, "1", {{"air", "1"}}), finish(8, 1, "1")});
    Road* r = road(1);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->isAir());
    // The first path of an air road also keeps to walkable cells.
    ASSERT_NE(r->getAirPath(), nullptr);
    EXPECT_TRUE(contains(r->getAirPath(), {1, 2}));
    EXPECT_FALSE(contains(r->getAirPath(), {4, 1}));

    // A tower on the only walkable lane of a spawn-air road: the ground rebuild may not cross
    // the grass, so the old ground path stays; the air path does not move.
    const PathArray air = held(r->getAirPath());
    field.markCell(at(4, 2), true);
    r->setSpawnAir(true);
    // Cell (4,2) is on the blocked lane, so the check tries to lay the ground path again, finds no
    // walkable way and keeps the old one, spawn-air or not.
    mng.RebuildRoads(BuildCheck);
    EXPECT_TRUE(same(r->getAirPath(), air));
    EXPECT_TRUE(contains(r->getGroundPath(), {4, 2}));
    field.markCell(at(4, 2), false);
    // The lane is free again, so this rebuild succeeds and shows which cells the ground search
    // chooses while spawn-air is still set.
    mng.RebuildRoads(BuildAll);
    EXPECT_FALSE(contains(r->getGroundPath(), {4, 1})) << "ground mode ignores spawn-air";

    // Flying on a spawn-air road crosses the grass.
    auto t = eng::RefPtr<CacheRoadTraveler>::adopt(new CacheRoadTraveler(r));
    ASSERT_TRUE(t->build());
    // Columns 2 to 8 of row 1 make 7 cells; the way round by row 2 would take 9.
    EXPECT_EQ(r->getAirPath()->size(), 7u);
    EXPECT_TRUE(contains(r->getAirPath(), {4, 1}));
}

// A flag counts by its number, so "2" means air and "abc" is 0. With "1" on the start and "0" on
// the finish the road is a ground road, so one nonzero flag is not enough by itself.
TEST_F(RoadTest, AirFlagMaySitOnEitherEnd) {
    struct Case {
        const char* startAir;
        const char* finishAir;
        bool air;
    } cases[] = {{nullptr, nullptr, false}, {"1", nullptr, true}, {nullptr, "2", true},
                 {"0", nullptr, false},     {"1", "0", false},    {"abc", nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.startAir ? c.startAir : "-") + "/" + (c.finishAir ? c.finishAir : "-"));
        // Null leaves the property out altogether, which is a different input from the value "0".
        auto air = [](const char* v) { return v ? Props{{"air", v}} : Props{}; };
        load(kTwoRoads, {start(1, 1, "1", air(c.startAir)), finish(8, 1, "1", air(c.finishAir))});
        ASSERT_NE(road(1), nullptr);
        EXPECT_EQ(road(1)->isAir(), c.air);
    }
}

TEST_F(RoadTest, ManagerOperations) {
    EXPECT_EQ(mng.getRoad("7"), nullptr);
    EXPECT_TRUE(mng.getAllRoads().empty()) << "getRoad without create makes nothing";
    // Setting a value creates the road when it is missing, unlike the plain lookup above.
    mng.setRoadVal("7", "start", 5);
    Road* r = mng.getRoad("7");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(mng.getRoad("07"), r) << "the key is the name's number";
    EXPECT_EQ(mng.getRoad("07", true), r);
    // "07" reaches the same road as "7", and the tag stays as it was first given.
    mng.setRoadVal("07", "finish", 9);
    mng.setRoadVal("7", "air", 2);
    // An unknown value name changes neither the start nor the finish, as the pair check below
    // shows.
    mng.setRoadVal("7", "castle", 4);
    EXPECT_EQ(r->tag(), "7");
    EXPECT_EQ(std::make_pair(r->getStart(), r->getFinish()), std::make_pair(5, 9));
    EXPECT_TRUE(r->isAir());
    mng.setRoadVal("7", "air", 0);
    EXPECT_FALSE(r->isAir());
    mng.setRoadVal("8", "castle", 4);
    ASSERT_NE(mng.getRoad("8"), nullptr) << "made even when nothing is set";
    // A start of -1 means that none has been set, since 0 is a real cell.
    EXPECT_EQ(mng.getRoad("8")->getStart(), -1);

    mng.addCheckpoint("7", 2, 11);
    // A second cell under the same number replaces the first, so 12 remains.
    mng.addCheckpoint("7", 2, 12);
    // Adding a checkpoint also creates the road when it is missing.
    mng.addCheckpoint("9", 1, 3);
    EXPECT_EQ(r->checkpoints(), (std::map<int, int>{{2, 12}}));
    ASSERT_NE(mng.getRoad("9"), nullptr);
    EXPECT_EQ(mng.getRoad("9")->checkpoints(), (std::map<int, int>{{1, 3}}));

    // An empty ground path is a way nothing can block, but not one enemies copy.
    r->setGroundPath(PathArray());
    // With no rebuild pending, only the empty path can be the reason why isBuildPath() is false.
    r->setNeedRebuild(BuildNone);
    EXPECT_TRUE(r->isValidWay());
    EXPECT_FALSE(r->isBuildPath());
}

TEST_F(RoadTest, ANewMapDropsTheOldRoadsAndOddObjectsAreHarmless) {
    load(kTwoRoads, kTwoRoadObjs);
    ASSERT_EQ(mng.getAllRoads().size(), 2u);
    // This reference keeps the road alive after the manager drops it with the next map.
    eng::RefPtr<Road> old = road(1);

    // No "Points" group: no roads.
    load(tmxFromRows(kTwoRoads));
    EXPECT_TRUE(mng.getAllRoads().empty());
    EXPECT_NE(old->getGroundPath(), nullptr) << "a road still held elsewhere keeps its path";
    mng.buildRoads(nullptr);
    EXPECT_TRUE(mng.getAllRoads().empty());

    // Objects a broken file may hold: no name, no numbers, far outside the map.
    const std::string g3 = "<properties><property name=\"group\" value=\"3\"/></properties>";
    const std::string g4 = "<properties><property name=\"group\" value=\"4\"/></properties>";
    // The first object lies in the middle of cell (1,1), so its missing name is the only odd thing
    // about it. Its group still makes road 3, but without a start or a finish that road is not
    // valid.
    load(tmxWithGroup(kTwoRoads, "<object x=\"48\" y=\"48\">" + g3 + "</object>" +
                                     "<object name=\"start\" x=\"1e30\" y=\"-1e30\">" + g4 + "</object>" +
                                     "<object name=\"finish\" x=\"nan\" y=\"inf\">" + g4 + "</object>" +
                                     "<object name=\"point\" x=\"-5000\" y=\"99999\"><properties>"
                                     "<property name=\"4\" value=\"zz\"/>"
                                     "<property name=\"99999999999\" value=\"1\"/></properties></object>"
                                     "<object name=\"start\"/>"));
    ASSERT_NE(road(3), nullptr);
    EXPECT_FALSE(road(3)->isValid());
    ASSERT_NE(road(4), nullptr);
    // The rebuild has to get through roads with unusable ends. A road may stay without a path, but
    // a path that does exist must keep to free cells.
    mng.RebuildRoads(BuildAll);
    for (auto& kv : mng.getAllRoads()) {
        if (!kv.second->getGroundPath()) continue;
        for (PathCell* c : *kv.second->getGroundPath())
            EXPECT_TRUE(field.isFreeCellOfIdx(c->index()));
    }
}
