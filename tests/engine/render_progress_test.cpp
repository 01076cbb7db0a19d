/*
 * Checks the pie shape that ProgressTimer builds from a sprite, how it is drawn, and the actions
 * that change its percentage. The geometry test turns the triangle list back into its outline and
 * compares that with points worked out by hand. The drawing test visits the node and reads the
 * recorded draw calls, and the action test steps the Director and logs the percentage after each
 * step.
 */
#include "render_test_support.h"
#include "actions/Actions.h"
#include "render/ProgressTimer.h"
#include "scene/Layer.h"

using namespace eng;

namespace {

class Progress : public rt::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        png("p.png", 40, 20, rt::solid);
        sprite = Sprite::create("p.png");
        ASSERT_NE(sprite, nullptr);
    }
    // The fan's rim: the outer edge points in drawing order, checking every triangle starts at
    // the centre and shares an edge with the one before.
    static std::vector<Vec2> rim(const std::vector<Vertex>& v) {
        std::vector<Vec2> out;
        // Every three vertices form one triangle, so n triangles give n + 1 rim points. Adding 2
        // to i, rather than subtracting from the size, keeps an empty list from wrapping around.
        for (size_t i = 0; i + 2 < v.size(); i += 3) {
            EXPECT_EQ(v[i].pos, Vec2(20, 10));
            if (out.empty())
                out.push_back(v[i + 1].pos);
            else
                EXPECT_EQ(v[i + 1].pos, out.back());
            out.push_back(v[i + 2].pos);
        }
        return out;
    }
    Sprite* sprite = nullptr;
};

struct PieCase {
    float percent;
    bool reverse;
    std::vector<Vec2> rim; // node space of a 40 x 20 quad, centre (20, 10)
};

// Rim points come from angles, so they are compared with a small tolerance instead of exactly.
bool near(Vec2 a, Vec2 b) {
    return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f;
}

} // namespace

TEST_F(Progress, PieFromTwelveOClock) {
    // The corners of a 40 x 20 quad are reached at 63.4, 116.6, 243.4 and 296.6 degrees.
    const PieCase cases[] = {
        {0, false, {}},
        {25, false, {{20, 20}, {40, 20}, {40, 10}}},
        {37.5f, false, {{20, 20}, {40, 20}, {40, 0}, {30, 0}}}, // 135 degrees: on the bottom edge
        {50, false, {{20, 20}, {40, 20}, {40, 0}, {20, 0}}},
        {100, false, {{20, 20}, {40, 20}, {40, 0}, {0, 0}, {0, 20}, {20, 20}}},
        {25, true, {{20, 20}, {0, 20}, {0, 10}}},
        {37.5f, true, {{20, 20}, {0, 20}, {0, 0}, {10, 0}}},
    };
    ProgressTimer* p = ProgressTimer::create(sprite);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getContentSize(), Size(40, 20));
    for (const PieCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.percent) + (c.reverse ? " reversed" : ""));
        p->setReverseDirection(c.reverse);
        p->setPercentage(c.percent);
        std::vector<Vertex> v = p->triangles();
        // An empty rim is handled apart because size() - 1 is unsigned and would wrap at zero.
        ASSERT_EQ(v.size(), c.rim.empty() ? 0 : (c.rim.size() - 1) * 3);
        std::vector<Vec2> got = rim(v);
        ASSERT_EQ(got.size(), c.rim.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(near(got[i], c.rim[i])) << i << ": " << got[i].x << "," << got[i].y;
        // Texture coordinates follow the positions over the whole image (v counts down).
        for (auto& x : v) {
            EXPECT_FLOAT_EQ(x.uv.x, x.pos.x / 40);
            EXPECT_FLOAT_EQ(x.uv.y, 1 - x.pos.y / 20);
        }
    }
}

TEST_F(Progress, DrawsInWorldSpaceWithTheSpritesColour) {
    ProgressTimer* p = ProgressTimer::create(sprite);
    p->setPosition(100, 100);
    p->setPercentage(50);
    p->setOpacity(100);
    p->setColor(Color3B(1, 2, 3));
    // Opacity set on the timer is passed on to the sprite it wraps.
    EXPECT_EQ(sprite->getOpacity(), 100);
    backend.rec.draws.clear();
    p->visit(backend.rec);
    ASSERT_EQ(backend.rec.draws.size(), 1u);
    const auto& v = backend.rec.draws[0].vertices;
    // Half a turn has four rim points, hence three triangles and nine vertices.
    ASSERT_EQ(v.size(), 9u);
    EXPECT_EQ(backend.rec.draws[0].tex, sprite->getTexture()->handle());
    EXPECT_EQ(v[0].pos, Vec2(100, 100)); // the centre, under the centre anchor
    EXPECT_EQ(v[1].pos, Vec2(100, 110)); // 12 o'clock
    EXPECT_EQ(v[8].pos, Vec2(100, 90));  // 6 o'clock
    for (auto& x : v)
        EXPECT_TRUE(x.color == Color4B(1, 2, 3, 100));

    // At zero percent no draw call is issued at all, not even an empty one.
    p->setPercentage(0);
    backend.rec.draws.clear();
    p->visit(backend.rec);
    EXPECT_TRUE(backend.rec.draws.empty());
    // Out of range is clamped; no sprite draws nothing.
    p->setPercentage(150);
    EXPECT_EQ(p->getPercentage(), 100);
    p->setPercentage(-5);
    EXPECT_EQ(p->getPercentage(), 0);
    ProgressTimer* empty = ProgressTimer::create(nullptr);
    empty->setPercentage(50);
    EXPECT_TRUE(empty->triangles().empty());
}

TEST_F(Progress, FromToActionDrivesThePercentage) {
    Director& d = Director::instance();
    Scene* scene = Scene::create();
    ProgressTimer* p = ProgressTimer::create(sprite);
    scene->addChild(p);
    d.runWithScene(scene);
    std::string log;
    auto note = [&] { log += std::to_string(int(p->getPercentage())) + ";"; };
    p->runAction(
        Sequence::create({ProgressFromTo::create(1, 100, 0), CallFunc::create([&] { log += "done;"; })}));
    // Five steps cover times 0, 0.25, 0.5, 0.75 and 1. The callback runs inside the last step,
    // before note(), which is why "done;" precedes "0;".
    for (int i = 0; i < 5; ++i) {
        d.step(0.25f);
        note();
    }
    EXPECT_EQ(log, "100;75;50;25;done;0;");

    log.clear();
    p->setPercentage(40);
    // ProgressTo takes its start from the current percentage, so 40 to 80 over two quarter-second
    // steps passes through 60.
    p->runAction(ProgressTo::create(0.5f, 80));
    for (int i = 0; i < 3; ++i) {
        d.step(0.25f);
        note();
    }
    EXPECT_EQ(log, "40;60;80;");
}
