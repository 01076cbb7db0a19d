// Roads read from the map's "Points" objects, their first paths, and laying them again.
#include "battle/FieldTestMap.h"
#include "battle/Game.h"
#include "battle/GameSeams.h"
#include "files/FileUtils.h"
#include "paths/Road.h"
#include "paths/Travelers.h"
#include <cstdlib>
#include <map>
#include <utility>

using eng::Vec2;

namespace {

using Cell = std::pair<int, int>;
using Cells = std::vector<Cell>;
using Props = std::vector<std::pair<std::string, std::string>>;

// A map object placed in the middle of a cell (col, row).
struct Obj {
    std::string name;
    int col, row;
    Props props;
};

// The rows as a map with an object group "Points"; TMX writes y from the top.
std::string tmxWithPoints(const std::vector<std::string>& rows, const std::vector<Obj>& objs) {
    std::string g = "<objectgroup name=\"Points\">";
    for (const Obj& o : objs) {
        g += "<object name=\"" + o.name + "\" x=\"" + std::to_string(o.col * 32 + 16) + "\" y=\"" +
             std::to_string(o.row * 32 + 16) + "\"><properties>";
        for (auto& p : o.props)
            g += "<property name=\"" + p.first + "\" value=\"" + p.second + "\"/>";
        g += "</properties></object>";
    }
    g += "</objectgroup>";
    std::string tmx = tmxFromRows(rows);
    return tmx.insert(tmx.rfind("</map>"), g);
}

Obj start(int col, int row, const std::string& group, Props more = {}) {
    more.insert(more.begin(), {"group", group});
    return {"start", col, row, more};
}
Obj finish(int col, int row, const std::string& group, Props more = {}) {
    more.insert(more.begin(), {"group", group});
    return {"finish", col, row, more};
}
Obj point(int col, int row, Props roads) {
    return {"point", col, row, roads};
}

const std::vector<std::string> kOpen = {
    "############", "#rrrrrrrrrr#", "#rrrrrrrrrr#", "#rrrrrrrrrr#", "#rrrrrrrrrr#", "############",
};

class RoadTest : public FieldFixture {
protected:
    void SetUp() override {
        FieldFixture::SetUp();
        savedSeams_ = gameSeams();
        gameSeams() = GameSeams{};
        mng.clear();
    }
    void TearDown() override {
        mng.clear();
        gameSeams() = savedSeams_;
        eng::ReleasePool::instance().drain();
        FieldFixture::TearDown();
    }
    // Loads the map into the field, then builds its roads, as the level does.
    void load(const std::string& tmx) {
        eng::TMXTiledMap* map = eng::TMXTiledMap::createWithXML(tmx, "roads.tmx");
        ASSERT_NE(map, nullptr);
        field.setMap(map);
        mng.buildRoads(map);
    }
    void load(const std::vector<std::string>& rows, const std::vector<Obj>& objs) {
        load(tmxWithPoints(rows, objs));
    }
    Road* road(int key) { return mng.getRoad(std::to_string(key)); }
    Cell xy(int index) const { return {index % field.getWidth(), index / field.getWidth()}; }
    Cells cellsOf(const PathArray& p) const {
        Cells out;
        for (PathCell* c : p)
            out.push_back(xy(c->index()));
        return out;
    }
    std::map<int, Cell> checkpointsOf(const Road* r) const {
        std::map<int, Cell> out;
        for (auto& kv : r->checkpoints())
            out[kv.first] = xy(kv.second);
        return out;
    }
    bool contains(const PathArray& p, Cell c) const {
        for (PathCell* pc : p)
            if (xy(pc->index()) == c) return true;
        return false;
    }
    // Straight steps from `from`, each cell at its world centre and walkable.
    void expectConnected(const PathArray& p, int from) const {
        int prev = from;
        for (PathCell* c : p) {
            Vec2 a = field.IdxToXY(prev), b = field.IdxToXY(c->index());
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
        EXPECT_FALSE(contains(p, xy(r->getStart())));
        size_t i = 0;
        for (auto& kv : r->checkpoints()) {
            if (kv.first <= 0) continue;
            while (i < p.size() && p[i]->index() != kv.second)
                ++i;
            EXPECT_LT(i, p.size()) << "checkpoint " << kv.first << " missed or out of order";
        }
        ASSERT_FALSE(p.empty());
        EXPECT_EQ(p.back()->index(), r->checkpoints().rbegin()->second);
    }
    RoadMng& mng = RoadMng::getInstance();
    GameSeams savedSeams_;
};

} // namespace

TEST_F(RoadTest, SampleMapGivesItsRoadAndTheSeamLaysItAgain) {
    auto saved = eng::FileUtils::instance().getSearchPaths();
    eng::FileUtils::instance().setSearchPaths({BH_ASSETS_DIR "/"});
    eng::TMXTiledMap* map = eng::TMXTiledMap::create("TileMaps/sample.tmx");
    eng::FileUtils::instance().setSearchPaths(saved);
    ASSERT_NE(map, nullptr);
    field.setMap(map);
    mng.buildRoads(map);

    ASSERT_EQ(mng.getAllRoads().size(), 1u);
    Road* r = road(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->tag(), "1");
    EXPECT_EQ(checkpointsOf(r), (std::map<int, Cell>{{0, {1, 4}}, {1, {14, 4}}, {2, {14, 18}}, {3, {30, 18}}}));
    EXPECT_FALSE(r->isAir());
    ASSERT_NE(r->getGroundPath(), nullptr);
    ASSERT_NE(r->getAirPath(), nullptr);
    EXPECT_EQ(r->getAirPath()->raw(), r->getGroundPath()->raw());
    EXPECT_EQ(r->getGroundPath()->size(), 43u); // 13 east, 14 south, 16 east
    expectAlongCheckpoints(r, *r->getGroundPath());
    EXPECT_EQ(r->getNeedRebuild(), BuildNone);
    EXPECT_TRUE(r->isBuildPath());

    // A tower on the road: the battle rules reach the roads through their seam.
    ASSERT_TRUE(bool(gameSeams().rebuildRoads));
    field.markCell(at(6, 4), true);
    EXPECT_FALSE(r->isValidWay());
    Game::getInstance().rebuildEnemyPath(false);
    EXPECT_TRUE(r->isValidWay());
    EXPECT_FALSE(contains(*r->getGroundPath(), {6, 4}));
    expectAlongCheckpoints(r, *r->getGroundPath());
    EXPECT_TRUE(contains(*r->getAirPath(), {6, 4})) << "the air path stays as first laid";
}

TEST_F(RoadTest, RoadsFromMapObjects) {
    struct Want {
        int key;
        std::string tag;
        std::map<int, Cell> checkpoints;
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
    const std::vector<std::string> kWall = {
        "##########",
        "#rrr#rrrr#",
        "#rrr#rrrr#",
        "##########",
    };
    const std::vector<std::string> kCorner = {
        "rrrr#",
        "rrrr#",
    };
    const Case cases[] = {
        {"start, points 1 and 2, finish",
         kOpen,
         {start(1, 1, "1"), point(5, 1, {{"1", "1"}}), point(5, 4, {{"1", "2"}}), finish(10, 4, "1")},
         {{1, "1", {{0, {1, 1}}, {1, {5, 1}}, {2, {5, 4}}, {3, {10, 4}}}, true, false, BuildNone}}},
        {"one point on two roads",
         kOpen,
         {start(1, 1, "1"), start(1, 4, "2"), point(3, 1, {{"1", "1"}}), point(6, 2, {{"1", "2"}, {"2", "1"}}),
          finish(10, 1, "1"), finish(10, 4, "2")},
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
        {"start equal to finish", kOpen, {start(3, 2, "1"), finish(3, 2, "1")}, {{1, "1", {}, false, false, BuildInitial}}},
        {"checkpoints that cannot be joined",
         kWall,
         {start(1, 1, "1"), point(2, 2, {{"1", "1"}}), finish(7, 1, "1")},
         {{1, "1", {{0, {1, 1}}, {1, {2, 2}}, {2, {7, 1}}}, false, false, BuildInitial}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.rows, c.objs);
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
