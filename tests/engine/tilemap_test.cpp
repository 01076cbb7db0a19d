/*
 * Loads tile maps from fixture files and from inline XML, then checks their cells, objects,
 * properties, drawing and error handling. A texture loader set by the fixture replaces real
 * images: it records the paths asked for and hands out textures that have a size but no pixels.
 * Drawing goes to a recording renderer, where quads are compared with positions and texture points
 * worked out by hand. Map files count rows from the top while the engine's y grows upwards, so
 * many expected values come from flipping against the map height of 96.
 */
#include <gtest/gtest.h>
#include "support/RecordingRenderer.h"
#include "backend/Renderer.h"
#include "files/FileUtils.h"
#include "scene/Director.h"
#include "support/TestLog.h"
#include "tilemap/TMXTiledMap.h"
#include <map>
#include <string>
#include <vector>

using namespace eng;

namespace {

// Fills the inherited handle and key directly, so a texture has the size needed for texture
// coordinates without any image or renderer behind it.
class FakeTexture : public Texture2D {
public:
    FakeTexture(int w, int h, const std::string& key) {
        handle_.width = w;
        handle_.height = h;
        key_ = key;
    }
};

constexpr uint32_t H = kTMXFlipHorizontal, V = kTMXFlipVertical, D = kTMXFlipDiagonal;
// The cells every fixture map holds in layer "Ground" (see make_fixtures.py), row 0 on top.
const std::vector<uint32_t> kGround = {1, 2, 0, 3, 2 | H, 0, 7, 2 | V, 3 | D, 10, 0, 1 | H | V | D};

class TileMap : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        Director::instance(); // reset() drains the release pool only when a director exists
        savedPaths_ = FileUtils::instance().getSearchPaths();
        FileUtils::instance().setSearchPaths({BH_FIXTURES_DIR "/"});
        // The path is recorded before the missing-texture case is decided, so failed requests are
        // listed as well. The function captures this, which is why TearDown must clear it before
        // the fixture goes away.
        TMXTiledMap::setTextureLoader([this](const std::string& path) -> Texture2D* {
            loaded_.push_back(path);
            if (noTextures_) return nullptr;
            bool framed = path.find("framed") != std::string::npos;
            // Sizes follow from the tiles of 32: the plain sheet is 3 by 2 tiles, 96 by 64. The
            // framed one is 2 by 2 with a margin of 1 and a spacing of 2, so a side is 1 + 32 + 2
            // + 32 + 1 = 68.
            auto t = RefPtr<Texture2D>::adopt(new FakeTexture(framed ? 68 : 96, framed ? 68 : 64, path));
            // This reference keeps the texture alive after the local pointer ends, so the raw
            // pointer returned stays valid.
            textures_.push_back(t);
            return t.get();
        });
    }
    void TearDown() override {
        TMXTiledMap::setTextureLoader({});
        FileUtils::instance().setSearchPaths(savedPaths_);
        Director::reset();
    }
    RefPtr<TMXTiledMap> load(const std::string& name) { return TMXTiledMap::create("tilemap/" + name); }

    std::vector<std::string> savedPaths_;
    std::vector<std::string> loaded_;
    std::vector<RefPtr<Texture2D>> textures_;
    bool noTextures_ = false;
};

// Runs one body over several files that store the same map in different encodings, so a decoder
// that differs from the others shows up by file name.
class TileMapEncoding : public TileMap, public ::testing::WithParamInterface<const char*> {};

