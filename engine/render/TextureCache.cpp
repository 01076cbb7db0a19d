/*
 * Maps resolved file paths to shared textures. Both addImage overloads go through load, which
 * answers from the map when it can, and otherwise reads the file, decodes it and stores the
 * result. Other lookups and removals by key fall back on the same path resolution, so a short name
 * and its full path reach one entry.
 */
#include "render/TextureCache.h"
#include "core/Log.h"
#include "files/FileUtils.h"
#include <vector>

namespace eng {

TextureCache& TextureCache::instance() {
    // Never destroyed: textures must not be torn down after the backend at exit.
    static TextureCache* c = new TextureCache();
    return *c;
}

std::string TextureCache::keyFor(const std::string& path) const {
    return FileUtils::instance().fullPathForFilename(path);
}

Texture2D* TextureCache::addImage(const std::string& path) {
    return load(path, Texture2D::defaultAlphaPixelFormat(), false);
}

Texture2D* TextureCache::addImage(const std::string& path, PixelFormat format) {
    return load(path, format, true);
}

Texture2D* TextureCache::load(const std::string& path, PixelFormat format, bool forced) {
    if (path.empty()) return nullptr;
    std::string key = keyFor(path);
    if (Texture2D* t = textures_.get(key)) return t;
    // A missing or undecodable file leaves no entry, so a later call tries the file again.
    auto data = FileUtils::instance().getFileData(path);
    if (!data) return nullptr;
    Texture2D* t = Texture2D::createWithImageData(data->data(), data->size(), format, forced, key);
    if (!t) {
        log("texture: cannot decode '%s'", path.c_str());
        return nullptr;
    }
    textures_.set(key, t);
    return t;
}

void TextureCache::addTexture(Texture2D* tex, const std::string& key) {
    if (tex && !key.empty()) textures_.set(keyFor(key), tex);
}

Texture2D* TextureCache::textureForKey(const std::string& key) const {
    if (Texture2D* t = textures_.get(key)) return t;
    return textures_.get(keyFor(key));
}

void TextureCache::removeTexture(Texture2D* tex) {
    if (!tex) return;
    for (auto& kv : textures_)
        if (kv.second == tex) {
            // The key is copied because kv.first lives in the entry being removed. The loop is
            // left at once, since its iterator is no longer valid.
            std::string key = kv.first;
            textures_.remove(key);
            return;
        }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (!textures_.remove(key)) textures_.remove(keyFor(key));
}

void TextureCache::removeUnusedTextures() {
    // Keys are gathered first, as removing entries inside the loop would break its iterator. A
    // count of 1 is the cache's own reference.
    std::vector<std::string> unused;
    for (auto& kv : textures_)
        if (kv.second->refCount() == 1) unused.push_back(kv.first);
    for (auto& k : unused)
        textures_.remove(k);
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

void TextureCache::reloadAllTextures() {
    for (auto& kv : textures_)
        kv.second->reload();
}

} // namespace eng
