#include "render_test_support.h"
#include "actions/Actions.h"
#include "render/Sprite.h"
#include "scene/Layer.h"
#include <functional>

using namespace eng;

namespace {

class Sprites : public rt::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
        png("s.png", 8, 4, texel);
    }
    static Color4B texel(int x, int y) { return Color4B(uint8_t(x * 30), uint8_t(y * 60), 0, 255); }

    // Draws the node alone (under its parents) and returns what reached the renderer.
    std::vector<rt::DrawCall> drawn(Node* n) {
        backend.rec.draws.clear();
        n->visit(backend.rec);
        return backend.rec.draws;
    }
};

struct Corner {
    Vec2 pos, uv;
};

// How many of the drawn vertices sit at this corner with this uv.
int countAt(const std::vector<Vertex>& v, const Corner& c) {
    int n = 0;
    for (auto& x : v)
        if (std::fabs(x.pos.x - c.pos.x) < 1e-4f && std::fabs(x.pos.y - c.pos.y) < 1e-4f && x.uv == c.uv) ++n;
    return n;
}

struct QuadCase {
    const char* name;
    std::function<void(Sprite*, Node*)> setup;
    Corner bl, br, tl, tr;
};

} // namespace

TEST_F(Sprites, QuadFollowsAnchorFlipAndTransform) {
    // Sprite of rect (2,1,4,2) of an 8x4 texture at (100,50): u from 0.25 to 0.75, v (down)
    // from 0.25 at the top to 0.75 at the bottom.
    const Vec2 uvBL(0.25f, 0.75f), uvBR(0.75f, 0.75f), uvTL(0.25f, 0.25f), uvTR(0.75f, 0.25f);
    const QuadCase cases[] = {
        {"centre anchor",
         [](Sprite*, Node*) {},
         {{98, 49}, uvBL},
         {{102, 49}, uvBR},
         {{98, 51}, uvTL},
         {{102, 51}, uvTR}},
        {"anchor 0,0",
         [](Sprite* s, Node*) { s->setAnchorPoint(Vec2(0, 0)); },
         {{100, 50}, uvBL},
         {{104, 50}, uvBR},
         {{100, 52}, uvTL},
         {{104, 52}, uvTR}},
        {"flip x",
         [](Sprite* s, Node*) { s->setFlipX(true); },
         {{98, 49}, uvBR},
         {{102, 49}, uvBL},
         {{98, 51}, uvTR},
         {{102, 51}, uvTL}},
        {"flip y",
         [](Sprite* s, Node*) { s->setFlipY(true); },
         {{98, 49}, uvTL},
         {{102, 49}, uvTR},
         {{98, 51}, uvBL},
         {{102, 51}, uvBR}},
        {"flip both",
         [](Sprite* s, Node*) {
             s->setFlipX(true);
             s->setFlipY(true);
         },
         {{98, 49}, uvTR},
         {{102, 49}, uvTL},
         {{98, 51}, uvBR},
         {{102, 51}, uvBL}},
        {"scaled parent",
         [](Sprite*, Node* p) {
             p->setPosition(10, 20);
             p->setScale(2);
         },
         {{206, 118}, uvBL},
         {{214, 118}, uvBR},
         {{206, 122}, uvTL},
         {{214, 122}, uvTR}},
        // Clockwise: the bottom edge turns to face left.
        {"rotated 90",
         [](Sprite* s, Node*) { s->setRotation(90); },
         {{99, 52}, uvBL},
         {{99, 48}, uvBR},
         {{101, 52}, uvTL},
         {{101, 48}, uvTR}},
    };
    for (const QuadCase& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> parent = Node::create();
        Sprite* s = Sprite::create("s.png", Rect(2, 1, 4, 2));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(s->getContentSize(), Size(4, 2));
        parent->addChild(s);
        s->setPosition(100, 50);
        c.setup(s, parent.get());
        auto calls = drawn(parent.get());
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].tex, s->getTexture()->handle());
        ASSERT_EQ(calls[0].vertices.size(), 6u);
        // Two triangles over the quad: the corners of one diagonal twice, the others once.
        EXPECT_EQ(countAt(calls[0].vertices, c.bl), 1);
        EXPECT_EQ(countAt(calls[0].vertices, c.tr), 1);
        EXPECT_EQ(countAt(calls[0].vertices, c.br), 2);
        EXPECT_EQ(countAt(calls[0].vertices, c.tl), 2);
    }
}

