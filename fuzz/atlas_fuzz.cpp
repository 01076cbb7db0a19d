// Atlas frame lists: any description adds frames (or none) whose rectangles draw safely.
#include "FuzzSupport.h"
#include "render/Sprite.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Texture2D* texture = fuzz::atlasTexture(16);
    fuzz::writeInput("atlas.plist", data, size, false);
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::instance();
    // Its own texture, and the one the description names (mostly missing).
    cache.addSpriteFramesWithFile("atlas.plist", texture);
    cache.removeSpriteFramesFromFile("atlas.plist");
    cache.addSpriteFramesWithFile("atlas.plist");
    eng::NullRenderer r;
    for (const char* name : {"a.png", "frame", "btn_normal.png", ""})
        if (eng::SpriteFrame* f = cache.spriteFrameByName(name))
            if (eng::Sprite* s = eng::Sprite::createWithSpriteFrame(f)) s->visit(r);
    cache.removeSpriteFrames();
    eng::ReleasePool::instance().drain();
    eng::TextureCache::instance().removeUnusedTextures();
    return 0;
}
