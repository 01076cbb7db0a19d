/*
 * Checks what a DrawNode turns its primitives into: how many vertices, where they lie, and with
 * which colour, texture and blend mode. Shapes pile up in the node until clear(), and drawing
 * sends them to a RecordingRenderer, whose recorded batches the tests then read. Neighbouring
 * shapes with the same texture go out as one batch, so the vertex indices checked here depend on
 * the order of the draw calls.
 */
#include <gtest/gtest.h>
#include "draw/DrawNode.h"
#include "support/RecordingRenderer.h"
#include "scene/Director.h"
#include <functional>

using namespace eng;

namespace {

class DrawNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        Director::instance();
        node_ = DrawNode::create();
    }
    void TearDown() override { Director::reset(); }
    DrawNode* node_ = nullptr;
};

const Color4F kRed(1, 0, 0, 1);
const Vec2 kPentagon[] = {{0, 0}, {10, 0}, {12, 8}, {5, 12}, {-2, 8}};
const Vec2 kLine4[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

} // namespace

TEST_F(DrawNodeTest, VertexCountsPerPrimitive) {
    TextureHandle tex;
    struct Case {
        const char* name;
        std::function<void(DrawNode*)> draw;
        size_t vertices;
    };
    // The output is a plain triangle list. A filled shape of n points takes n - 2 triangles, so 5
    // points give 9 vertices, and each edge or strip piece is a quad of 6. Hence fill and border
    // give 9 + 30, four points give 3 quads open and 4 closed, and 9 strip points give 8 quads.
    const Case cases[] = {
        {"triangle",
         [](DrawNode* d) {
             d->drawTriangle({0, 0}, {1, 0}, {0, 1}, kRed);
         },
         3},
        {"fan of 5", [](DrawNode* d) { d->drawTriangleFan(kPentagon, 5, kRed); }, 9},
        {"polygon, border", [](DrawNode* d) { d->drawPolygon(kPentagon, 5, kRed, 1, kRed); }, 9 + 5 * 6},
        {"polygon, no fill", [](DrawNode* d) { d->drawPolygon(kPentagon, 5, Color4F(0, 0, 0, 0), 1, kRed); },
         30},
        {"rect",
         [](DrawNode* d) {
             d->drawRect({0, 0}, {5, 5}, kRed);
         },
         6},
        {"segment",
         [](DrawNode* d) {
             d->drawSegment({0, 0}, {5, 5}, 2, kRed);
         },
         6},
        {"empty segment",
         [](DrawNode* d) {
             // A segment of no length has no direction to widen across, so it yields nothing.
             d->drawSegment({3, 3}, {3, 3}, 2, kRed);
         },
         0},
        {"open polyline", [](DrawNode* d) { d->drawPolyline(kLine4, 4, false, 1, kRed); }, 18},
        {"closed polyline", [](DrawNode* d) { d->drawPolyline(kLine4, 4, true, 1, kRed); }, 24},
        {"disc of 32",
         [](DrawNode* d) {
             d->drawSolidCircle({0, 0}, 50, 32, kRed);
         },
         96},
        {"ring of 32",
         [](DrawNode* d) {
             d->drawCircle({0, 0}, 50, 32, 1.5f, kRed);
         },
         192},
        {"segments clamped",
         [](DrawNode* d) {
             // One segment cannot enclose an area; the count is raised to 3, which gives 3
             // triangles.
             d->drawSolidCircle({0, 0}, 5, 1, kRed);
         },
         9},
        {"strip of 9",
         [&](DrawNode* d) {
             Vec2 p[9];
             for (int i = 0; i < 9; ++i)
                 p[i] = Vec2(float(i) * 10, 0);
             d->drawTexturedStrip(p, 9, 8, &tex, Rect());
         },
         48},
        {"square cap",
         [&](DrawNode* d) {
             d->drawTexturedSquare({0, 0}, 4, &tex, Rect());
         },
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node_->clear();
        c.draw(node_);
        EXPECT_EQ(node_->vertexCount(), c.vertices);
        RecordingRenderer r;
        node_->draw(r, Affine::identity());
        EXPECT_EQ(r.vertexCount(), c.vertices);
    }
}

TEST_F(DrawNodeTest, DrawsInWorldSpaceWithColourAndBlend) {
    // Colours become bytes by rounding: 0.5 * 255 = 127.5 gives 128 and 0.25 * 255 = 63.75 gives
    // 64.
    node_->drawRect({0, 0}, {5, 5}, Color4F(1, 0.5f, 0, 0.25f));
    node_->setBlendMode(BlendMode::Additive);
    Node* parent = Node::create();
    parent->setPosition(10, 20);
    parent->setScale(2);
    parent->addChild(node_);
    RecordingRenderer r;
    parent->visit(r, Affine::identity());
    ASSERT_EQ(r.draws.size(), 1u);
    const RecordedDraw& d = r.draws[0];
    EXPECT_EQ(d.blend, BlendMode::Additive);
    EXPECT_EQ(d.texture, nullptr);
    for (const Vertex& v : d.vertices)
        EXPECT_EQ(v.color, Color4B(255, 128, 0, 64));
    EXPECT_EQ(d.vertices[0].pos, Vec2(10, 20));
    // The corner (5, 5) is scaled by 2 and then moved by (10, 20).
    EXPECT_EQ(d.vertices[2].pos, Vec2(20, 30));

    node_->clear();
    r.clearDraws();
    parent->visit(r, Affine::identity());
    EXPECT_TRUE(r.draws.empty());
}

TEST_F(DrawNodeTest, CirclesLieOnTheirRadii) {
    Vec2 c(100, 50);
    node_->drawSolidCircle(c, 40, 32, kRed);
    node_->drawCircle(c, 40, 32, 1.5f, Color4F(0, 1, 0, 1));
    RecordingRenderer r;
    node_->draw(r, Affine::identity());
    ASSERT_EQ(r.draws.size(), 1u); // one colour batch
    const auto& v = r.draws[0].vertices;
    ASSERT_EQ(v.size(), 96u + 192u);
    for (size_t i = 0; i < 96; ++i) {
        float d = v[i].pos.distance(c);
        // Each disc triangle starts at the centre, so indices 0, 3, 6 and so on hold it and the
        // other two vertices lie on the rim.
        if (i % 3 == 0)
            EXPECT_EQ(v[i].pos, c);
        else
            EXPECT_NEAR(d, 40, 1e-3);
    }
    // The line width grows inwards: radius 40 is the outer edge and 40 - 1.5 = 38.5 the inner.
    // Each of the 32 quads has three vertices on either edge, so both counts come to 96.
    int inner = 0, outer = 0;
    for (size_t i = 96; i < v.size(); ++i) {
        float d = v[i].pos.distance(c);
        if (std::fabs(d - 38.5f) < 1e-3f)
            ++inner;
        else if (std::fabs(d - 40) < 1e-3f)
            ++outer;
        EXPECT_EQ(v[i].color, Color4B(0, 255, 0, 255));
    }
    EXPECT_EQ(inner, 96);
    EXPECT_EQ(outer, 96);
}

TEST_F(DrawNodeTest, StripAlternatesTextureEdgesAlongTheBolt) {
    TextureHandle tex;
    tex.native = &tex;
    const Vec2 pts[] = {{0, 0}, {10, 3}, {20, 0}};
    const Rect body(0.25f, 0, 0.5f, 0.5f); // u 0.25..0.75, v 0..0.5
    node_->drawRect({0, 0}, {1, 1}, kRed);
    node_->drawTexturedStrip(pts, 3, 8, &tex, body, Color4B(255, 255, 255, 128));
    node_->drawTexturedSquare(pts[0], 4, &tex, Rect(0.75f, 0, 0.25f, 0.5f));
    RecordingRenderer r;
    node_->draw(r, Affine::identity());
    ASSERT_EQ(r.draws.size(), 2u); // colour, then one textured batch for strip and cap
    EXPECT_EQ(r.draws[1].texture, &tex);
    const auto& v = r.draws[1].vertices;
    ASSERT_EQ(v.size(), 12u + 6u);
    // The bolt runs along +x, so the + side is 4 above each point.
    EXPECT_EQ(v[0].pos, Vec2(0, 4));
    EXPECT_EQ(v[0].uv, Vec2(0.25f, 0));
    EXPECT_EQ(v[1].pos, Vec2(0, -4));
    EXPECT_EQ(v[1].uv, Vec2(0.25f, 0.5f));
    // Along the strip u flips at each point, 0.25, 0.75, 0.25, while v marks the side: 0 above,
    // 0.5 below. Six vertices make a piece, so index 7 is the second vertex of the second piece
    // and index 10 its far lower corner.
    EXPECT_EQ(v[2].pos, Vec2(10, 7));
    EXPECT_EQ(v[2].uv, Vec2(0.75f, 0));
    EXPECT_EQ(v[7].pos, Vec2(10, -1));
    EXPECT_EQ(v[7].uv, Vec2(0.75f, 0.5f));
    EXPECT_EQ(v[10].pos, Vec2(20, -4));
    EXPECT_EQ(v[10].uv, Vec2(0.25f, 0.5f));
    EXPECT_EQ(v[0].color, Color4B(255, 255, 255, 128));
    // The cap: a square of side 8 around the first point.
    EXPECT_EQ(v[12].pos, Vec2(-4, -4));
    // Texture v runs downwards, so the lower corner takes the larger v.
    EXPECT_EQ(v[12].uv, Vec2(0.75f, 0.5f));
    EXPECT_EQ(v[14].pos, Vec2(4, 4));
    EXPECT_EQ(v[14].uv, Vec2(1, 0));

    // The texture object behind a handle stays alive until clear().
    RefPtr<Node> owner = Node::create();
    // The count is taken first because the reference held by owner need not be the only one.
    unsigned refs = owner->refCount();
    node_->drawTexturedSquare(pts[2], 4, &tex, Rect(), Color4B(), owner.get());
    EXPECT_EQ(owner->refCount(), refs + 1);
    node_->clear();
    EXPECT_EQ(owner->refCount(), refs);
}
