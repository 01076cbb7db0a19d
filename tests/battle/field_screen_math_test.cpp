/*
 * Checks the plain helpers that turn angles, colours and touches into the values the battle screen
 * uses. The first tests feed constants to free functions and share nothing. The touch test depends
 * on the Director singleton: the design and frame sizes must be set before a touch is converted,
 * and the singleton is reset on both sides so the sizes do not leak into other tests.
 */
#include "battle/ScreenMath.h"
#include "input/Touch.h"
#include "scene/Director.h"
#include <gtest/gtest.h>

using eng::Vec2;

TEST(ScreenMath, AngleTurnsAndClamps) {
    struct {
        float in, out;
    } angles[] = {
        {0, 0}, {359.5f, 359.5f}, {360, 0}, {-90, 270}, {-360, 0}, {725, 5}, {-725, 355}, {-0.5f, 359.5f},
    };
    for (auto& c : angles)
        EXPECT_FLOAT_EQ(clampAngle(c.in), c.out) << c.in;

    // Halves go up, not away from zero: -2.5 gives -2 while -2.51 gives -3.
    struct {
        float in;
        int out;
    } rounds[] = {
        {2.5f, 3}, {2.49f, 2}, {-2.5f, -2}, {-2.51f, -3}, {-0.5f, 0}, {0, 0}, {7, 7},
    };
    for (auto& c : rounds)
        EXPECT_EQ(roundHalfUp(c.in), c.out) << c.in;

    EXPECT_EQ(clampi(5, 0, 3), 3);
    EXPECT_EQ(clampi(-1, 0, 3), 0);
    EXPECT_EQ(clampi(2, 5, 1), 5); // lo wins below lo
    EXPECT_FLOAT_EQ(clampd(0.25f, 0.5f, 1), 0.5f);
    EXPECT_FLOAT_EQ(clampd(1.5f, 0.5f, 1), 1);
    EXPECT_FLOAT_EQ(signf(-3), -1);
    EXPECT_FLOAT_EQ(signf(0), 0);
    EXPECT_FLOAT_EQ(signf(0.125f), 1);
}

TEST(ScreenMath, AnglesAreClockwiseFromEast) {
    EXPECT_FLOAT_EQ(toAngle(Vec2(1, 0)), 0);
    EXPECT_FLOAT_EQ(toAngle(Vec2(0, -1)), 90); // south is a quarter turn clockwise
    EXPECT_FLOAT_EQ(toAngle(Vec2(0, 1)), -90);
    // The angle is that of the first point minus the second: (0,0) - (0,10) points south, hence
    // 90.
    EXPECT_FLOAT_EQ(getAngleBetweenPoints(Vec2(0, 0), Vec2(0, 10)), 90);
    EXPECT_FLOAT_EQ(getAngleBetweenPoints(Vec2(5, 5), Vec2(0, 0)), -45);
    Vec2 south = forAngle(90);
    EXPECT_NEAR(south.x, 0, 1e-6);
    EXPECT_NEAR(south.y, -1, 1e-6);
    // Nine angles that stay clear of 180, where 180 and -180 name the same direction.
    for (float a = -170; a <= 170; a += 42.5f) {
        Vec2 v = forAngle(a);
        EXPECT_NEAR(v.length(), 1, 1e-6);
        EXPECT_NEAR(toAngle(v), a, 1e-3) << a;
    }
}

TEST(ScreenMath, Colours) {
    eng::Color3B b = ccc3BFromccc4F(eng::Color4F(1, 0.5f, 2, 1));
    // Channels are clamped, then cut rather than rounded: 0.5 * 255 = 127.5 gives 127.
    EXPECT_EQ(b, eng::Color3B(255, 127, 255));
    EXPECT_EQ(ccc3BFromccc4F(eng::Color4F(-1, 0, 0.999f, 1)), eng::Color3B(0, 0, 254));
    eng::Color4F f = ccc4FFromccc3B(eng::Color3B(255, 0, 51));
    EXPECT_FLOAT_EQ(f.r, 1);
    EXPECT_FLOAT_EQ(f.b, 0.2f);
    EXPECT_FLOAT_EQ(f.a, 1);
    eng::Color4F m = ccc4FLerp(eng::Color4F(0, 1, 0, 1), eng::Color4F(1, 0, 0.5f, 0), 0.25f);
    EXPECT_FLOAT_EQ(m.r, 0.25f);
    EXPECT_FLOAT_EQ(m.g, 0.75f);
    EXPECT_FLOAT_EQ(m.b, 0.125f);
    EXPECT_FLOAT_EQ(m.a, 0.75f);
    eng::Rect r = RectFMake(1, 2, 3.5f, 4);
    EXPECT_EQ(r, eng::Rect(1, 2, 3.5f, 4));
}

TEST(ScreenMath, TouchesInGLPointsOnAWideScreen) {
    eng::Director::reset();
    eng::Director& d = eng::Director::instance();
    d.setDesignResolutionSize(1024, 768);
    d.setFrameSize(eng::Size(2732, 1536)); // twice the points, wider than the design
    // The height sets the scale: 1536 / 768 = 2, so the width is 2732 / 2 = 1366.
    EXPECT_EQ(getScreenSize(), eng::Size(1366, 768));
    eng::RefPtr<eng::Touch> t = eng::RefPtr<eng::Touch>::adopt(new eng::Touch(1, Vec2(200, 100)));
    // Touches count y from the top: 100 / 2 = 50 points down, and 768 - 50 = 718.
    EXPECT_EQ(toucheToGLPoint(t.get()), Vec2(100, 718));
    t->moveTo(Vec2(220, 80));
    // With true the position before the move is read.
    EXPECT_EQ(toucheToGLPoint(t.get(), true), Vec2(100, 718));
    EXPECT_EQ(GetDirInTouch(t.get()), Vec2(10, 10)); // up the screen is +y
    EXPECT_EQ(toucheToGLPoint(nullptr), Vec2(0, 0));
    eng::Director::reset();
}
