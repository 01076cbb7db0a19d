#pragma once
// A node that keeps a list of primitives (in its own coordinates) and draws them every frame
// under its transform, with one blend mode. Everything becomes triangles: lines are thin
// quads, circles are fans and rings of quads.
#include "backend/Renderer.h"
#include "scene/Node.h"
#include <vector>

namespace eng {

class DrawNode : public Node {
public:
    static constexpr unsigned kMaxSegments = 1024;

    static DrawNode* create();

    void drawTriangle(Vec2 a, Vec2 b, Vec2 c, const Color4F& color);
    // pts[0] is the hub; n - 2 triangles.
    void drawTriangleFan(const Vec2* pts, size_t n, const Color4F& color);
    // A convex polygon, filled from its first vertex, with an optional border (width 0: none)
    // along its edges.
    void drawPolygon(const Vec2* pts, size_t n, const Color4F& fill, float borderWidth,
                     const Color4F& border);
    // Corners in order around the quad.
    void drawQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, const Color4F& color);
    void drawRect(Vec2 origin, Vec2 dest, const Color4F& color);
    // A line of the given full width, as a quad centred on the segment.
    void drawSegment(Vec2 from, Vec2 to, float width, const Color4F& color);
    void drawPolyline(const Vec2* pts, size_t n, bool closed, float width, const Color4F& color);
    // segments triangles around the centre (3 to kMaxSegments).
    void drawSolidCircle(Vec2 center, float radius, unsigned segments, const Color4F& color);
    // A ring between radius - lineWidth and radius: one quad per segment.
    void drawCircle(Vec2 center, float radius, unsigned segments, float lineWidth, const Color4F& color);

    // A textured band along the points, 2 vertices per point: point ± n × width / 2, where n
    // is the unit left normal of (last − first). uv is a rectangle of texture fractions (v from
    // the top); u alternates between its left edge (even points) and right edge (odd points),
    // the + side takes its top and the − side its bottom. An empty uv means the whole texture.
    // owner (a Texture2D: pass tex->handle() and the texture) is retained until clear();
    // without one, the handle must outlive the primitive.
    void drawTexturedStrip(const Vec2* pts, size_t n, float width, const TextureHandle* tex, const Rect& uv,
                           const Color4B& color = Color4B(), Ref* owner = nullptr);
    // A square of side 2 × half, centred, edges along the axes (a strip's end cap).
    void drawTexturedSquare(Vec2 center, float half, const TextureHandle* tex, const Rect& uv,
                            const Color4B& color = Color4B(), Ref* owner = nullptr);

    void clear();
    void setBlendMode(BlendMode b) { blend_ = b; }
    BlendMode getBlendMode() const { return blend_; }
    // Vertices held (three per triangle).
    size_t vertexCount() const;

    void draw(Renderer& r, const Affine& world) override;

protected:
    struct Batch {
        const TextureHandle* tex = nullptr;
        RefPtr<Ref> keep; // the texture object behind tex, when there is one
        std::vector<Vertex> verts;
    };
    std::vector<Vertex>& batchFor(const TextureHandle* tex, Ref* owner);
    void addTriangle(std::vector<Vertex>& out, const Vertex& a, const Vertex& b, const Vertex& c);

    std::vector<Batch> batches_;
    std::vector<Vertex> scratch_;
    BlendMode blend_ = BlendMode::Normal;
};

Color4B toColor4B(const Color4F& c);

} // namespace eng
