#pragma once
// Shared pieces of the render tests: a renderer that records, images written on the fly, and a
// fixture that gives every test empty caches and its own image folder.
#include <gtest/gtest.h>
#include "backend/Backend.h"
#include "backend/Renderer.h"
#include "files/FileUtils.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture2D.h"
#include "render/TextureCache.h"
#include "scene/Director.h"
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace rt {

struct DrawCall {
    const eng::TextureHandle* tex;
    std::vector<eng::Vertex> v;
    eng::BlendMode blend;
};

class RecordingRenderer : public eng::Renderer {
public:
    struct Made {
        int w, h;
        std::vector<uint8_t> rgba;
    };
    void drawTriangles(const eng::TextureHandle* tex, const eng::Vertex* v, size_t n,
                       eng::BlendMode b) override {
        count(n);
        calls.push_back({tex, std::vector<eng::Vertex>(v, v + n), b});
    }
    void pushClip(const eng::Rect&) override {}
    void popClip() override {}
    void* createTexture(int w, int h, const uint8_t* rgba) override {
        made.push_back({w, h, std::vector<uint8_t>(rgba, rgba + size_t(w) * size_t(h) * 4)});
        return reinterpret_cast<void*>(made.size()); // 1-based id
    }
    void destroyTexture(void* native) override { destroyed.push_back(reinterpret_cast<size_t>(native)); }
    void setTextureRepeat(void* native, bool on) override {
        repeatCalls.push_back({reinterpret_cast<size_t>(native), on});
    }
    std::vector<DrawCall> calls;
    std::vector<Made> made;
    std::vector<size_t> destroyed;
    std::vector<std::pair<size_t, bool>> repeatCalls;
};

class RecordingBackend : public eng::Backend {
public:
    const char* name() const override { return "recording"; }
    double now() override { return 0; }
    void sleepUntil(double) override {}
    bool pollEvents(eng::Director&) override { return true; }
    eng::Size frameSize() const override { return eng::Size(1024, 768); }
    eng::Renderer& renderer() override { return r; }
    RecordingRenderer r;
};

using PixelFn = std::function<eng::Color4B(int x, int y)>;
// Encodes a PNG (4 channels, or 3 when opaque is set).
std::vector<uint8_t> encodePng(int w, int h, const PixelFn& px, bool opaque = false);
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Empty caches, the director reset, a recording backend, and search paths: a fresh folder for
// images written by the test, then the fixture folder of `topic`.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes a PNG into the test's folder; returns its name (relative, found by search path).
    std::string png(const std::string& name, int w, int h, const PixelFn& px, bool opaque = false);
    virtual const char* topic() const { return "render"; }

    RecordingBackend backend;
    std::string dir;
    std::vector<std::string> savedPaths;
};

inline eng::Color4B solid(int, int) { return eng::Color4B(255, 255, 255, 255); }

} // namespace rt

namespace rt {

// The texel under a uv (wrapping, as a repeating texture does).
inline eng::Color4B sample(const eng::Texture2D* t, eng::Vec2 uv) {
    int w = t->getPixelsWide(), h = t->getPixelsHigh();
    int x = int(std::floor(uv.x * float(w))) % w, y = int(std::floor(uv.y * float(h))) % h;
    if (x < 0) x += w;
    if (y < 0) y += h;
    const uint8_t* p = t->pixels().data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
    return eng::Color4B(p[0], p[1], p[2], p[3]);
}

// The texel just inside corner i of a quad (bottom-left, bottom-right, top-left, top-right).
inline eng::Color4B cornerTexel(const eng::Texture2D* t, const eng::Vertex q[4], int i) {
    eng::Vec2 c = (q[0].uv + q[1].uv + q[2].uv + q[3].uv) * 0.25f;
    return sample(t, q[i].uv + (c - q[i].uv) * 0.05f);
}

inline std::string str(eng::Color4B c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a);
}

} // namespace rt
