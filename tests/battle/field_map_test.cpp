/*
 * Tests how a tile map becomes a grid of numbered cells, and how cells are found, classified and
 * occupied. A test first installs a map through useRows or setMap, because the width, height and
 * cell count come from it. World points then become column and row, and these become one index
 * counted row by row from the top left, with -1 meaning no cell. The last test replaces the small
 * hand-written map with the sample map and compares its walkable cells with a separate description
 * of the road.
 */
#include "battle/FieldTestMap.h"
#include "files/FileUtils.h"
#include <cmath>
#include <limits>

using eng::Vec2;

namespace {
// 5 × 4 cells of 32 points: the map is 160 × 128.
const std::vector<std::string> kSmall = {
    ".rR# ",
    ".rr..",
    "#....",
    "...rr",
};
} // namespace

TEST_F(FieldFixture, CellNumbersAndIndices) {
    useRows(kSmall);
    EXPECT_EQ(field.getHeight(), 4);
    EXPECT_EQ(field.getTileWidth(), 32);
    // NaN fails ordered comparisons and 1e30 does not fit an int, so both must be rejected before
    // conversion to a cell number. Fractions are cut: (2.9, 1.9) is column 2, row 1, giving 1 * 5
    // + 2 = 7.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Xy {
        Vec2 cell;
        int index;
    } toIdx[] = {
        {{0, 0}, 0},  {{4, 0}, 4},   {{0, 1}, 5},      {{4, 3}, 19},      {{2.9f, 1.9f}, 7}, {{5, 0}, -1},
        {{0, 4}, -1}, {{-1, 0}, -1}, {{1e30f, 0}, -1}, {{0, -1e30f}, -1}, {{nan, 0}, -1},
    };
    for (const Xy& c : toIdx) {
        SCOPED_TRACE(testing::Message() << "(" << c.cell.x << ", " << c.cell.y << ")");
        EXPECT_EQ(field.XYToIdx(c.cell), c.index);
    }
    struct Idx {
        int index;
        Vec2 cell;
    } toXY[] = {
        {0, {0, 0}}, {7, {2, 1}}, {19, {4, 3}}, {20, {-1, -1}}, {-1, {-1, -1}},
    };
    for (const Idx& c : toXY) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(field.IdxToXY(c.index), c.cell);
    }
    // Fractions inside the last cell are valid. The -0.5 case matters because plain truncation
    // towards zero would turn it into row 0.
    EXPECT_TRUE(field.isValidPos(Vec2(4.5f, 3.5f)));
    EXPECT_FALSE(field.isValidPos(Vec2(5, 0)));
    EXPECT_FALSE(field.isValidPos(Vec2(0, -0.5f)));
}

TEST_F(FieldFixture, WorldPointsToCells) {
    // With the margin, y 95.6 counts as 96.09 and stays in row 0, while 95.4 counts as 95.89 and
    // falls into row 1. A column beyond the width or a negative row yields cell (0, 0), so index 0
    // can also come from a point off the map.
    useRows(kSmall);
    // Row 0 is the top: world y 96 … 128. The 0.49 margin keeps a top edge in its cell.
    struct Case {
        Vec2 world;
        Vec2 cell;
        int index;
    } cases[] = {
        {{16, 112}, {0, 0}, 0},
        {{40, 100}, {1, 0}, 1},
        {{40, 95.6f}, {1, 0}, 1},
        {{40, 95.4f}, {1, 1}, 6},
        {{159, 1}, {4, 3}, 19},
        {{170, 16}, {5, 3}, -1}, // column = width is not caught here, only by the
                                 // index
        {{200, 16}, {0, 0}, 0},  // column beyond the width
        {{16, 200}, {0, 0}, 0},  // above the map: negative row
        {{16, -10}, {0, 4}, -1}, // below the map
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.world.x << ", " << c.world.y << ")");
        EXPECT_EQ(field.worldToLocal(c.world), c.cell);
        EXPECT_EQ(field.screenToIndexCell(c.world), c.index);
    }
    // Column 1, row 0 has its centre at x = 32 + 16 and y = 128 - 16, since rows count down while
    // world y grows upwards.
    EXPECT_EQ(field.screenToCenterCell(Vec2(40, 100)), Vec2(48, 112));
    EXPECT_EQ(field.indexToCenterCell(19), Vec2(144, 16));
    EXPECT_EQ(field.indexToCenterCell(7), Vec2(80, 80));
    // Every centre maps back to its own cell.
    for (int i = 0; i < field.cellCount(); ++i)
        EXPECT_EQ(field.screenToIndexCell(field.indexToCenterCell(i)), i);
}

