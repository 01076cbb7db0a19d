/*
 * Draws batches of triangles through SDL_RenderGeometry and keeps the clip stack and the textures
 * that go with them. drawTriangles turns world positions into pixels, collects the vertices in
 * scratch_, and hands the batch to submit; triangles that need a repeating texture pass through
 * tileTriangle, which appends its pieces to the same scratch_. Clips are converted to pixels when
 * pushed, so setView has to come before pushClip, and a later change of view does not move clips
 * already on the stack. A texture can be drawn or destroyed only while it is in textures_, where
 * createTexture puts it.
 */
#include "backend/sdl/SdlRenderer.h"
#include "core/Log.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {

SDL_BlendMode toSdl(BlendMode b) {
    switch (b) {
    case BlendMode::Normal:
        return SDL_BLENDMODE_BLEND;
    case BlendMode::Additive:
        return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply:
        return SDL_BLENDMODE_MUL;
    case BlendMode::None:
        return SDL_BLENDMODE_NONE;
    }
    return SDL_BLENDMODE_BLEND;
}

// A vertex while a triangle is being cut: every attribute as a float so it interpolates.
struct CutVertex {
    float x, y, r, g, b, a, u, v;
};

CutVertex lerp(const CutVertex& p, const CutVertex& q, float t) {
    return {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t,
            p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t, p.u + (q.u - p.u) * t, p.v + (q.v - p.v) * t};
}

// A convex polygon of at most 3 + 4 vertices (a triangle cut by the four sides of a cell).
struct Poly {
    CutVertex v[8];
    int n = 0;
};

// Keeps the part of the polygon where sign * (coordinate - edge) >= 0; axis 0 is u, 1 is v.
Poly clipPoly(const Poly& in, int axis, float edge, float sign) {
    // Walks the edges p to q, keeping p when it is inside and adding the crossing point when the
    // two ends lie on different sides. For u from 0.5 to 1.5 cut at 1 with sign -1, dp is 0.5 and
    // dq is -0.5, so t is 0.5 and the new vertex has u = 1. The divisor cannot be zero there,
    // because one distance is negative and the other is not. An empty polygon stays empty.
    Poly out;
    auto dist = [&](const CutVertex& p) { return sign * ((axis == 0 ? p.u : p.v) - edge); };
    for (int i = 0; i < in.n; ++i) {
        const CutVertex& p = in.v[i];
        const CutVertex& q = in.v[(i + 1) % in.n];
        float dp = dist(p), dq = dist(q);
        if (dp >= 0 && out.n < 8) out.v[out.n++] = p;
        if ((dp >= 0) != (dq >= 0) && out.n < 8) out.v[out.n++] = lerp(p, q, dp / (dp - dq));
    }
    return out;
}

uint8_t toByte(float c) {
    // The clamp comes first, so the largest value is 255.5, which truncates to 255; 127.6 becomes
    // 128.
    return uint8_t(std::clamp(c, 0.0f, 255.0f) + 0.5f);
}

