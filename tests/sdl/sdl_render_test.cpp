// Offscreen frames checked pixel by pixel. The frame is 1136 x 640 under the 1024 x 768
// design: 768 points fill 640 pixels, so one point is 5/6 of a pixel and y points up.
#include "SdlTestSupport.h"
#include "support/TestLog.h"
#include "scene/Layer.h"
#include <cmath>
#include <cstring>
#include <filesystem>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

using namespace eng;

namespace {

// A textured rectangle in its own coordinates, uv given per corner.
class QuadNode : public Node {
public:
    // The size is in the node's own points and the corners of the texture area follow texture
    // convention: uvTopLeft carries the smaller v, because v grows downward while the node's y
    // grows upward.
    static QuadNode* create(const TextureHandle& t, Size s, Vec2 uvTopLeft, Vec2 uvBottomRight,
                            Color4B c = Color4B()) {
        auto* q = createNode<QuadNode>();
        q->tex_ = t;
        q->setContentSize(s);
        q->uv0_ = uvTopLeft;
        q->uv1_ = uvBottomRight;
        q->color_ = c;
        return q;
    }
    // The four corners go through the world transform first, so any scale or offset of the parents
    // is already in the vertices. The two triangles share the diagonal from bottom left to top
    // right. Bottom corners take uv1_.y and top corners uv0_.y; swapping them would draw the
    // texture upside down.
    void draw(Renderer& r, const Affine& w) override {
        Vec2 bl = w.apply({0, 0}), br = w.apply({size_.width, 0}), tr = w.apply({size_.width, size_.height}),
             tl = w.apply({0, size_.height});
        Vertex v[6] = {{bl, color_, {uv0_.x, uv1_.y}}, {br, color_, {uv1_.x, uv1_.y}},
                       {tr, color_, {uv1_.x, uv0_.y}}, {bl, color_, {uv0_.x, uv1_.y}},
                       {tr, color_, {uv1_.x, uv0_.y}}, {tl, color_, {uv0_.x, uv0_.y}}};
        r.drawTriangles(&tex_, v, 6, BlendMode::Normal);
    }

private:
    TextureHandle tex_;
    Vec2 uv0_, uv1_;
    Color4B color_;
};

// Clips its children to a rectangle in its parent's coordinates.
class ClipNode : public Node {
public:
    static ClipNode* create(Rect r) {
        auto* c = createNode<ClipNode>();
        c->clip_ = r;
        return c;
    }
    // The rectangle is mapped with the parent's transform, not with this node's own, so moving a
    // ClipNode would shift its children but not its clip. The pop after the base visit must stay
    // paired with the push, or siblings drawn later would be clipped too.
    void visit(Renderer& r, const Affine& parentWorld) override {
        r.pushClip(parentWorld.applyRect(clip_));
        Node::visit(r, parentWorld);
        r.popClip();
    }
    using Node::visit;

private:
    Rect clip_;
};

// The renderer gets a bare pointer, so rgba must hold w * h * 4 bytes: 16 for a 2 x 2 texture, top
// row first. A failed creation is not reported here; it shows as a null native in the returned
// handle.
TextureHandle makeTexture(Renderer& r, int w, int h, const std::vector<uint8_t>& rgba, bool repeat = false) {
    TextureHandle t;
    t.native = r.createTexture(w, h, rgba.data());
    t.width = w;
    t.height = h;
    t.repeat = repeat;
    return t;
}

// The rectangle's origin becomes the layer's position, so r is read in the coordinates of
// whichever node the layer is added to.
LayerColor* colorAt(Color4B c, Rect r) {
    LayerColor* l = LayerColor::create(c, r.size.width, r.size.height);
    l->setPosition(r.origin);
    return l;
}

} // namespace

using SdlRender = SdlOffscreen;

