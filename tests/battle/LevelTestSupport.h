#pragma once
// Caches a loaded level fills (documents, atlases, textures, field, roads), emptied between
// the tests that load levels.
#include "battle/Field.h"
#include "data/AtlasMng.h"
#include "data/XmlDB.h"
#include "paths/Road.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"

inline void resetLevelCaches() {
    XmlDB::getInstance()->clear();
    AtlasMng::getInstance().clearCache();
    eng::SpriteFrameCache::instance().removeSpriteFrames();
    eng::TextureCache::instance().removeAllTextures();
    Field::getInstance().clear();
    RoadMng::getInstance().clear();
}
