#include "battle/CollisionPolygon.h"
#include <gtest/gtest.h>
#include <cmath>
#include <initializer_list>

using eng::Vec2;

namespace {
eng::RefPtr<CollisionPolygon> shape(std::initializer_list<Vec2> pts, Vec2 pos = Vec2(), float angle = 0) {
    auto p = eng::RefPtr<CollisionPolygon>::adopt(new CollisionPolygon(int(pts.size())));
    for (const Vec2& v : pts)
        p->addPoint(v);
    p->setPos(pos);
    p->setAngle(angle);
    return p;
}
// A square of side 2h centred on the origin of its owner.
eng::RefPtr<CollisionPolygon> square(float h, Vec2 pos, float angle = 0) {
    return shape({{-h, -h}, {-h, h}, {h, h}, {h, -h}}, pos, angle);
}
} // namespace

TEST(CollisionPolygon, HitTable) {
    const float d = 20 / std::sqrt(2.0f); // half side of a square whose corners are 20 from its centre
    struct Case {
        const char* name;
        eng::RefPtr<CollisionPolygon> a, b;
        bool hit;
    };
    Case cases[] = {
        // Shapes whose bounding rectangles overlap but which do not touch: an axis through the
        // corner positions (seen from the world origin) finds no gap, the edge normals do.
        {"diamonds apart on the diagonal", square(d, {100, 100}, 45), square(d, {122, 122}, 45), false},
        {"triangles facing across a gap", shape({{100, 100}, {140, 100}, {100, 140}}),
         shape({{145, 145}, {145, 105}, {105, 145}}), false},
        {"diamonds overlapping on the diagonal", square(d, {100, 100}, 45), square(d, {118, 118}, 45), true},
        {"overlapping squares", square(10, {0, 0}), square(10, {15, 5}), true},
        {"edges touching", square(10, {0, 0}), square(10, {20, 0}), true},
        {"one inside the other", square(30, {50, 50}, 30), square(2, {52, 49}, 10), true},
        {"bounding rectangles apart", square(10, {0, 0}), square(10, {21.5f, 0}), false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a->isPointInside(c.b.get()), c.hit);
        EXPECT_EQ(c.b->isPointInside(c.a.get()), c.hit);
    }
    // The first two are not settled by the rectangle pre-check.
    EXPECT_TRUE(cases[0].a->boundingBox().intersects(cases[0].b->boundingBox()));
    EXPECT_TRUE(cases[1].a->boundingBox().intersects(cases[1].b->boundingBox()));
}

TEST(CollisionPolygon, RotationNeverChangesClearCases) {
    for (float angle = 0; angle < 360; angle += 7.5f) {
        SCOPED_TRACE(angle);
        auto a = square(10, {200, 300}, angle);
        EXPECT_TRUE(a->isPointInside(square(10, {212, 306}, -angle).get()));
        // 30 apart: even the corners (14.2 from each centre) cannot meet.
        EXPECT_FALSE(a->isPointInside(square(10, {200, 330.5f}, angle * 2).get()));
        // A thin projectile far outside the target's rectangle, at any angle.
        EXPECT_FALSE(shape({{-8, -1}, {-8, 1}, {8, 1}, {8, -1}}, {240, 300}, angle)->isPointInside(a.get()));
    }
}

TEST(CollisionPolygon, PlacementAndBounds) {
    auto p = shape({{10, 0}, {10, 4.75f}, {0, 0}}, {5, 5}, 90); // a quarter turn clockwise
    const auto& pts = p->transformPoints();
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_NEAR(pts[0].x, 5, 1e-4);
    EXPECT_NEAR(pts[0].y, -5, 1e-4);
    EXPECT_NEAR(pts[1].x, 9.75f, 1e-4);
    EXPECT_NEAR(pts[1].y, -5, 1e-4);
    eng::Rect f = p->boundingBoxF();
    EXPECT_NEAR(f.size.width, 4.75f, 1e-4);
    EXPECT_NEAR(f.size.height, 10, 1e-4);
    EXPECT_EQ(p->boundingBox().size.width, 4); // cut to a whole number for the pre-check
    // Moving it moves the placed points.
    p->setPos(Vec2(0, 0));
    EXPECT_NEAR(p->transformPoints()[0].y, -10, 1e-4);

    // A full polygon ignores further points; no shape and no points never hit.
    auto full = shape({{0, 0}, {1, 0}});
    full->addPoint(Vec2(5, 5));
    EXPECT_EQ(full->getCount(), 2);
    EXPECT_EQ(full->points()[1], Vec2(1, 0));
    EXPECT_FALSE(full->isPointInside(nullptr));
    auto empty = eng::RefPtr<CollisionPolygon>::adopt(new CollisionPolygon(4));
    EXPECT_FALSE(empty->isPointInside(full.get()));
    EXPECT_FALSE(full->isPointInside(empty.get()));
    EXPECT_EQ(eng::RefPtr<CollisionPolygon>::adopt(new CollisionPolygon(-3))->getCapacity(), 0);
}