TEST_P(TileMapEncoding, ReadsTheSameCellsFlagsAndTilesets) {
    RefPtr<TMXTiledMap> map = load(GetParam());
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getMapSize(), Size(4, 3));
    EXPECT_EQ(map->getTileSize(), Size(32, 32));
    EXPECT_EQ(map->getContentSize(), Size(128, 96));

    TMXLayer* ground = map->layerNamed("Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->getLayerSize(), Size(4, 3));
    EXPECT_EQ(ground->getMapTileSize(), Size(32, 32));
    std::vector<uint32_t> gids, flags, want, wantFlags;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) {
            gids.push_back(ground->tileGIDAt(col, row));
            flags.push_back(ground->tileFlagsAt(col, row));
            // A cell holds the tile number in its low bits and the flips in its top bits. The
            // value 2 | H must come back as gid 2 with flag H.
            want.push_back(kGround[size_t(row * 4 + col)] & kTMXGidMask);
            wantFlags.push_back(kGround[size_t(row * 4 + col)] & kTMXFlagsMask);
        }
    EXPECT_EQ(gids, want);
    EXPECT_EQ(flags, wantFlags);
    EXPECT_EQ(map->layerNamed("Towers")->tileGIDAt(3, 2), 3u);

    // Images resolve against the folder of the file naming them (map or .tsx), folded.
    ASSERT_EQ(map->getTilesets().size(), 2u);
    // Gids run on from one tileset to the next: 1 to 6 are the plain sheet's six tiles, and the
    // framed sheet starts at 7.
    EXPECT_EQ(map->getTilesets()[1].info.firstGid, 7u);
    EXPECT_EQ(map->getTilesets()[1].info.spacing, 2);
    EXPECT_EQ(map->getTilesets()[1].info.margin, 1);
    // Compares the whole list, so order matters and loading an image twice would fail.
    EXPECT_EQ(loaded_, (std::vector<std::string>{"tilemap/cells.png", "tilemap/img/framed.png"}));
}

INSTANTIATE_TEST_SUITE_P(Files, TileMapEncoding,
                         ::testing::Values("map_csv.tmx", "map_base64.tmx", "map_zlib.tmx", "map_gzip.tmx",
                                           "map_xml.tmx", "map_tsx.tmx"));

TEST_F(TileMap, ObjectsReportBottomLeftPositionsAndTextProperties) {
    RefPtr<TMXTiledMap> map = load("map_csv.tmx");
    ASSERT_TRUE(map);
    const TMXObjectGroup* points = map->objectGroupNamed("Points");
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->properties.at("kind"), "roads");
    std::string names;
    for (auto& o : points->objects)
        names += o.name + ";";
    EXPECT_EQ(names, "start;zone;tree;point;");

    // Map height 96: a point keeps its y flipped, a rectangle reports its bottom edge, a tile
    // object's y is already its bottom edge.
    using Dict = TMXProperties;
    // Numbers become text, with whole ones printed without decimals, and the object's own
    // properties join the built-in keys. An empty type is still present.
    EXPECT_EQ(points->objects[0].asDictionary(), (Dict{{"name", "start"},
                                                       {"type", ""},
                                                       {"x", "80"},
                                                       {"y", "48"},
                                                       {"width", "0"},
                                                       {"height", "0"},
                                                       {"group", "1"},
                                                       {"air", "1"}}));
    EXPECT_EQ(points->objects[1].type, "area");
    // The top edge lies 16 below the map's top and the rectangle is 32 high, so its bottom edge is
    // at 48.
    EXPECT_FLOAT_EQ(points->objects[1].y, 96 - 16 - 32);
    EXPECT_FLOAT_EQ(points->objects[2].y, 0);
    EXPECT_EQ(points->objects[2].gid, 2u);
    Dict point = points->objects[3].asDictionary();
    EXPECT_EQ(point["x"], "40.5");
    EXPECT_EQ(point["y"], "76");
    EXPECT_EQ(point["1"], "2");
    EXPECT_EQ(point["2"], "1");
    EXPECT_EQ(point["note"], "two\nlines");
    // Compares addresses: the lookup must return the group's own object and not a copy.
    EXPECT_EQ(points->objectNamed("zone"), &points->objects[1]);
    EXPECT_EQ(map->objectGroupNamed("Roads"), nullptr);
}

TEST_F(TileMap, PropertiesVisibilityAndMissingNames) {
    RefPtr<TMXTiledMap> map = load("map_zlib.tmx");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getProperty("author"), "tests");
    EXPECT_EQ(map->getProperty("scale"), "1.5");
    EXPECT_EQ(map->getProperty("absent"), "");
    TMXLayer* towers = map->layerNamed("Towers");
    ASSERT_NE(towers, nullptr);
    EXPECT_EQ(towers->getProperty("grid"), "yes");
    // A hidden layer is still loaded and can be found by name; hiding affects drawing.
    EXPECT_FALSE(towers->isVisible());
    EXPECT_EQ(towers->getOpacity(), 128);
    EXPECT_TRUE(map->layerNamed("Ground")->isVisible());
    EXPECT_EQ(map->layerNamed("Enemies"), nullptr);
    EXPECT_EQ(map->layerNamed(""), nullptr);
    // Layers are children in file order.
    ASSERT_EQ(map->getChildrenCount(), 2u);
    EXPECT_EQ(map->getChildren()[0], map->layerNamed("Ground"));
}

