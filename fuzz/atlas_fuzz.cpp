// Atlas frame lists: any description adds frames (or none) whose rectangles draw safely.
#include "FuzzSupport.h"
#include "backend/NullBackend.h"
#include "render/Sprite.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"
#include "scene/Director.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static eng::RefPtr<eng::Texture2D> texture = [] {
        fuzz::quietLog();
        eng::FileUtils::instance().setSearchPaths({fuzz::folder()});
        static eng::NullBackend backend(eng::Size(480, 320));
        eng::Director::instance().setBackend(&backend);
        static const uint8_t px[16 * 16 * 4] = {};
        return eng::RefPtr<eng::Texture2D>(
            eng::Texture2D::createWithRGBA(px, 16, 16, eng::PixelFormat::RGBA8888));
    }();
    fuzz::writeInput("atlas.plist", data, size, false);
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::instance();
    // Its own texture, and the one the description names (mostly missing).
    cache.addSpriteFramesWithFile("atlas.plist", texture.get());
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
