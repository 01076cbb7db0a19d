#pragma once
// Small tile maps drawn as rows of characters (see TileRows.h), for field and traveler tests.
// Tileset images are never loaded.
#include "TileRows.h"
#include "battle/Field.h"
#include "files/FileUtils.h"
#include "scene/Director.h"
#include "tilemap/TMXTiledMap.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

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