// Each expected pixel comes from x * 5/6 and 640 - y * 5/6. The red box starting at (480, 96) and
// ending at (720, 216), for instance, covers x 400 to 600 and y 460 to 560.
TEST_F(SdlRender, SceneLayersTextureAndClipLandWhereTheDesignSaysAndSaveAsPng) {
    Director& d = Director::instance();
    // The 5/6 scale behind the pixel positions below depends on this height, so the test stops
    // here if it differs.
    ASSERT_FLOAT_EQ(d.getWinSize().height, 768);
    Renderer& r = backend.renderer();
    // 2 x 2: top row red, green; bottom row blue, white at half alpha (straight).
    TextureHandle tex =
        makeTexture(r, 2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128});
    ASSERT_NE(tex.native, nullptr);

    Scene* s = Scene::create();
    // Created without a size, unlike the layers after it. At 5/6 of a pixel per point the 1136
    // pixels are 1363.2 points wide, more than the 1024 of the design, and a probe near the right
    // edge checks that the layer reaches that far.
    s->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));                    // the whole visible width
    s->addChild(colorAt(Color4B(0, 255, 0, 255), Rect(0, 0, 120, 384)));         // px x < 100, lower half
    s->addChild(colorAt(Color4B(255, 0, 0, 128), Rect(480, 96, 240, 120)));      // px x 400..600, y 460..560
    QuadNode* q = QuadNode::create(tex, Size(240, 240), Vec2(0, 0), Vec2(1, 1)); // px x 500..700, y 120..320
    q->setPosition(600, 384);
    s->addChild(q);
    ClipNode* outer = ClipNode::create(Rect(960, 480, 120, 120));  // px x 800..900, y 140..240
    // Neither clip node is moved, so both rectangles read as scene points. This one begins at 1020
    // points, pixel 850, and runs far past the outer clip, which ends at 1080 points, pixel 900;
    // the strip between is the intersection.
    ClipNode* inner = ClipNode::create(Rect(1020, 0, 1000, 1000)); // leaves px x 850..900
    outer->addChild(colorAt(Color4B(255, 255, 0, 255), Rect(900, 400, 400, 300)));
    // Same rectangle as the yellow layer but drawn later, so cyan replaces yellow wherever both
    // clips let it through and yellow remains in pixels 800 to 850.
    inner->addChild(colorAt(Color4B(0, 255, 255, 255), Rect(900, 400, 400, 300)));
    outer->addChild(inner);
    s->addChild(outer);
    // Added last on purpose: a clip still active after the two nodes above would hide it.
    s->addChild(colorAt(Color4B(255, 0, 255, 255),
                        Rect(1200, 600, 60, 60))); // after the clips: px x 1000..1050, y 90..140
    d.runWithScene(s);
    d.step(0.125f);
    grab();

    struct Probe {
        int x, y, r, g, b;
        const char* what;
    };
    // Edge probes sit two or three pixels to either side of a boundary, and texture probes sit at
    // texel centres: two texels over 200 pixels put the centres at 550 and 650. Half-opaque red
    // over blue gives 255 * 128/255 = 128 red and 255 * 127/255 = 127 blue. The white texel adds
    // 128 to all channels, so blue returns to 255.
    const Probe probes[] = {
        {2, 2, 0, 0, 255, "top-left corner: background"},
        {1133, 637, 0, 0, 255, "bottom-right corner: the background spans the visible width"},
        {50, 630, 0, 255, 0, "y up: the green layer sits at the bottom"},
        {50, 322, 0, 255, 0, "384 points are half of 640 pixels"},
        {50, 317, 0, 0, 255, "above the half line"},
        {103, 630, 0, 0, 255, "120 points end at pixel 100"},
        {500, 510, 128, 0, 127, "half-opaque red over blue"},
        {397, 510, 0, 0, 255, "left of the red box"},
        {550, 170, 255, 0, 0, "texture top-left texel at the top"},
        {650, 170, 0, 255, 0, "texture top-right"},
        {550, 270, 0, 0, 255, "texture bottom-left"},
        {650, 270, 128, 128, 255, "half-alpha white texel over blue"},
        {825, 190, 255, 255, 0, "outer clip"},
        {875, 190, 0, 255, 255, "nested clip is the intersection"},
        {790, 190, 0, 0, 255, "left of the outer clip, inside the layer"},
        {950, 190, 0, 0, 255, "right of the outer clip"},
        {850, 250, 0, 0, 255, "below the outer clip"},
        {1025, 115, 255, 0, 255, "drawn after popClip: not clipped"},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(near(pixel(p.x, p.y), p.r, p.g, p.b))
            << p.what << " at " << p.x << "," << p.y << ": " << pixel(p.x, p.y);

    namespace fs = std::filesystem;
    fs::create_directories(BH_ARTIFACTS_DIR);
    std::string path = std::string(BH_ARTIFACTS_DIR) + "/sdl_scene.png";
    // No step runs between grab() and this call, so the saved picture and the grabbed frame show
    // the same scene.
    ASSERT_TRUE(backend.saveScreenshot(path));
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, which makes the decoded
    // bytes comparable with the RGBA frame; n receives the channel count of the file itself.
    unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    // An exact comparison without tolerance, covering alpha and row order too: 1136 * 640 * 4 =
    // 2908160 bytes.
    EXPECT_EQ(std::vector<uint8_t>(png, png + size_t(w) * size_t(h) * 4), frame);
    stbi_image_free(png);
}

