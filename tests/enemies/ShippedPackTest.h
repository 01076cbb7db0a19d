#pragma once
// The content pack as the game ships it, read afresh: its search path alone, and every cache
// of documents, atlases and textures emptied on the way out. A fixture names the definition
// store it reads (cleared before and after).
#include "EnemyTest.h"
#include "data/AtlasMng.h"
#include "data/XmlDB.h"
#include "files/FileUtils.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"
#include <string>
#include <vector>

class ShippedPackTest : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        saved_ = eng::FileUtils::instance().getSearchPaths();
        eng::FileUtils::instance().setSearchPaths({std::string(BH_ASSETS_DIR) + "/"});
        XmlDB::getInstance()->clear();
        clearDefinitions();
    }
    void TearDown() override {
        eng::ReleasePool::instance().drain();
        clearDefinitions();
        XmlDB::getInstance()->clear();
        AtlasMng::getInstance().clearCache();
        eng::SpriteFrameCache::instance().removeSpriteFrames();
        eng::TextureCache::instance().removeAllTextures();
        eng::FileUtils::instance().setSearchPaths(saved_);
        EnemyTest::TearDown();
    }
    virtual void clearDefinitions() {}

private:
    std::vector<std::string> saved_;
};