// More cells than this in one triangle means garbage uv: the triangle is drawn uncut.
constexpr long kMaxCellsPerTriangle = 4096;
constexpr float kMaxUv = 1.0e6f;
// Pixel coordinates past this are garbage; SDL's software rasteriser works in fixed point
// and would overflow on them.
constexpr float kMaxPixel = 1.0e7f;

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* r) : r_(r) {
    if (r_) {
        SDL_GetRendererOutputSize(r_, &pixelsWide_, &pixelsHigh_);
        SDL_RendererInfo info;
        software_ = SDL_GetRendererInfo(r_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    }
    // A design height of 768 points holds until setView is called.
    setView(pixelsWide_, pixelsHigh_, 768);
}

SdlRenderer::~SdlRenderer() {
    for (SDL_Texture* t : textures_)
        SDL_DestroyTexture(t);
}

// An output 1536 pixels high with a design height of 768 gives scale 2, so toPixels maps the point
// (10, 10) to (20, 1516). A height of zero or less on either side falls back to scale 1 and avoids
// a division by zero.
void SdlRenderer::setView(int w, int h, float designHeight) {
    pixelsWide_ = std::max(w, 0);
    pixelsHigh_ = std::max(h, 0);
    scale_ = (designHeight > 0 && pixelsHigh_ > 0) ? float(pixelsHigh_) / designHeight : 1.0f;
}

void SdlRenderer::beginFrame(Color4B clear) {
    clips_.clear();
    // Runs even without an SDL renderer, because it also resets fullyClipped_.
    applyClip();
    if (!r_) return;
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(r_);
}

void SdlRenderer::submit(SDL_Texture* t, std::vector<SDL_Vertex>& verts) {
    if (verts.empty()) return;
    // SDL refuses a whole batch for one coordinate a rounding step outside [0, 1].
    if (t)
        for (SDL_Vertex& s : verts) {
            // std::clamp lets NaN through, so NaN is replaced by 0 beforehand.
            s.tex_coord.x = std::isnan(s.tex_coord.x) ? 0.f : std::clamp(s.tex_coord.x, 0.f, 1.f);
            s.tex_coord.y = std::isnan(s.tex_coord.y) ? 0.f : std::clamp(s.tex_coord.y, 0.f, 1.f);
        }
    if (SDL_RenderGeometry(r_, t, verts.data(), int(verts.size()), nullptr, 0) != 0)
        log("SDL_RenderGeometry refused %zu vertices%s: %s", verts.size(), t ? " (textured)" : "",
            SDL_GetError());
}

// Covers the triangle's uv bounding box with unit cells, cuts the triangle to each cell and shifts
// the uv of each piece by the cell number. With u from 0 to 2 and v from 0 to 1 there are two
// cells, and a vertex at u = 1.5 is emitted from cell 1 with u = 0.5. Position and colour are
// interpolated along with uv, so the pieces join up to the original triangle.
void SdlRenderer::tileTriangle(const Vertex* tri) {
    Poly base;
    base.n = 3;
    for (int i = 0; i < 3; ++i) {
        Vec2 p = toPixels(tri[i].pos);
        const Color4B& c = tri[i].color;
        base.v[i] = {p.x, p.y, float(c.r), float(c.g), float(c.b), float(c.a), tri[i].uv.x, tri[i].uv.y};
    }
    float u0 = std::min({base.v[0].u, base.v[1].u, base.v[2].u}),
          u1 = std::max({base.v[0].u, base.v[1].u, base.v[2].u});
    float v0 = std::min({base.v[0].v, base.v[1].v, base.v[2].v}),
          v1 = std::max({base.v[0].v, base.v[1].v, base.v[2].v});
    auto emit = [&](const CutVertex& c, float du, float dv) {
        SDL_Vertex s;
        s.position = {c.x, c.y};
        s.color = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
        s.tex_coord = {c.u - du, c.v - dv};
        scratch_.push_back(s);
    };
    // Far-out uv would overflow the cell numbers; such a triangle is drawn uncut.
    bool sane = u0 > -kMaxUv && u1 < kMaxUv && v0 > -kMaxUv && v1 < kMaxUv;
    // The max guarantees one cell when u is the same whole number at all three corners: at u = 2
    // floor and ceil are both 2, which would leave no cell and lose the triangle.
    long i0 = sane ? long(std::floor(u0)) : 0, i1 = sane ? std::max(i0 + 1, long(std::ceil(u1))) : 1;
    long j0 = sane ? long(std::floor(v0)) : 0, j1 = sane ? std::max(j0 + 1, long(std::ceil(v1))) : 1;
    // The uncut triangle keeps its raw uv, which submit then clamps to the texture's edges.
    if (!sane || (i1 - i0) * (j1 - j0) > kMaxCellsPerTriangle) {
        for (int k = 0; k < 3; ++k)
            emit(base.v[k], 0, 0);
        return;
    }
    for (long j = j0; j < j1; ++j) {
        for (long i = i0; i < i1; ++i) {
            Poly p = clipPoly(base, 0, float(i), 1);
            p = clipPoly(p, 0, float(i + 1), -1);
            p = clipPoly(p, 1, float(j), 1);
            p = clipPoly(p, 1, float(j + 1), -1);
            // Splits the convex piece into a fan around its first vertex, so five vertices give
            // three triangles. A cell the triangle does not reach leaves fewer than three vertices
            // and emits nothing.
            for (int k = 1; k + 1 < p.n; ++k) {
                emit(p.v[0], float(i), float(j));
                emit(p.v[k], float(i), float(j));
                emit(p.v[k + 1], float(i), float(j));
            }
        }
    }
}

void SdlRenderer::drawTriangles(const TextureHandle* tex, const Vertex* v, size_t count, BlendMode blend) {
    if (!r_ || !v) return;
    // Drops an incomplete triangle at the end: 8 vertices become 6.
    count -= count % 3;
    if (count == 0) return;
    // The parameter hides the inherited method, hence this->. The call comes before the clip test,
    // so triangles that are clipped away entirely are counted too.
    this->count(count);
    // This return is what hides drawing under an empty clip, since applyClip switches SDL's own
    // clipping off in that case.
    if (fullyClipped_) return;
    SDL_Texture* t = nullptr;
    if (tex && tex->native) {
        t = static_cast<SDL_Texture*>(tex->native);
        if (!textures_.count(t)) return; // not ours, or already destroyed
        // SDL takes the blend mode from the texture when there is one and from the renderer's draw
        // state otherwise.
        SDL_SetTextureBlendMode(t, toSdl(blend));
    } else {
        SDL_SetRenderDrawBlendMode(r_, toSdl(blend));
    }
    bool repeat = t && tex->repeat;
    scratch_.clear();
    scratch_.reserve(count);
    // Rounding noise such as u = 1.00001 should not send a triangle to the cutter; submit clamps
    // it instead.
    constexpr float eps = 1e-4f;
    for (size_t i = 0; i < count; i += 3) {
        const Vertex* tri = v + i;
        bool finite = true, outside = false;
        for (int k = 0; k < 3; ++k) {
            const Vertex& q = tri[k];
            Vec2 p = toPixels(q.pos);
            // The comparison is false for NaN and infinity as well, so positions need no separate
            // finite test.
            finite = finite && std::fabs(p.x) < kMaxPixel && std::fabs(p.y) < kMaxPixel &&
                     std::isfinite(q.uv.x) && std::isfinite(q.uv.y);
            outside = outside || q.uv.x < -eps || q.uv.x > 1 + eps || q.uv.y < -eps || q.uv.y > 1 + eps;
        }
        if (!finite) continue;
        if (repeat && outside) {
            tileTriangle(tri);
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            const Vertex& q = tri[k];
            SDL_Vertex s;
            Vec2 p = toPixels(q.pos);
            s.position = {p.x, p.y};
            s.color = {q.color.r, q.color.g, q.color.b, q.color.a};
            // A texture that does not repeat stops at its edges, as a clamped GL texture does
            // (submit clamps every coordinate).
            s.tex_coord = SDL_FPoint{q.uv.x, q.uv.y};
            scratch_.push_back(s);
        }
    }
    // Cut and uncut triangles went into one list in input order, so overlapping ones keep their
    // drawing order.
    submit(t, scratch_);
}

void SdlRenderer::pushClip(const Rect& world) {
    Clip c{};
    float x0 = world.minX() * scale_, x1 = world.maxX() * scale_;
    // World y points up and pixel y down, so the top comes from maxY. With a height of 600 and
    // scale 1, world y 100 to 200 becomes rows 400 to 500.
    float top = float(pixelsHigh_) - world.maxY() * scale_,
          bottom = float(pixelsHigh_) - world.minY() * scale_;
    bool finite = std::isfinite(x0) && std::isfinite(x1) && std::isfinite(top) && std::isfinite(bottom);
    if (finite) {
        // Clamp before converting so absurd rectangles cannot overflow an int.
        auto px = [](float f) { return int(std::lround(std::clamp(f, -1.0e6f, 1.0e6f))); };
        c.rect.x = px(x0);
        c.rect.y = px(top);
        // The width is the difference of rounded edges, not a rounded width, so clips that meet at
        // 20.6 both use 21 and leave no gap.
        c.rect.w = px(x1) - c.rect.x;
        c.rect.h = px(bottom) - c.rect.y;
    }
    c.empty = !finite || c.rect.w <= 0 || c.rect.h <= 0;
    // Each entry is already cut by the one below it, so the top alone describes the whole stack
    // and popClip only has to apply the new top.
    if (!c.empty && !clips_.empty()) {
        const Clip& outer = clips_.back();
        SDL_Rect both;
        if (outer.empty || !SDL_IntersectRect(&outer.rect, &c.rect, &both))
            c.empty = true;
        else
            c.rect = both;
    }
    if (c.empty) c.rect = SDL_Rect{0, 0, 0, 0};
    // An empty clip is pushed as well, to keep pushes and pops paired.
    clips_.push_back(c);
    applyClip();
}

void SdlRenderer::popClip() {
    if (clips_.empty()) return;
    clips_.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    fullyClipped_ = !clips_.empty() && clips_.back().empty;
    if (!r_) return;
    if (clips_.empty() || fullyClipped_)
        SDL_RenderSetClipRect(r_, nullptr);
    else
        SDL_RenderSetClipRect(r_, &clips_.back().rect);
}

void* SdlRenderer::createTexture(int w, int h, const uint8_t* rgba) {
    if (!r_ || w <= 0 || h <= 0 || w > kMaxTextureSide || h > kMaxTextureSide) return nullptr;
    // SDL's software triangles spread the texels over uv * (size - 1), so the last column and
    // row would only show at uv = 1. One more column and row, copies of the last, puts every
    // texel where uv * size says.
    int pad = software_ ? 1 : 0;
    int tw = w + pad, th = h + pad;
    SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, tw, th);
    if (!t) {
        log("texture %dx%d: %s", w, h, SDL_GetError());
        return nullptr;
    }
    std::vector<uint8_t> copy;
    // A private copy is built for padding or when no pixels were given; in the latter case the
    // texture starts as transparent black. A padded 2 x 2 image becomes 3 x 3, with row 2
    // repeating row 1 and column 2 repeating column 1.
    if (!rgba || pad) {
        copy.assign(size_t(tw) * size_t(th) * 4, 0);
        if (rgba) {
            for (int y = 0; y < th; ++y) {
                const uint8_t* src = rgba + size_t(std::min(y, h - 1)) * size_t(w) * 4;
                uint8_t* dst = &copy[size_t(y) * size_t(tw) * 4];
                std::memcpy(dst, src, size_t(w) * 4);
                if (pad) std::memcpy(dst + size_t(w) * 4, src + size_t(w - 1) * 4, 4);
            }
        }
        rgba = copy.data();
    }
    SDL_UpdateTexture(t, nullptr, rgba, tw * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    textures_.insert(t);
    return t;
}

void SdlRenderer::destroyTexture(void* native) {
    auto* t = static_cast<SDL_Texture*>(native);
    auto it = textures_.find(t);
    // Null, foreign and already destroyed pointers are not in the set and are ignored.
    if (it == textures_.end()) return;
    textures_.erase(it);
    SDL_DestroyTexture(t);
}

} // namespace eng