TEST_F(TileMap, EditingCellsAndBothOrigins) {
    RefPtr<TMXTiledMap> map = load("map_csv.tmx");
    ASSERT_TRUE(map);
    TMXLayer* g = map->layerNamed("Ground");
    // Row 2 counted from the bottom is row 0 from the top, as the map has three rows: 3 - 1 - 2 =
    // 0.
    EXPECT_EQ(g->tileGIDAtBottomLeft(0, 2), g->tileGIDAt(0, 0));
    EXPECT_EQ(g->tileGIDAtBottomLeft(3, 0), 1u); // bottom-right cell, flags masked
    // Gives the cell's bottom-left corner. The top row has two rows of 32 below it, hence y 64.
    EXPECT_EQ(g->positionAt(1, 0), Vec2(32, 64));
    EXPECT_EQ(g->positionAt(3, 2), Vec2(96, 0));
    g->setTileGID(5, 2, 0, H);
    EXPECT_EQ(g->tileGIDAt(2, 0), 5u);
    EXPECT_EQ(g->tileFlagsAt(2, 0), H);
    g->removeTileAt(0, 0);
    EXPECT_EQ(g->tileGIDAt(0, 0), 0u);
    // Outside the layer: nothing read, nothing written.
    g->setTileGID(9, 4, 0);
    g->setTileGID(9, 0, -1);
    // Column 4 is one past the end. Counting cells in one run, it would land on the first cell of
    // the next row, which holds gid 2, so a 0 shows that column and row are checked separately.
    EXPECT_EQ(g->tileGIDAt(4, 0), 0u);
    EXPECT_EQ(g->tileGIDAt(-1, 0), 0u);
    EXPECT_EQ(g->tileGIDAt(0, 3), 0u);
}

// Returns the texture point at one corner of a quad, with corners numbered BL, BR, TR, TL. A quad
// has six vertices in two triangles, and the top-left one appears just once, as the last, hence
// index 5.
Vec2 uvAt(const RecordedDraw& d, size_t quad, int corner) {
    // Quads are (BL, BR, TR), (BL, TR, TL).
    static const int idx[4] = {0, 1, 2, 5};
    return d.vertices[quad * 6 + size_t(idx[corner])].uv;
}

// Thirds and fractions of 68 have no exact float form, so texture points are compared with a small
// tolerance.
void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
}

TEST_F(TileMap, LayerDrawsOneQuadPerTilePerTilesetTexture) {
    RefPtr<TMXTiledMap> map = load("map_csv.tmx");
    ASSERT_TRUE(map);
    // The offset shows up in all positions below: cell (0,0) sits at (0, 64) in the map and is
    // drawn at (10, 84).
    map->setPosition(10, 20);
    RecordingRenderer r;
    map->visit(r); // Towers is hidden
    ASSERT_EQ(r.draws.size(), 2u);
    const RecordedDraw& cells = r.draws[0];
    const RecordedDraw& framed = r.draws[1];
    EXPECT_EQ(cells.tex, map->getTilesets()[0].texture->handle());
    EXPECT_EQ(framed.tex, map->getTilesets()[1].texture->handle());
    // Of the twelve cells three are empty, seven use gids 1 to 3 and two use 7 and 10. Empty cells
    // add no vertices.
    EXPECT_EQ(cells.vertices.size(), 7u * 6);
    EXPECT_EQ(framed.vertices.size(), 2u * 6);
    EXPECT_EQ(cells.blend, BlendMode::Normal);

    // Cell (0,0), gid 1: top-left cell of the map, first tile of a 3×2 sheet.
    EXPECT_EQ(cells.vertices[0].pos, Vec2(10, 84));
    EXPECT_EQ(cells.vertices[2].pos, Vec2(42, 116));
    // Texture v grows downwards, so the bottom of a tile in the upper row of the sheet is at 0.5
    // and its top at 0.
    expectNear(uvAt(cells, 0, 0), Vec2(0, 0.5f));
    expectNear(uvAt(cells, 0, 2), Vec2(1.f / 3, 0));
    // Gid 10 at (1,2): last tile of the framed sheet, past the margin and one spacing.
    EXPECT_EQ(framed.vertices[6].pos, Vec2(42, 20));
    // Gid 10 is 10 - 7 = 3 in its sheet, so column 1, row 1. It starts at 1 + 32 + 2 = 35 and ends
    // at 67 on both axes, out of 68.
    expectNear(uvAt(framed, 1, 3), Vec2(35.f / 68, 35.f / 68));
    expectNear(uvAt(framed, 1, 1), Vec2(67.f / 68, 67.f / 68));
    EXPECT_EQ(cells.vertices[0].color, Color4B(255, 255, 255, 255));

    // Shown, the half-transparent Towers layer draws its twelve tiles.
    map->layerNamed("Towers")->setVisible(true);
    // The recorder keeps adding draws, so the first pass is dropped before counting again. The
    // references cells and framed must not be used after this.
    r.draws.clear();
    map->visit(r);
    ASSERT_EQ(r.draws.size(), 3u);
    EXPECT_EQ(r.draws[2].vertices.size(), 12u * 6);
    EXPECT_EQ(r.draws[2].vertices[0].color.a, 128);
}