// Every case draws a frame of its own: a large quad sets the destination colour, a smaller one is
// blended over it, and one pixel is read inside the small quad and one outside.
TEST_F(SdlRender, BlendModesAndVertexTint) {
    Renderer& r = backend.renderer();
    TextureHandle white = makeTexture(r, 1, 1, {255, 255, 255, 255});
    struct Case {
        const char* name;
        Color4B dst, src;
        BlendMode mode;
        bool textured;
        int r, g, b;
    };
    // Additive clamps: 200 + 100 gives 255, not 300. Source alpha scales what is added, so 200 *
    // 128/255 is about 100. Multiply scales the destination: 200, 100, 50 times 128/255 give 100,
    // 50, 25. A tint multiplies the white texel before blending, so green 128 at alpha 128 ends as
    // 64.
    const Case cases[] = {
        {"normal", {0, 0, 255, 255}, {255, 0, 0, 128}, BlendMode::Normal, false, 128, 0, 127},
        {"additive", {0, 0, 200, 255}, {0, 100, 100, 255}, BlendMode::Additive, false, 0, 100, 255},
        {"additive, half alpha", {0, 0, 100, 255}, {200, 0, 0, 128}, BlendMode::Additive, false, 100, 0, 100},
        {"multiply", {200, 100, 50, 255}, {128, 128, 128, 255}, BlendMode::Multiply, false, 100, 50, 25},
        {"none replaces", {0, 0, 255, 255}, {255, 0, 0, 128}, BlendMode::None, false, 255, 0, 0},
        {"tinted texture, half opacity",
         {0, 0, 255, 255},
         {255, 128, 0, 128},
         BlendMode::Normal,
         true,
         128,
         64,
         127},
        {"tinted texture, additive",
         {0, 0, 100, 255},
         {100, 50, 0, 255},
         BlendMode::Additive,
         true,
         100,
         50,
         100},
    };
    for (const Case& c : cases) {
        backend.beginFrame();
        // Rectangles are in design points with y up, hence v = 1 on the lower corners. A null
        // texture leaves the plain vertex colour.
        auto quad = [&](Color4B col, Rect rc, const TextureHandle* t, BlendMode m) {
            Vertex v[6] = {{{rc.minX(), rc.minY()}, col, {0, 1}}, {{rc.maxX(), rc.minY()}, col, {1, 1}},
                           {{rc.maxX(), rc.maxY()}, col, {1, 0}}, {{rc.minX(), rc.minY()}, col, {0, 1}},
                           {{rc.maxX(), rc.maxY()}, col, {1, 0}}, {{rc.minX(), rc.maxY()}, col, {0, 0}}};
            r.drawTriangles(t, v, 6, m);
        };
        // BlendMode::None writes the destination colour as it is, so the result does not depend on
        // what the frame was cleared to.
        quad(c.dst, Rect(0, 0, 600, 600), nullptr, BlendMode::None);
        quad(c.src, Rect(100, 100, 200, 200), c.textured ? &white : nullptr, c.mode);
        backend.endFrame();
        grab();
        // Design (200, 200) is pixel (167, 473); (500, 500) is outside the top quad.
        EXPECT_TRUE(near(pixel(167, 473), c.r, c.g, c.b)) << c.name << ": " << pixel(167, 473);
        // This pixel is under the large quad alone and must keep the destination colour, whatever
        // mode the small quad used.
        EXPECT_TRUE(near(pixel(417, 223), c.dst.r, c.dst.g, c.dst.b))
            << c.name << " (untouched): " << pixel(417, 223);
    }
}

