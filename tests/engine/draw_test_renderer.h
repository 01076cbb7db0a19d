/*
 * Takes the place of real graphics output: each drawTriangles() call becomes one RecordedDraw with
 * its own copy of the vertices, and draws and clip changes also go into one text log, which shows
 * their order. A depth back at 0 means as many pops as pushes. clearDraws() empties the draws
 * alone, so the log, textures and depth carry on. The backend's clock stands still at 0 and it
 * does not wait.
 */
#pragma once
// A renderer that keeps what it was asked to draw, and a backend around it, for the text, ui
// and draw tests.
#include "backend/Backend.h"
#include "backend/Renderer.h"
#include <cstdio>
#include <string>
#include <vector>

struct RecordedDraw {
    const void* texture = nullptr; // native handle, null for plain colour
    std::vector<eng::Vertex> vertices;
    eng::BlendMode blend = eng::BlendMode::Normal;
};

class RecordingRenderer : public eng::Renderer {
public:
    void drawTriangles(const eng::TextureHandle* tex, const eng::Vertex* v, size_t n,
                       eng::BlendMode b) override {
        count(n);
        log += "draw;";
        draws.push_back({tex ? tex->native : nullptr, std::vector<eng::Vertex>(v, v + n), b});
    }
    void pushClip(const eng::Rect& r) override {
        log += "push(" + num(r.origin.x) + "," + num(r.origin.y) + "," + num(r.size.width) + "," +
               num(r.size.height) + ");";
        ++depth;
        if (depth > maxDepth) maxDepth = depth;
    }
    void popClip() override {
        log += "pop;";
        --depth;
    }
    void* createTexture(int w, int h, const uint8_t*) override {
        textures.push_back({float(w), float(h)});
        // Addresses inside this object serve as handles, so there is nothing to free; they repeat
        // after 256 textures.
        return &markers[textures.size() % sizeof markers]; // distinct non-null handles
    }
    void destroyTexture(void* native) override { destroyed.push_back(native); }

    void clearDraws() { draws.clear(); }
    size_t vertexCount() const {
        size_t n = 0;
        for (auto& d : draws)
            n += d.vertices.size();
        return n;
    }

    std::vector<RecordedDraw> draws;
    std::vector<eng::Size> textures;
    std::vector<void*> destroyed;
    std::string log;
    int depth = 0, maxDepth = 0;

private:
    static std::string num(float f) {
        char b[32];
        // %g leaves out trailing zeros, so 10.0 is written as 10 and expected logs stay short.
        std::snprintf(b, sizeof b, "%g", double(f));
        return b;
    }
    char markers[256] = {};
};

class RecordingBackend : public eng::Backend {
public:
    const char* name() const override { return "recording"; }
    double now() override { return 0; }
    void sleepUntil(double) override {}
    bool pollEvents(eng::Director&) override { return true; }
    eng::Size frameSize() const override { return {1024, 768}; }
    eng::Renderer& renderer() override { return rec; }
    RecordingRenderer rec;
};
