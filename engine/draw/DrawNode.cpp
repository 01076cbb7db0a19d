/*
 * Turns shapes into triangles when they are added and replays them on each draw. Every primitive
 * appends vertices, in node coordinates, to the batch chosen by batchFor(), so consecutive
 * primitives with the same texture share one renderer call while call order is kept. Untextured
 * shapes use a null texture. Batches pile up until clear(), and draw() transforms a scratch copy,
 * leaving the stored vertices as they were.
 */
#include "draw/DrawNode.h"
#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr float kTwoPi = 6.28318530718f;

uint8_t channel(float f) {
    if (!(f > 0)) return 0; // NaN too
    // Capping at 1 before scaling keeps the result within a byte; 0.5 gives 127.5, which rounds to
    // 128.
    return uint8_t(std::lround(std::min(f, 1.0f) * 255));
}

Vertex vtx(Vec2 p, Color4B c, Vec2 uv = {}) {
    return Vertex{p, c, uv};
}

// Three is the fewest segments that enclose an area; the upper bound limits the vertices one call
// can add. It also guarantees circlePoint() a non-zero n.
unsigned clampSegments(unsigned s) {
    return std::clamp(s, 3u, DrawNode::kMaxSegments);
}

Vec2 circlePoint(Vec2 c, float r, unsigned i, unsigned n) {
    // The modulo makes point n the very same as point 0, so the last segment closes without a
    // rounding gap.
    float a = kTwoPi * float(i % n) / float(n);
    return Vec2(c.x + r * std::cos(a), c.y + r * std::sin(a));
}

} // namespace

