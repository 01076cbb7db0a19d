#pragma once
// Small tile maps drawn as rows of characters, for field and traveler tests.
//   '.'  no Enemies tile, Towers 3   (grass where towers may stand)
//   ' '  no tile in either layer
//   '#'  Enemies 1                   (rock: not walkable)
//   'r'  Enemies 2                   (road)
//   'R'  Enemies 2, Towers 3         (road cell that also takes towers)
// Row 0 of the text is the top row of the map. Tileset images are never loaded.
#include "battle/Field.h"
#include "files/FileUtils.h"
#include "scene/Director.h"
#include "tilemap/TMXTiledMap.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

inline std::string tmxFromRows(const std::vector<std::string>& rows, int tile = 32) {
    int w = rows.empty() ? 0 : int(rows[0].size()), h = int(rows.size());
    std::string enemies, towers;
    for (const std::string& r : rows)
        for (char c : r) {
            if (!enemies.empty()) {
                enemies += ',';
                towers += ',';
            }
            enemies += c == '#' ? "1" : (c == 'r' || c == 'R') ? "2" : "0";
            towers += c == '.' || c == 'R' ? "3" : "0";
        }
    std::string head = "<map version=\"1.10\" orientation=\"orthogonal\" width=\"" + std::to_string(w) +
                       "\" height=\"" + std::to_string(h) + "\" tilewidth=\"" + std::to_string(tile) +
                       "\" tileheight=\"" + std::to_string(tile) + "\">";
    std::string set = "<tileset firstgid=\"1\" name=\"cells\" tilewidth=\"" + std::to_string(tile) +
                      "\" tileheight=\"" + std::to_string(tile) +
                      "\" tilecount=\"3\" columns=\"3\">"
                      "<image source=\"cells.png\" width=\"" +
                      std::to_string(3 * tile) + "\" height=\"" + std::to_string(tile) + "\"/></tileset>";
    auto layer = [&](const char* name, const std::string& csv) {
        return std::string("<layer name=\"") + name + "\" width=\"" + std::to_string(w) + "\" height=\"" +
               std::to_string(h) + "\"><data encoding=\"csv\">" + csv + "</data></layer>";
    };
    return head + set + layer("Enemies", enemies) + layer("Towers", towers) + "</map>";
}

// Resets the director and the field, and keeps tileset images from loading.
// The package's sample map (content/TileMaps/sample.tmx), read from the built package.
inline eng::TMXTiledMap* loadSampleMap() {
    auto saved = eng::FileUtils::instance().getSearchPaths();
    eng::FileUtils::instance().setSearchPaths({BH_ASSETS_DIR "/"});
    eng::TMXTiledMap* map = eng::TMXTiledMap::create("TileMaps/sample.tmx");
    eng::FileUtils::instance().setSearchPaths(saved);
    return map;
}

class FieldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::reset();
        eng::Director::instance();
        eng::TMXTiledMap::setTextureLoader([](const std::string&) -> eng::Texture2D* { return nullptr; });
        Field::getInstance().clear();
    }
    void TearDown() override {
        Field::getInstance().clear();
        eng::TMXTiledMap::setTextureLoader({});
        eng::Director::reset();
    }
    // Loads the rows into the field; fails the test when the map does not parse.
    void useRows(const std::vector<std::string>& rows) {
        eng::TMXTiledMap* map = eng::TMXTiledMap::createWithXML(tmxFromRows(rows), "test.tmx");
        ASSERT_NE(map, nullptr);
        Field::getInstance().setMap(map);
        ASSERT_EQ(Field::getInstance().getWidth(), int(rows[0].size()));
    }
    Field& field = Field::getInstance();
    // Cell (col, row) as an index.
    int at(int col, int row) const { return row * field.getWidth() + col; }
};