TEST_F(TileMap, FlipFlagsTurnTheTileImage) {
    RefPtr<TMXTiledMap> map = load("map_csv.tmx");
    ASSERT_TRUE(map);
    TMXLayer* g = map->layerNamed("Ground");
    // Empties the layer, so that the single tile placed below is the whole draw.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            g->removeTileAt(col, row);
    // Tile 1 covers u 0..1/3, v 0..1/2. Corner order: BL, BR, TR, TL on screen.
    struct Case {
        uint32_t flags;
        Vec2 bl, tr; // texture point shown at the screen's bottom-left and top-right corner
    } cases[] = {
        {0, {0, 0.5f}, {1.f / 3, 0}},
        {H, {1.f / 3, 0.5f}, {0, 0}},
        {V, {0, 0}, {1.f / 3, 0.5f}},
        {H | V, {1.f / 3, 0}, {0, 0.5f}},
        // The editor's 90° clockwise turn: the image's top-left lands top-right.
        {D | H, {1.f / 3, 0.5f}, {0, 0}},
        {D, {1.f / 3, 0}, {0, 0.5f}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.flags);
        g->setTileGID(1, 0, 0, c.flags);
        RecordingRenderer r;
        g->visit(r);
        ASSERT_EQ(r.draws.size(), 1u);
        expectNear(uvAt(r.draws[0], 0, 0), c.bl);
        expectNear(uvAt(r.draws[0], 0, 2), c.tr);
    }
    // Turned clockwise, the image's top-left is at the top-right and its top-right bottom-right.
    g->setTileGID(1, 0, 0, D | H);
    RecordingRenderer r;
    g->visit(r);
    expectNear(uvAt(r.draws[0], 0, 1), Vec2(1.f / 3, 0));
}

TEST_F(TileMap, MissingTexturesDrawNothing) {
    // Must be set before loading, as textures are requested while the map is being created.
    noTextures_ = true;
    CapturedLog log;
    RefPtr<TMXTiledMap> map = load("map_csv.tmx");
    // A missing image is logged by name but does not fail the map; its cells just have nothing to
    // draw with.
    ASSERT_TRUE(map);
    EXPECT_TRUE(log.contains("cells.png"));
    RecordingRenderer r;
    map->visit(r);
    EXPECT_TRUE(r.draws.empty());
}

// Wraps a body in a map element. The attributes are passed in as text so that a case can spoil one
// of them.
std::string mapXml(const std::string& mapAttrs, const std::string& body) {
    return "<map orientation=\"orthogonal\" " + mapAttrs + ">" + body + "</map>";
}
// Two by two tiles, so a layer in these maps needs exactly four values.
const std::string kSize = "width=\"2\" height=\"2\" tilewidth=\"8\" tileheight=\"8\"";
std::string csvLayer(const std::string& data) {
    return "<layer name=\"L\" width=\"2\" height=\"2\"><data encoding=\"csv\">" + data + "</data></layer>";
}

