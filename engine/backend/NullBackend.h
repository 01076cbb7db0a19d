/*
 * Stands in for a platform where there is no screen or input: pollEvents delivers nothing and lets
 * the run go on, and draws only reach the counters kept by the base Renderer.
 */
#pragma once
// No window: a clock that moves only when asked, a renderer that counts draws.
#include "backend/Backend.h"
#include "backend/Renderer.h"
#include <vector>

namespace eng {

class NullRenderer : public Renderer {
public:
    void drawTriangles(const TextureHandle*, const Vertex*, size_t count, BlendMode) override {
        // The parameter hides the inherited method of the same name, so this-> is needed; 6
        // vertices add one draw call and two triangles.
        this->count(count);
    }
    void pushClip(const Rect& r) override { clips_.push_back(r); }
    void popClip() override {
        // A pop without a matching push is ignored, since pop_back on an empty vector is
        // undefined.
        if (!clips_.empty()) clips_.pop_back();
    }
    // Not null, but the same address for every texture and owned by this object, so destroyTexture
    // has nothing to free.
    void* createTexture(int, int, const uint8_t*) override { return &liveTextures_; }
    void destroyTexture(void*) override {}
    size_t clipDepth() const { return clips_.size(); }

private:
    std::vector<Rect> clips_;
    int liveTextures_ = 0;
};

class NullBackend : public Backend {
public:
    explicit NullBackend(Size frame = Size(1024, 768)) : frame_(frame) {}
    const char* name() const override { return "null"; }
    double now() override { return clock_; }
    void sleepUntil(double t) override {
        if (t > clock_) clock_ = t;
    }
    bool pollEvents(Director&) override { return true; }
    Size frameSize() const override { return frame_; }
    void setFrameSize(Size s) { frame_ = s; }
    Renderer& renderer() override { return renderer_; }
    NullRenderer& nullRenderer() { return renderer_; }
    void advance(double dt) { clock_ += dt; }

private:
    Size frame_;
    double clock_ = 0;
    NullRenderer renderer_;
};

} // namespace eng
