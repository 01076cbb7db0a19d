#pragma once
// What nodes draw through. Backends implement it; the null backend only counts.
#include "core/Types.h"
#include <cstddef>
#include <cstdint>

namespace eng {

struct Vertex {
    Vec2 pos;      // world (design-point) coordinates
    Color4B color; // multiplies the texture
    Vec2 uv;       // texture coordinates in [0,1] (may run past 1 on repeating textures)
};

enum class BlendMode { Normal, Additive, Multiply, None };

// A texture as the backend holds it.
struct TextureHandle {
    void* native = nullptr;
    int width = 0, height = 0;
    bool repeat = false;
};

class Renderer {
public:
    Renderer() : serial_(++serialCounter()) {}
    virtual ~Renderer() = default;
    // Tells renderers apart even when a new one is made where an old one was freed, so a
    // texture never hands its handle to a renderer that did not make it.
    uint64_t serial() const { return serial_; }
    // count vertices, three per triangle; tex may be null for plain colour.
    virtual void drawTriangles(const TextureHandle* tex, const Vertex* v, size_t count, BlendMode blend) = 0;
    // Clip rectangles in world coordinates; they nest (intersect).
    virtual void pushClip(const Rect& world) = 0;
    virtual void popClip() = 0;
    // Backend textures from RGBA8888 pixels (rows top to bottom).
    virtual void* createTexture(int w, int h, const uint8_t* rgba) = 0;
    virtual void destroyTexture(void* native) = 0;
    virtual void setTextureRepeat(void* native, bool repeat) {
        (void)native;
        (void)repeat;
    }

    size_t drawCalls() const { return drawCalls_; }
    size_t trianglesDrawn() const { return triangles_; }
    void resetStats() { drawCalls_ = triangles_ = 0; }

protected:
    void count(size_t vertices) {
        ++drawCalls_;
        triangles_ += vertices / 3;
    }
    size_t drawCalls_ = 0, triangles_ = 0;

private:
    static uint64_t& serialCounter() {
        static uint64_t n = 0;
        return n;
    }
    uint64_t serial_;
};

} // namespace eng
