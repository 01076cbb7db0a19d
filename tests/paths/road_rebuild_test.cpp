// Laying the roads' ground paths again after towers change the field; air and spawn-air roads.
#include "battle/FieldTestMap.h"
#include "battle/GameSeams.h"
#include "paths/Road.h"
#include "paths/Travelers.h"
#include <utility>

namespace {

using Cell = std::pair<int, int>;

// Points objects in the middle of cells: (name, col, row, properties as XML).
struct Obj {
    const char* name;
    int col, row;
    std::string props;
};

std::string tmxWithPoints(const std::vector<std::string>& rows, const std::vector<Obj>& objs) {
    std::string g = "<objectgroup name=\"Points\">";
    for (const Obj& o : objs)
        g += std::string("<object name=\"") + o.name + "\" x=\"" + std::to_string(o.col * 32 + 16) + "\" y=\"" +
             std::to_string(o.row * 32 + 16) + "\"><properties>" + o.props + "</properties></object>";
    g += "</objectgroup>";
    std::string tmx = tmxFromRows(rows);
    return tmx.insert(tmx.rfind("</map>"), g);
}

std::string group(const char* road, const char* air = nullptr) {
    std::string s = std::string("<property name=\"group\" value=\"") + road + "\"/>";
    if (air) s += std::string("<property name=\"air\" value=\"") + air + "\"/>";
    return s;
}

// Road 1 in a 2-wide corridor, road 2 in a 1-wide one.
const std::vector<std::string> kTwoRoads = {
    "##########", "#rrrrrrrr#", "#rrrrrrrr#", "##########", "#rrrrrrrr#", "##########",
};
const std::vector<Obj> kTwoRoadObjs = {
    {"start", 1, 1, group("1")}, {"finish", 8, 1, group("1")},
    {"start", 1, 4, group("2")}, {"finish", 8, 4, group("2")},
};

class RoadRebuildTest : public FieldFixture {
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
    void load(const std::string& tmx) {
        eng::TMXTiledMap* map = eng::TMXTiledMap::createWithXML(tmx, "roads.tmx");
        ASSERT_NE(map, nullptr);
        field.setMap(map);
        mng.buildRoads(map);
    }
    Road* road(int key) { return mng.getRoad(std::to_string(key)); }
    bool contains(const PathArray* p, Cell c) const {
        if (p)
            for (PathCell* pc : *p)
                if (pc->index() == at(c.first, c.second)) return true;
        return false;
    }
    // The cells themselves (held, so they outlive the road's arrays), to tell a path laid
    // again from one kept.
    static PathArray held(const PathArray* p) { return p ? *p : PathArray(); }
    static bool same(const PathArray* p, const PathArray& q) { return p && p->raw() == q.raw(); }
    RoadMng& mng = RoadMng::getInstance();
    GameSeams savedSeams_;
};

} // namespace

TEST_F(RoadRebuildTest, CheckKeepsFreePathsAndAllLaysEveryPathAgain) {
    load(tmxWithPoints(kTwoRoads, kTwoRoadObjs));
    Road* r1 = road(1);
    Road* r2 = road(2);
    ASSERT_TRUE(r1 && r2);
    ASSERT_TRUE(r1->isBuildPath() && r2->isBuildPath());
    const PathArray air1 = held(r1->getAirPath()), air2 = held(r2->getAirPath());
    const PathArray ground2 = held(r2->getGroundPath());
    ASSERT_TRUE(contains(r1->getGroundPath(), {4, 1}));

    // A tower on road 1: only road 1 is laid again, around it; both air paths stay.
    field.markCell(at(4, 1), true);
    mng.RebuildRoads(BuildCheck);
    EXPECT_TRUE(r1->isValidWay());
    EXPECT_FALSE(contains(r1->getGroundPath(), {4, 1}));
    EXPECT_TRUE(contains(r1->getGroundPath(), {4, 2}));
    EXPECT_EQ(r1->getGroundPath()->back()->index(), r1->getFinish());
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
    mng.RebuildRoads(BuildAll);
    EXPECT_TRUE(same(r2->getGroundPath(), before));
}