TEST_F(TileMap, MalformedMapsFailWithALogLine) {
    struct Case {
        const char* what;
        std::string xml;
    } cases[] = {
        {"not xml", "<map width=\"2\""},
        {"no map", "<tileset/>"},
        {"csv short", mapXml(kSize, csvLayer("1,2,3"))},
        {"csv long", mapXml(kSize, csvLayer("1,2,3,4,5"))},
        {"csv junk", mapXml(kSize, csvLayer("1,2,x,4"))},
        {"csv empty field", mapXml(kSize, csvLayer("1,,3,4"))},
        {"csv past 32 bits", mapXml(kSize, csvLayer("1,2,3,4294967296"))},
        {"xml tiles short", mapXml(kSize, "<layer name=\"L\"><data><tile gid=\"1\"/></data></layer>")},
        {"base64 junk", mapXml(kSize, "<layer name=\"L\"><data encoding=\"base64\">AAAA*AAA</data></layer>")},
        {"zstd",
         mapXml(kSize,
                "<layer name=\"L\"><data encoding=\"base64\" compression=\"zstd\">AAAA</data></layer>")},
        {"unknown encoding", mapXml(kSize, "<layer name=\"L\"><data encoding=\"hex\">00</data></layer>")},
        {"no data", mapXml(kSize, "<layer name=\"L\"/>")},
        {"wide map", mapXml("width=\"4097\" height=\"2\" tilewidth=\"8\" tileheight=\"8\"", "")},
        {"huge layer", mapXml(kSize, "<layer name=\"L\" width=\"100000\" height=\"100000\"><data/></layer>")},
        {"zero tiles", mapXml("width=\"2\" height=\"2\" tilewidth=\"0\" tileheight=\"8\"", "")},
        {"isometric", "<map orientation=\"isometric\" " + kSize + "/>"},
        {"infinite", "<map infinite=\"1\" " + kSize + "/>"},
        {"firstgid 0", mapXml(kSize, "<tileset firstgid=\"0\" tilewidth=\"8\" tileheight=\"8\"/>")},
        {"missing tsx", mapXml(kSize, "<tileset firstgid=\"1\" source=\"nowhere.tsx\"/>")},
        {"negative spacing",
         mapXml(kSize, "<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\" spacing=\"-3\"/>")},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture per case, so a line logged by an earlier one cannot satisfy the check.
        CapturedLog log;
        EXPECT_EQ(TMXTiledMap::createWithXML(c.xml, "tilemap/inline.tmx"), nullptr);
        EXPECT_TRUE(log.contains("tmx:"));
    }
    // The well-formed neighbour of those cases loads.
    EXPECT_NE(TMXTiledMap::createWithXML(mapXml(kSize, csvLayer(" 1, 2,\n3 ,4 ")), "m.tmx"), nullptr);
}

TEST_F(TileMap, CompressedDataMustHoldExactlyTheCells) {
    // Twelve cells of four bytes make 48 bytes. Data that unpacks to less, to more or not at all
    // fails with the same message.
    for (const char* f : {"bad_zlib_truncated.tmx", "bad_zlib_oversized.tmx", "bad_zlib_corrupt.tmx",
                          "bad_gzip_short.tmx", "bad_base64_short.tmx"}) {
        SCOPED_TRACE(f);
        CapturedLog log;
        EXPECT_FALSE(load(f));
        EXPECT_TRUE(log.contains("does not hold 12 cells"));
    }
    EXPECT_FALSE(load("absent.tmx"));
}

// Folds "." and ".." as text alone, so no fixture or real files are needed. In "a/map.tmx" with
// "../../t.png" the first ".." removes "a" and the second has nothing left to remove, so it stays.
// A name that begins with a slash ignores the folder of the naming file.
TEST(TileMapPaths, ResolveAgainstTheNamingFile) {
    struct Case {
        const char* from;
        const char* name;
        const char* want;
    } cases[] = {
        {"TileMaps/level1.tmx", "cells.png", "TileMaps/cells.png"},
        {"level1.tmx", "cells.png", "cells.png"},
        {"a/b/map.tmx", "../img/./t.png", "a/img/t.png"},
        {"a/map.tmx", "../../t.png", "../t.png"},
        {"/abs/dir/map.tmx", "../t.png", "/abs/t.png"},
        {"a/map.tmx", "/elsewhere/t.png", "/elsewhere/t.png"},
    };
    for (auto& c : cases)
        EXPECT_EQ(tmxResolvePath(c.from, c.name), c.want) << c.from << " + " << c.name;
}

} // namespace