TEST_F(Sprites, RectPastARepeatingTextureWraps) {
    Texture2D* t = TextureCache::instance().addImage("s.png");
    t->setRepeat(true);
    Sprite* s = Sprite::createWithTexture(t);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(8, 4));
    Vertex q[4];
    // The loader strip: the rect slides right by a texture width and more.
    for (float x : {6.0f, 14.0f, -10.0f}) {
        SCOPED_TRACE(x);
        s->setTextureRect(Rect(x, 0, 8, 4));
        EXPECT_EQ(s->getContentSize(), Size(8, 4));
        s->quadVertices(q);
        EXPECT_FLOAT_EQ(q[0].uv.x, x / 8);
        EXPECT_FLOAT_EQ(q[1].uv.x, x / 8 + 1);
        // Same picture each time: columns 6 and 5 at the left and right edges.
        EXPECT_EQ(rt::str(rt::cornerTexel(t, q, 2)), rt::str(texel(6, 0)));
        EXPECT_EQ(rt::str(rt::cornerTexel(t, q, 1)), rt::str(texel(5, 3)));
    }
    // A narrower rect shrinks the content size with it.
    s->setTextureRect(Rect(20, 1, 2, 3));
    EXPECT_EQ(s->getContentSize(), Size(2, 3));
}

TEST_F(Sprites, ColourAndOpacityShowAtTheNextDraw) {
    Director& d = Director::instance();
    Scene* scene = Scene::create();
    Sprite* s = Sprite::create("s.png");
    ASSERT_NE(s, nullptr);
    scene->addChild(s);
    d.runWithScene(scene);
    s->setColor(Color3B(10, 20, 30));
    s->runAction(FadeTo::create(0.5f, 0));
    // Each frame draws the scene; the fade moves the alpha, the colour stays.
    const uint8_t alphas[] = {255, 128, 0};
    for (uint8_t a : alphas) {
        backend.rec.draws.clear();
        d.step(0.25f);
        ASSERT_EQ(backend.rec.draws.size(), 1u);
        for (auto& v : backend.rec.draws[0].vertices)
            EXPECT_TRUE(v.color == Color4B(10, 20, 30, a)) << rt::str(v.color);
    }
    s->setBlendMode(BlendMode::Additive);
    auto calls = drawn(s);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].blend, BlendMode::Additive);
}

TEST_F(Sprites, WithoutTextureOrSourceThereIsNothingToDraw) {
    Sprite* bare = Sprite::create();
    ASSERT_NE(bare, nullptr);
    bare->setTextureRect(Rect(0, 0, 30, 10));
    EXPECT_EQ(bare->getContentSize(), Size(30, 10));
    EXPECT_EQ(bare->getTexture(), nullptr);
    EXPECT_TRUE(drawn(bare).empty());
    Sprite* fromNull = Sprite::createWithTexture(nullptr, Rect(0, 0, 5, 6));
    ASSERT_NE(fromNull, nullptr);
    EXPECT_EQ(fromNull->getContentSize(), Size(5, 6));
    EXPECT_TRUE(drawn(fromNull).empty());

    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    EXPECT_EQ(Sprite::create("missing.png", Rect(0, 0, 1, 1)), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("missing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
}

TEST_F(Sprites, DisplayFrameRoundTrip) {
    Sprite* s = Sprite::create("s.png", Rect(0, 0, 2, 2));
    ASSERT_NE(s, nullptr);
    RefPtr<SpriteFrame> before = s->displayFrame();
    EXPECT_TRUE(s->isFrameDisplayed(before.get()));
    png("t.png", 4, 4, rt::solid);
    SpriteFrame* other = SpriteFrame::create("t.png", Rect(1, 1, 3, 2));
    ASSERT_NE(other, nullptr);
    s->setDisplayFrame(other);
    EXPECT_EQ(s->displayFrame(), other);
    EXPECT_EQ(s->getTexture(), other->getTexture());
    EXPECT_EQ(s->getContentSize(), Size(3, 2));
    EXPECT_FALSE(s->isFrameDisplayed(before.get()));
    s->setDisplayFrame(before.get());
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 2, 2));
    EXPECT_EQ(s->getContentSize(), Size(2, 2));
    EXPECT_TRUE(s->isFrameDisplayed(before.get()));
    // Showing the frame a sprite holds as its only reference is safe.
    s->setDisplayFrame(s->displayFrame());
    EXPECT_TRUE(s->isFrameDisplayed(before.get()));
    // A new rectangle is no longer that frame.
    s->setTextureRect(Rect(0, 0, 1, 1));
    EXPECT_NE(s->displayFrame(), before.get());
}

namespace {
// A game sprite with its own init and draw, as the game's marks and labels are.
class Mark : public Sprite {
public:
    std::string log;
    bool init() override {
        log += "init;";
        return initWithFile("s.png", Rect(0, 0, 2, 2));
    }
    void draw(Renderer& r, const Affine& world) override {
        log += "draw;";
        Sprite::draw(r, world);
    }
};
} // namespace

TEST_F(Sprites, SubclassesAndBatches) {
    Mark* m = createNode<Mark>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getContentSize(), Size(2, 2));

    SpriteBatchNode* batch = SpriteBatchNode::create("s.png");
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getTexture(), TextureCache::instance().textureForKey("s.png"));
    batch->addChild(m);
    batch->addChild(Sprite::createWithTexture(batch->getTexture()));
    EXPECT_EQ(drawn(batch).size(), 2u);
    EXPECT_EQ(m->log, "init;draw;");
    EXPECT_EQ(SpriteBatchNode::create("missing.png"), nullptr);
}
