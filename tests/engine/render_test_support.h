#pragma once
// Shared pieces of the render tests: a renderer that records, images written on the fly, and a
// fixture that gives every test empty caches and its own image folder.
#include <gtest/gtest.h>
#include "backend/Backend.h"
#include "backend/Renderer.h"
#include "support/RecordingRenderer.h"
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

using DrawCall = ::RecordedDraw;
using RecordingRenderer = ::RecordingRenderer;
using RecordingBackend = ::RecordingBackend;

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

inline eng::Color4B solid(int, int) {
    return eng::Color4B(255, 255, 255, 255);
}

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
