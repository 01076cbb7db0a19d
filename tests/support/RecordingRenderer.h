/*
 * Stands in for the engine's renderer and keeps draws, clips and textures in public members for a
 * test to compare. Vertices and pixels are copied, so they stay valid after the caller's buffers
 * are gone. The log holds draws and clip changes as text, in call order, which the separate
 * vectors cannot show. The backend wraps one renderer, with a clock that stands still and a fixed
 * frame size.
 */
#pragma once
// A renderer that keeps everything it was asked to do, and a backend around it, for the
// tests that check what nodes draw and which textures they make.
#include "backend/Backend.h"
#include "backend/Renderer.h"
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

struct RecordedDraw {
    // Only the pointer is kept, so follow it only while the caller's handle lives; the native
    // value below was copied at the draw.
    const eng::TextureHandle* tex = nullptr; // as handed in; null for plain colour
    const void* texture = nullptr;           // its native handle
    std::vector<eng::Vertex> vertices;
    eng::BlendMode blend = eng::BlendMode::Normal;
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
        log += "draw;";
        draws.push_back({tex, tex ? tex->native : nullptr, std::vector<eng::Vertex>(v, v + n), b});
    }
    void pushClip(const eng::Rect& r) override {
        log += "push(" + num(r.origin.x) + "," + num(r.origin.y) + "," + num(r.size.width) + "," +
               num(r.size.height) + ");";
        // Balanced clips bring depth back to 0, while maxDepth keeps the deepest nesting reached.
        ++depth;
        if (depth > maxDepth) maxDepth = depth;
    }
    void popClip() override {
        log += "pop;";
        --depth;
    }
    // Handles are 1-based ids in the order textures were made: distinct and never null.
    void* createTexture(int w, int h, const uint8_t* rgba) override {
        // Four bytes per pixel, so a 2 by 3 texture copies 24. The casts make the product size_t
        // before it can overflow an int.
        made.push_back({w, h, std::vector<uint8_t>(rgba, rgba + size_t(w) * size_t(h) * 4)});
        textures.push_back({float(w), float(h)});
        // The size is taken after the push, so the first texture gets 1 and its pixels are in
        // made[0].
        return reinterpret_cast<void*>(made.size());
    }
    void destroyTexture(void* native) override { destroyed.push_back(native); }
    void setTextureRepeat(void* native, bool on) override { repeatCalls.push_back({idOf(native), on}); }

    static size_t idOf(const void* native) { return reinterpret_cast<size_t>(native); }
    std::vector<size_t> destroyedIds() const {
        std::vector<size_t> ids;
        for (void* p : destroyed)
            ids.push_back(idOf(p));
        return ids;
    }
    // Clears the draws alone; log, textures and clip depths carry on.
    void clearDraws() { draws.clear(); }
    size_t vertexCount() const {
        size_t n = 0;
        for (auto& d : draws)
            n += d.vertices.size();
        return n;
    }

    std::vector<RecordedDraw> draws;
    std::vector<Made> made;
    std::vector<eng::Size> textures;
    std::vector<void*> destroyed;
    std::vector<std::pair<size_t, bool>> repeatCalls;
    std::string log;
    int depth = 0, maxDepth = 0;

private:
    static std::string num(float f) {
        char b[32];
        // %g drops trailing zeros, so 10 prints as "10" and 0.5 as "0.5", which keeps expected
        // logs short.
        std::snprintf(b, sizeof b, "%g", double(f));
        return b;
    }
};

class RecordingBackend : public eng::Backend {
public:
    const char* name() const override { return "recording"; }
    double now() override { return 0; }
    // Returns at once, so paced frames take no real time.
    void sleepUntil(double) override {}
    bool pollEvents(eng::Director&) override { return true; }
    eng::Size frameSize() const override { return {1024, 768}; }
    eng::Renderer& renderer() override { return rec; }
    RecordingRenderer rec;
};