TEST_F(FieldFixture, CellKindsFromBothLayers) {
    useRows(kSmall);
    struct Case {
        int col, row;
        bool walkable, tower;
        int gid;
    } cases[] = {
        {0, 0, false, true, 3},                         // no ground tile: the id comes from "Towers"
        {1, 0, true, false, 2},  {2, 0, true, true, 2}, // road that also takes towers
        {3, 0, false, false, 1}, {4, 0, false, false, 0},
    };
    // Row 0 of the small map holds the five different cell characters, so it covers the
    // combinations by itself. Being empty is independent of kind: even a cell without tiles counts
    // as empty until something occupies it.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
        int i = at(c.col, c.row);
        EXPECT_EQ(field.isFreeCellOfIdx(i), c.walkable);
        EXPECT_EQ(field.isCanSetTower(i), c.tower);
        EXPECT_EQ(field.gidAtIdx(i), c.gid);
        EXPECT_TRUE(field.isEmptyCellOfIdx(i));
    }
}

TEST_F(FieldFixture, TowersOccupyCellsAndBadIndicesAreHarmless) {
    useRows(kSmall);
    eng::RefPtr<eng::Node> tower(eng::Node::create());
    // The tower's position alone selects the cell: (40, 100) lies in column 1, row 0, hence index
    // 1.
    tower->setPosition(Vec2(40, 100));
    field.addTower(tower.get());
    EXPECT_FALSE(field.isEmptyCellOfIdx(1));
    EXPECT_TRUE(field.isFreeCellOfIdx(1)); // still road; only occupied
    field.removeTower(tower.get());
    EXPECT_TRUE(field.isEmptyCellOfIdx(1));

    // 20 is the first index past 5 * 4 cells. A bad index reads as not empty, so it cannot pass
    // for a free building place, and marking it must leave the real cells unchanged.
    for (int bad : {-1, 20, 1 << 30}) {
        field.markCell(bad, true);
        EXPECT_FALSE(field.isEmptyCellOfIdx(bad));
        EXPECT_FALSE(field.isFreeCellOfIdx(bad));
        EXPECT_FALSE(field.isCanSetTower(bad));
        EXPECT_EQ(field.gidAtIdx(bad), 0);
    }
    for (int i = 0; i < field.cellCount(); ++i)
        EXPECT_TRUE(field.isEmptyCellOfIdx(i));

    // A new map starts with no occupied cells.
    field.markCell(0, true);
    useRows(kSmall);
    EXPECT_TRUE(field.isEmptyCellOfIdx(0));
}

TEST_F(FieldFixture, NoMapMeansNoCells) {
    useRows(kSmall);
    field.setMap(nullptr);
    EXPECT_EQ(field.getWidth(), 0);
    EXPECT_EQ(field.XYToIdx(Vec2(0, 0)), -1);
    EXPECT_EQ(field.IdxToXY(0), Vec2(-1, -1));
    EXPECT_EQ(field.screenToIndexCell(Vec2(16, 16)), -1);
    EXPECT_FALSE(field.isFreeCellOfIdx(0));
    // A map without an "Enemies" layer gives no cells either.
    std::string xml =
        "<map orientation=\"orthogonal\" width=\"2\" height=\"1\" tilewidth=\"32\" tileheight=\"32\">"
        "<layer name=\"Towers\" width=\"2\" height=\"1\"><data encoding=\"csv\">3,3</data></layer></map>";
    // The "Towers" tiles here have id 3, which allows towers on the small map, yet without
    // "Enemies" they give no cells.
    field.setMap(eng::TMXTiledMap::createWithXML(xml, "t.tmx"));
    EXPECT_EQ(field.cellCount(), 0);
    EXPECT_FALSE(field.isCanSetTower(0));
}

namespace {
// The road strips of content/TileMaps/make_sample.py: (first col, last col, first row, last row).
bool onSampleRoad(int col, int row) {
    const int strips[3][4] = {{0, 15, 4, 5}, {14, 15, 4, 19}, {14, 31, 18, 19}};
    for (auto& s : strips)
        if (col >= s[0] && col <= s[1] && row >= s[2] && row <= s[3]) return true;
    return false;
}
} // namespace

TEST_F(FieldFixture, SampleMapWalkableCellsAreItsRoad) {
    eng::TMXTiledMap* map = loadSampleMap();
    ASSERT_NE(map, nullptr);
    field.setMap(map);
    ASSERT_EQ(field.getWidth(), 32);
    ASSERT_EQ(field.getHeight(), 24);
    EXPECT_GE(map->getMapSize().width * map->getTileSize().width, 1024);
    EXPECT_GE(map->getMapSize().height * map->getTileSize().height, 768);
    int road = 0;
    for (int row = 0; row < 24; ++row)
        for (int col = 0; col < 32; ++col) {
            bool want = onSampleRoad(col, row);
            road += want;
            EXPECT_EQ(field.isFreeCellOfIdx(at(col, row)), want) << col << "," << row;
        }
    // The strips hold 32, 32 and 36 cells. The two corners where they meet are 2 * 2 cells each
    // and would be counted twice, so 8 are taken off, leaving 92.
    EXPECT_EQ(road, 2 * 16 + 2 * 16 + 2 * 18 - 4 - 4);
    // The road objects lie on road cells.
    const eng::TMXObjectGroup* points = map->objectGroupNamed("Points");
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->objects.size(), 4u);
    for (const eng::TMXObject& o : points->objects)
        EXPECT_TRUE(field.isFreeCellOfIdx(field.screenToIndexCell(Vec2(o.x, o.y)))) << o.name;
}