TEST_F(RoadRebuildTest, TheBattleSeamPassesAllOrCheck) {
    load(tmxWithPoints(kTwoRoads, kTwoRoadObjs));
    ASSERT_TRUE(bool(gameSeams().rebuildRoads)) << "buildRoads installs the seam";
    const PathArray ground1 = held(road(1)->getGroundPath());
    gameSeams().rebuildRoads(BuildCheck);
    EXPECT_TRUE(same(road(1)->getGroundPath(), ground1));
    gameSeams().rebuildRoads(7); // not "all": only blocked roads
    EXPECT_TRUE(same(road(1)->getGroundPath(), ground1));
    gameSeams().rebuildRoads(BuildAll);
    EXPECT_FALSE(same(road(1)->getGroundPath(), ground1));

    gameSeams() = GameSeams{};
    RoadMng::install();
    ASSERT_TRUE(bool(gameSeams().rebuildRoads));
}

TEST_F(RoadRebuildTest, IncompleteRoadsStayWithoutPaths) {
    load(tmxWithPoints(kTwoRoads, {{"start", 1, 1, group("1")},
                                   {"point", 5, 1, "<property name=\"1\" value=\"1\"/>"},
                                   {"point", 7, 1, "<property name=\"1\" value=\"2\"/>"}}));
    ASSERT_NE(road(1), nullptr);
    // Its two points could be joined, but they are no road without a finish.
    mng.RebuildRoads(BuildAll);
    EXPECT_EQ(road(1)->getGroundPath(), nullptr);
    EXPECT_FALSE(road(1)->isBuildPath());
}

TEST_F(RoadRebuildTest, AirRoadsKeepTheirFirstPathAndSpawnAirOnlyFreesFlyers) {
    // Straight along row 1 is grass (a tile, not walkable); the walkable way goes round by row 2.
    const std::vector<std::string> rows = {
        "##########",
        "#r......r#",
        "#rrrrrrrr#",
        "##########",
    };
    load(tmxWithPoints(rows, {{"start", 1, 1, group("1", "1")}, {"finish", 8, 1, group("1")}}));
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
    mng.RebuildRoads(BuildCheck);
    EXPECT_TRUE(same(r->getAirPath(), air));
    EXPECT_TRUE(contains(r->getGroundPath(), {4, 2}));
    field.markCell(at(4, 2), false);
    mng.RebuildRoads(BuildAll);
    EXPECT_FALSE(contains(r->getGroundPath(), {4, 1})) << "ground mode ignores spawn-air";

    // Flying on a spawn-air road crosses the grass.
    auto t = eng::RefPtr<CacheRoadTraveler>::adopt(new CacheRoadTraveler(r));
    ASSERT_TRUE(t->build());
    EXPECT_EQ(r->getAirPath()->size(), 7u);
    EXPECT_TRUE(contains(r->getAirPath(), {4, 1}));
}

TEST_F(RoadRebuildTest, AirFlagMaySitOnEitherEnd) {
    struct Case {
        const char* startAir;
        const char* finishAir;
        bool air;
    } cases[] = {{nullptr, nullptr, false}, {"1", nullptr, true}, {nullptr, "2", true},
                 {"0", nullptr, false},     {"1", "0", false},     {"abc", nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.startAir ? c.startAir : "-") + "/" + (c.finishAir ? c.finishAir : "-"));
        load(tmxWithPoints(kTwoRoads, {{"start", 1, 1, group("1", c.startAir)},
                                       {"finish", 8, 1, group("1", c.finishAir)}}));
        ASSERT_NE(road(1), nullptr);
        EXPECT_EQ(road(1)->isAir(), c.air);
    }
}

