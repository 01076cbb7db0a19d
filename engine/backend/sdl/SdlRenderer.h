#pragma once
// The engine's renderer on an SDL_Renderer (window or memory surface).
//
// Blending is straight alpha: textures arrive straight from the loader and stay so, and a
// vertex colour multiplies the texel (tint in rgb, opacity in a) before blending.
//   Normal   dst = src.rgb * src.a + dst * (1 - src.a)
//   Additive dst = src.rgb * src.a + dst
//   Multiply dst = src.rgb * dst + dst * (1 - src.a)
//   None     dst = src
// SDL does no texture wrapping, so triangles of a repeating texture whose uv run past [0,1]
// are cut along the integer uv lines on the CPU and each piece is drawn with its uv shifted
// back into [0,1].
#include "backend/Renderer.h"
#include <SDL.h>
#include <unordered_set>
#include <vector>

namespace eng {

class SdlRenderer : public Renderer {
public:
    // The renderer is not owned; it must outlive this object.
    explicit SdlRenderer(SDL_Renderer* r);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Design points to pixels: designHeight points fill the output height, y up.
    void setView(int pixelsWide, int pixelsHigh, float designHeight);
    float scale() const { return scale_; }
    Vec2 toPixels(Vec2 world) const { return {world.x * scale_, float(pixelsHigh_) - world.y * scale_}; }
    // Clears to the colour and drops any clip left over from the last frame.
    void beginFrame(Color4B clear = Color4B(0, 0, 0, 255));

    void drawTriangles(const TextureHandle* tex, const Vertex* v, size_t count, BlendMode blend) override;
    void pushClip(const Rect& world) override;
    void popClip() override;
    void* createTexture(int w, int h, const uint8_t* rgba) override;
    void destroyTexture(void* native) override;

    size_t liveTextures() const { return textures_.size(); }
    size_t clipDepth() const { return clips_.size(); }
    SDL_Renderer* sdl() const { return r_; }
    bool isSoftware() const { return software_; }

    // Largest side accepted for a texture.
    static constexpr int kMaxTextureSide = 8192;

private:
    void applyClip();
    void submit(SDL_Texture* t, std::vector<SDL_Vertex>& verts);
    void tileTriangle(const Vertex* tri);

    SDL_Renderer* r_;
    int pixelsWide_ = 0, pixelsHigh_ = 0;
    float scale_ = 1;
    struct Clip {
        SDL_Rect rect;
        bool empty;
    };
    std::vector<Clip> clips_;
    std::unordered_set<SDL_Texture*> textures_;
    std::vector<SDL_Vertex> scratch_;
    bool fullyClipped_ = false;
    bool software_ = false;
};

} // namespace eng