// The quad is cut in thought into equal stripes, one per texel crossed, and the colour at the
// centre of each is written as a letter. Three repeats of a two-texel texture make six stripes,
// about 67 pixels wide.
TEST_F(SdlRender, RepeatingTextureWrapsAcrossTheQuad) {
    Renderer& r = backend.renderer();
    TextureHandle across = makeTexture(r, 2, 1, {0, 0, 0, 255, 255, 255, 255, 255}, true); // black | white
    TextureHandle down = makeTexture(r, 1, 2, {0, 0, 0, 255, 255, 255, 255, 255}, true);   // black over white
    // The copied handle refers to the same native texture and differs in the flag alone, so
    // wrapping is decided by the handle given to the draw call.
    TextureHandle clamped = across;
    clamped.repeat = false;
    struct Case {
        const char* name;
        TextureHandle* tex;
        Vec2 uvTL, uvBR;
        bool vertical;
        const char* stripes; // 'B' black, 'W' white, at the centres of equal stripes
    };
    // Half a unit of u or v is one texel. Starting at u = 0.5 therefore begins on white, while -2
    // is a whole number of repeats away from 0 and begins on black. In the vertical case v = -1 is
    // at the top, so stripes are read downward.
    const Case cases[] = {
        {"u 0..3", &across, {0, 0}, {3, 1}, false, "BWBWBW"},
        {"u 0.5..2.5 (a scrolled rectangle)", &across, {0.5f, 0}, {2.5f, 1}, false, "WBWB"},
        {"u -2..0 (behind the texture)", &across, {-2, 0}, {0, 1}, false, "BWBW"},
        {"v -1..1", &down, {0, -1}, {1, 1}, true, "BWBW"},
        {"inside the texture: not cut", &clamped, {0, 0}, {1, 1}, false, "BW"},
    };
    for (const Case& c : cases) {
        // Red is neither black nor white, so any part of the quad left undrawn shows up as '?' in
        // the string.
        backend.setClearColor(Color4B(255, 0, 0, 255));
        backend.beginFrame();
        // 480 x 480 points at the origin: pixels x 0..400, y 240..640.
        Color4B w(255, 255, 255, 255);
        Vertex v[6] = {{{0, 0}, w, {c.uvTL.x, c.uvBR.y}},     {{480, 0}, w, {c.uvBR.x, c.uvBR.y}},
                       {{480, 480}, w, {c.uvBR.x, c.uvTL.y}}, {{0, 0}, w, {c.uvTL.x, c.uvBR.y}},
                       {{480, 480}, w, {c.uvBR.x, c.uvTL.y}}, {{0, 480}, w, {c.uvTL.x, c.uvTL.y}}};
        r.drawTriangles(c.tex, v, 6, BlendMode::Normal);
        backend.endFrame();
        grab();
        std::string seen;
        int n = int(std::strlen(c.stripes));
        for (int k = 0; k < n; ++k) {
            // Centres of n equal stripes over 400 pixels: for n = 4 they are 50, 150, 250 and 350.
            // The vertical case adds 240, the top edge of the quad, and the horizontal one reads
            // along row 440, its middle.
            float mid = (float(k) + 0.5f) * 400.0f / float(n);
            Pixel p = c.vertical ? pixel(200, 240 + int(mid)) : pixel(int(mid), 440);
            seen += near(p, 0, 0, 0, 8) ? 'B' : near(p, 255, 255, 255, 8) ? 'W' : '?';
        }
        EXPECT_EQ(seen, c.stripes) << c.name;
    }
}