Color4B toColor4B(const Color4F& c) {
    return Color4B(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

DrawNode* DrawNode::create() {
    return createNode<DrawNode>();
}

// Only the last batch is considered, since joining an earlier one would change the drawing order.
// The returned reference lasts until the next call that adds a batch or clear(), so callers fill
// it straight away.
std::vector<Vertex>& DrawNode::batchFor(const TextureHandle* tex, Ref* owner) {
    if (batches_.empty() || batches_.back().tex != tex) {
        batches_.push_back(Batch());
        batches_.back().tex = tex;
    }
    // A batch holds one owner, the first given. A later primitive can still supply it if the batch
    // began without one.
    if (owner && !batches_.back().keep) batches_.back().keep = owner;
    return batches_.back().verts;
}

void DrawNode::addTriangle(std::vector<Vertex>& out, const Vertex& a, const Vertex& b, const Vertex& c) {
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

void DrawNode::drawTriangle(Vec2 a, Vec2 b, Vec2 c, const Color4F& color) {
    Color4B k = toColor4B(color);
    addTriangle(batchFor(nullptr, nullptr), vtx(a, k), vtx(b, k), vtx(c, k));
}

void DrawNode::drawTriangleFan(const Vec2* pts, size_t n, const Color4F& color) {
    if (!pts || n < 3) return;
    Color4B k = toColor4B(color);
    auto& out = batchFor(nullptr, nullptr);
    // Writing i + 1 < n avoids unsigned subtraction. Five points give i = 1, 2, 3, so three
    // triangles.
    for (size_t i = 1; i + 1 < n; ++i)
        addTriangle(out, vtx(pts[0], k), vtx(pts[i], k), vtx(pts[i + 1], k));
}

void DrawNode::drawPolygon(const Vec2* pts, size_t n, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
    if (!pts || n < 3) return;
    // The fill goes in first so that the border lies over it. A fully transparent fill adds no
    // vertices.
    if (fill.a > 0) drawTriangleFan(pts, n, fill);
    if (borderWidth > 0) drawPolyline(pts, n, true, borderWidth, border);
}

void DrawNode::drawQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, const Color4F& color) {
    Color4B k = toColor4B(color);
    auto& out = batchFor(nullptr, nullptr);
    // Both triangles share the diagonal from a to c, which is why the corners must run around the
    // outline.
    addTriangle(out, vtx(a, k), vtx(b, k), vtx(c, k));
    addTriangle(out, vtx(a, k), vtx(c, k), vtx(d, k));
}

void DrawNode::drawRect(Vec2 o, Vec2 d, const Color4F& color) {
    drawQuad(o, Vec2(d.x, o.y), d, Vec2(o.x, d.y), color);
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float width, const Color4F& color) {
    Vec2 dir = to - from;
    float len = dir.length();
    // Zero length has no direction and would divide by zero below. The negated test also turns
    // away a NaN width.
    if (len <= 0 || !(width > 0)) return;
    // The perpendicular has length len, so this factor scales it to half the width. From (0, 0) to
    // (10, 0) with width 4 it is (0, 2), giving corners at y = 2 and y = -2.
    Vec2 n = Vec2(-dir.y, dir.x) * (width / 2 / len);
    drawQuad(from + n, from - n, to - n, to + n, color);
}

void DrawNode::drawPolyline(const Vec2* pts, size_t n, bool closed, float width, const Color4F& color) {
    if (!pts || n < 2) return;
    for (size_t i = 0; i + 1 < n; ++i)
        drawSegment(pts[i], pts[i + 1], width, color);
    // With two points the closing edge would just draw the same line again.
    if (closed && n > 2) drawSegment(pts[n - 1], pts[0], width, color);
}

void DrawNode::drawSolidCircle(Vec2 center, float radius, unsigned segments, const Color4F& color) {
    unsigned n = clampSegments(segments);
    Color4B k = toColor4B(color);
    auto& out = batchFor(nullptr, nullptr);
    for (unsigned i = 0; i < n; ++i)
        addTriangle(out, vtx(center, k), vtx(circlePoint(center, radius, i, n), k),
                    vtx(circlePoint(center, radius, i + 1, n), k));
}

void DrawNode::drawCircle(Vec2 center, float radius, unsigned segments, float lineWidth,
                          const Color4F& color) {
    unsigned n = clampSegments(segments);
    // A line width at or above the radius shrinks the inner edge to the centre, which gives a
    // filled disc.
    float inner = std::max(radius - lineWidth, 0.0f);
    Color4B k = toColor4B(color);
    auto& out = batchFor(nullptr, nullptr);
    for (unsigned i = 0; i < n; ++i) {
        Vec2 i0 = circlePoint(center, inner, i, n), i1 = circlePoint(center, inner, i + 1, n);
        Vec2 o0 = circlePoint(center, radius, i, n), o1 = circlePoint(center, radius, i + 1, n);
        // The two triangles share the diagonal from i1 to o0 and together cover one quad of the
        // ring.
        addTriangle(out, vtx(i0, k), vtx(o0, k), vtx(i1, k));
        addTriangle(out, vtx(i1, k), vtx(o1, k), vtx(o0, k));
    }
}

void DrawNode::drawTexturedStrip(const Vec2* pts, size_t n, float width, const TextureHandle* tex,
                                 const Rect& uvIn, const Color4B& color, Ref* owner) {
    if (!pts || n < 2 || !tex) return;
    Vec2 dir = pts[n - 1] - pts[0];
    float len = dir.length();
    // The direction comes from the end points alone, so a path that returns to its start draws
    // nothing.
    if (len <= 0) return;
    // One offset serves all points, so neighbouring quads share their edges exactly even where the
    // path bends.
    Vec2 side = Vec2(-dir.y, dir.x) * (width / 2 / len);
    Rect uv = (uvIn.size.width == 0 || uvIn.size.height == 0) ? Rect(0, 0, 1, 1) : uvIn;
    auto& out = batchFor(tex, owner);
    auto plus = [&](size_t i) {
        return vtx(pts[i] + side, color, {i % 2 ? uv.maxX() : uv.minX(), uv.minY()});
    };
    auto minus = [&](size_t i) {
        return vtx(pts[i] - side, color, {i % 2 ? uv.maxX() : uv.minX(), uv.maxY()});
    };
    // Three points give two quads, or 12 vertices. Their u values run left, right, left, so the
    // second quad shows the texture mirrored.
    for (size_t i = 0; i + 1 < n; ++i) {
        addTriangle(out, plus(i), minus(i), plus(i + 1));
        addTriangle(out, minus(i), minus(i + 1), plus(i + 1));
    }
}

void DrawNode::drawTexturedSquare(Vec2 c, float half, const TextureHandle* tex, const Rect& uvIn,
                                  const Color4B& color, Ref* owner) {
    if (!tex || !(half > 0)) return;
    Rect uv = (uvIn.size.width == 0 || uvIn.size.height == 0) ? Rect(0, 0, 1, 1) : uvIn;
    Vertex bl = vtx(c + Vec2(-half, -half), color, {uv.minX(), uv.maxY()});
    Vertex br = vtx(c + Vec2(half, -half), color, {uv.maxX(), uv.maxY()});
    Vertex tr = vtx(c + Vec2(half, half), color, {uv.maxX(), uv.minY()});
    Vertex tl = vtx(c + Vec2(-half, half), color, {uv.minX(), uv.minY()});
    auto& out = batchFor(tex, owner);
    addTriangle(out, bl, br, tr);
    addTriangle(out, bl, tr, tl);
}

// Also drops the batches' references to their texture owners.
void DrawNode::clear() {
    batches_.clear();
}

size_t DrawNode::vertexCount() const {
    size_t n = 0;
    for (const Batch& b : batches_)
        n += b.verts.size();
    return n;
}

void DrawNode::draw(Renderer& r, const Affine& world) {
    for (const Batch& b : batches_) {
        if (b.verts.empty()) continue;
        // Transforming the stored vertices directly would apply the transform again on every
        // frame. The scratch buffer keeps its capacity between batches and frames.
        scratch_.assign(b.verts.begin(), b.verts.end());
        for (Vertex& v : scratch_)
            v.pos = world.apply(v.pos);
        // The blend mode is read here, so changing it affects shapes already added.
        r.drawTriangles(b.tex, scratch_.data(), scratch_.size(), blend_);
    }
}

} // namespace eng
