#pragma once
// Loaded textures by file, so each image is decoded once.
#include "core/Ref.h"
#include "render/Texture2D.h"
#include <string>

namespace eng {

class TextureCache {
public:
    static TextureCache& instance();

    // The texture of an image file (looked up through the search paths), loaded on first use
    // in the default format. Null when the file is missing or does not decode. The cache keeps
    // the texture; retain it to keep it past removeUnusedTextures.
    Texture2D* addImage(const std::string& path);
    // The same in an explicit format (for images with or without alpha). A texture already in
    // the cache is returned as it is, whatever format it has.
    Texture2D* addImage(const std::string& path, PixelFormat format);
    // Puts a texture made elsewhere under a key (replacing what the key held).
    void addTexture(Texture2D* tex, const std::string& key);
    // The cached texture of a file or key, or null; never loads.
    Texture2D* textureForKey(const std::string& key) const;

    void removeTexture(Texture2D* tex);
    void removeTextureForKey(const std::string& key);
    // Drops the textures nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    // Re-creates every cached texture in the current renderer (after a context loss).
    void reloadAllTextures();
    size_t size() const { return textures_.size(); }

private:
    TextureCache() = default;
    Texture2D* load(const std::string& path, PixelFormat format, bool forced);
    std::string keyFor(const std::string& path) const;
    RefDict<Texture2D> textures_;
};

} // namespace eng