// Coordinates computed in floats can miss 0 or 1 by a rounding error. Such a quad has to appear
// whole, with or without repeat, and leave no refusal in the log.
TEST_F(SdlRender, TextureCoordinatesAHairOutsideTheTextureStillDraw) {
    Renderer& r = backend.renderer();
    TextureHandle plain = makeTexture(r, 2, 1, {0, 0, 0, 255, 255, 255, 255, 255}, false);
    TextureHandle repeating = makeTexture(r, 2, 1, {0, 0, 0, 255, 255, 255, 255, 255}, true);
    struct Case {
        const char* name;
        TextureHandle* tex;
        // The literal 1.0000001f is the next float above 1, and 5e-5 past the end is a
        // ten-thousandth of a texel in this two-texel texture. Negative zero compares equal to
        // zero but carries a sign bit.
        float u0, u1;
    } cases[] = {
        {"-0 .. 1.0000001", &plain, -0.0f, 1.0000001f},
        {"rounding past the end", &plain, 0, 1 + 5e-5f},
        {"repeating", &repeating, -1e-7f, 1.0000001f},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so a message from one cannot fail the next.
        CapturedLog log;
        backend.setClearColor(Color4B(255, 0, 0, 255));
        backend.beginFrame();
        Color4B w(255, 255, 255, 255);
        Vertex v[6] = {{{0, 0}, w, {c.u0, 1}}, {{480, 0}, w, {c.u1, 1}},   {{480, 480}, w, {c.u1, 0}},
                       {{0, 0}, w, {c.u0, 1}}, {{480, 480}, w, {c.u1, 0}}, {{0, 480}, w, {c.u0, 0}}};
        r.drawTriangles(c.tex, v, 6, BlendMode::Normal);
        backend.endFrame();
        grab();
        // Columns 100 and 300 are the centres of the black and the white half of the 400-pixel
        // quad. A dropped quad would leave the red clear colour at both.
        EXPECT_TRUE(near(pixel(100, 440), 0, 0, 0, 8)) << c.name << " " << pixel(100, 440);
        EXPECT_TRUE(near(pixel(300, 440), 255, 255, 255, 8)) << c.name << " " << pixel(300, 440);
        EXPECT_FALSE(log.contains("refused")) << c.name;
    }
}

TEST_F(SdlRender, ClipsNestResetEachFrameAndEmptyClipHidesAll) {
    SdlRenderer& r = *backend.sdlRenderer();
    // At 2000 points the quad is wider than the visible 1363.2, so the active clip alone decides
    // which pixels change.
    auto fill = [&](Color4B c) {
        Vertex v[6] = {{{0, 0}, c, {}}, {{2000, 0}, c, {}},   {{2000, 768}, c, {}},
                       {{0, 0}, c, {}}, {{2000, 768}, c, {}}, {{0, 768}, c, {}}};
        r.drawTriangles(nullptr, v, 6, BlendMode::None);
    };
    backend.beginFrame();
    r.pushClip(Rect(0, 0, 120, 120)); // px x 0..100, y 540..640
    // On its own this rectangle would cover about x 500 to 508 and y 632 to 640. The probe at
    // (505, 635) lies there, so it would turn red if the inner clip replaced the outer one instead
    // of being intersected with it.
    r.pushClip(Rect(600, 0, 10, 10)); // disjoint: nothing at all
    fill(Color4B(255, 0, 0, 255));
    r.popClip();
    // The pop has to bring back the outer clip: green appears at (50, 600) inside it, and (150,
    // 600) beyond it stays black.
    fill(Color4B(0, 255, 0, 255));
    EXPECT_EQ(r.clipDepth(), 1u);
    backend.endFrame(); // a clip left pushed must not leak into the next frame
    grab();
    EXPECT_TRUE(near(pixel(50, 600), 0, 255, 0));
    EXPECT_TRUE(near(pixel(505, 635), 0, 0, 0)) << "the disjoint clip let red through: " << pixel(505, 635);
    EXPECT_TRUE(near(pixel(150, 600), 0, 0, 0));

    backend.beginFrame();
    EXPECT_EQ(r.clipDepth(), 0u);
    fill(Color4B(0, 0, 255, 255));
    backend.endFrame();
    grab();
    // This pixel lies far outside the clip left over from the first frame, so blue here means the
    // reset reached the drawing and not just the depth counter.
    EXPECT_TRUE(near(pixel(1000, 20), 0, 0, 255));
}