TEST_F(RoadRebuildTest, ManagerOperations) {
    EXPECT_EQ(mng.getRoad("7"), nullptr);
    EXPECT_TRUE(mng.getAllRoads().empty()) << "getRoad without create makes nothing";
    mng.setRoadVal("7", "start", 5);
    Road* r = mng.getRoad("7");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(mng.getRoad("07"), r) << "the key is the name's number";
    EXPECT_EQ(mng.getRoad("07", true), r);
    mng.setRoadVal("07", "finish", 9);
    mng.setRoadVal("7", "air", 2);
    mng.setRoadVal("7", "castle", 4);
    EXPECT_EQ(r->tag(), "7");
    EXPECT_EQ(std::make_pair(r->getStart(), r->getFinish()), std::make_pair(5, 9));
    EXPECT_TRUE(r->isAir());
    mng.setRoadVal("7", "air", 0);
    EXPECT_FALSE(r->isAir());
    mng.setRoadVal("8", "castle", 4);
    ASSERT_NE(mng.getRoad("8"), nullptr) << "made even when nothing is set";
    EXPECT_EQ(mng.getRoad("8")->getStart(), -1);

    mng.addCheckpoint("7", 2, 11);
    mng.addCheckpoint("7", 2, 12);
    mng.addCheckpoint("9", 1, 3);
    EXPECT_EQ(r->checkpoints(), (std::map<int, int>{{2, 12}}));
    ASSERT_NE(mng.getRoad("9"), nullptr);
    EXPECT_EQ(mng.getRoad("9")->checkpoints(), (std::map<int, int>{{1, 3}}));

    // An empty ground path is a way nothing can block, but not one enemies copy.
    r->setGroundPath(PathArray());
    r->setNeedRebuild(BuildNone);
    EXPECT_TRUE(r->isValidWay());
    EXPECT_FALSE(r->isBuildPath());
}

TEST_F(RoadRebuildTest, ANewMapDropsTheOldRoadsAndOddObjectsAreHarmless) {
    load(tmxWithPoints(kTwoRoads, kTwoRoadObjs));
    ASSERT_EQ(mng.getAllRoads().size(), 2u);
    eng::RefPtr<Road> old = road(1);

    // No "Points" group: no roads.
    load(tmxFromRows(kTwoRoads));
    EXPECT_TRUE(mng.getAllRoads().empty());
    EXPECT_NE(old->getGroundPath(), nullptr) << "a road still held elsewhere keeps its path";
    mng.buildRoads(nullptr);
    EXPECT_TRUE(mng.getAllRoads().empty());

    // Objects a broken file may hold: no name, no numbers, far outside the map.
    std::string tmx = tmxFromRows(kTwoRoads);
    tmx.insert(tmx.rfind("</map>"),
               "<objectgroup name=\"Points\">"
               "<object x=\"48\" y=\"48\"><properties>" + group("3") + "</properties></object>"
               "<object name=\"start\" x=\"1e30\" y=\"-1e30\"><properties>" + group("4") + "</properties></object>"
               "<object name=\"finish\" x=\"nan\" y=\"inf\"><properties>" + group("4") + "</properties></object>"
               "<object name=\"point\" x=\"-5000\" y=\"99999\"><properties>"
               "<property name=\"4\" value=\"zz\"/><property name=\"99999999999\" value=\"1\"/>"
               "</properties></object>"
               "<object name=\"start\"/>"
               "</objectgroup>");
    load(tmx);
    ASSERT_NE(road(3), nullptr);
    EXPECT_FALSE(road(3)->isValid());
    ASSERT_NE(road(4), nullptr);
    mng.RebuildRoads(BuildAll);
    for (auto& kv : mng.getAllRoads()) {
        if (!kv.second->getGroundPath()) continue;
        for (PathCell* c : *kv.second->getGroundPath())
            EXPECT_TRUE(field.isFreeCellOfIdx(c->index()));
    }
}