TEST_F(SdlRender, TexturesAreCheckedAndOwned) {
    SdlRenderer& r = *backend.sdlRenderer();
    // Sixteen bytes suffice for a 2 x 2 texture and no more, so the oversized request below has to
    // be turned down before its pixels are read.
    std::vector<uint8_t> px(16, 255);
    struct Bad {
        int w, h;
    };
    for (Bad b : {Bad{0, 1}, Bad{1, 0}, Bad{-4, 4}, Bad{SdlRenderer::kMaxTextureSide + 1, 1}})
        EXPECT_EQ(r.createTexture(b.w, b.h, px.data()), nullptr) << b.w << "x" << b.h;
    void* t = r.createTexture(2, 2, px.data());
    void* blank = r.createTexture(2, 2, nullptr);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(blank, nullptr);
    // The count covers the two good textures alone; the rejected sizes must not have left entries.
    EXPECT_EQ(r.liveTextures(), 2u);
    r.destroyTexture(t);
    r.destroyTexture(t);   // twice: ignored
    r.destroyTexture(&px); // not a texture of ours: ignored
    EXPECT_EQ(r.liveTextures(), 1u);
    // Drawing with a destroyed texture, non-finite points or a partial triangle draws nothing.
    backend.beginFrame();
    // The handle still carries the pointer of the destroyed texture along with plausible sizes, so
    // it has to be recognised by its pointer.
    TextureHandle gone{t, 2, 2, false};
    Color4B c(255, 255, 255, 255);
    Vertex v[7] = {{{0, 0}, c, {0, 1}}, {{900, 0}, c, {1, 1}}, {{900, 768}, c, {1, 0}}, {{0, 0}, c, {}},
                   {{NAN, 0}, c, {}},   {{0, 768}, c, {}},     {{0, 0}, c, {}}};
    r.drawTriangles(&gone, v, 3, BlendMode::Normal);
    // Vertices 3 to 6 combine two faults: the first three include a NaN and the fourth begins a
    // triangle that has no other corners.
    r.drawTriangles(nullptr, v + 3, 4, BlendMode::Normal);
    // The first triangle is finite but enormous, the second has an infinite corner.
    Vertex far[6] = {{{0, 0}, c, {}}, {{1e30f, 0}, c, {}},    {{0, 768}, c, {}},
                     {{0, 0}, c, {}}, {{INFINITY, 0}, c, {}}, {{0, 768}, c, {}}};
    r.drawTriangles(nullptr, far, 6, BlendMode::Normal);
    // Repeating with absurd uv: drawn uncut (clamped), neither cut into billions nor overflowing.
    void* rep = r.createTexture(2, 2, px.data());
    TextureHandle wild{rep, 2, 2, true};
    Color4B black(0, 0, 0, 255);
    Vertex uv[3] = {{{0, 0}, black, {-1e30f, 0}}, {{900, 0}, black, {1e9f, 0}}, {{0, 768}, black, {0, 3e5f}}};
    r.drawTriangles(&wild, uv, 3, BlendMode::Normal);
    backend.endFrame();
    grab();
    EXPECT_TRUE(near(pixel(300, 500), 0, 0, 0));
}

// Offscreen frames cost no real time: the clock moves by the frame interval only.
TEST_F(SdlRender, OffscreenClockStepsWithTheFrames) {
    Director& d = Director::instance();
    // An interval of 0.125 is exact in binary, so adding it repeatedly brings no rounding and the
    // clock can be compared with the expected seconds directly.
    d.setAnimationInterval(0.125);
    EXPECT_TRUE(backend.isSteppedClock());
    // One second at 0.125 per frame is eight frames, and the loop returns how many it ran.
    EXPECT_EQ(d.mainLoop(backend, 1.0), 8u);
    EXPECT_DOUBLE_EQ(backend.now(), 1.0);
    EXPECT_EQ(d.mainLoop(backend, 0, 3), 3u);
    // Three frames move the clock by two intervals here: 1.0 + 2 * 0.125 = 1.25. The frame limit
    // ends the loop with no interval after the last frame, unlike the time limit above.
    EXPECT_DOUBLE_EQ(backend.now(), 1.25);
    EXPECT_EQ(d.getTotalFrames(), 11u);
}
