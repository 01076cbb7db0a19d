/*
 * Converts between touches, angles, numbers and colours without keeping any state. The angle
 * functions negate at the border to the maths library, because atan2, cos and sin count
 * counterclockwise while the battle counts clockwise.
 */
#include "battle/ScreenMath.h"
#include "input/Touch.h"
#include "scene/Director.h"
#include <climits>
#include <cmath>

namespace {
const float kRadToDeg = 57.29578f;
const float kDegToRad = 0.017453292f;

uint8_t toByte(float channel) {
    float v = channel * 255.0f;
    if (!(v > 0)) return 0; // also NaN
    if (v >= 255) return 255;
    // The cast drops the fraction: 0.5 gives 127.5 and so 127.
    return uint8_t(v);
}
} // namespace

eng::Size getScreenSize() {
    return eng::Director::instance().getVisibleSize();
}

eng::Vec2 toucheToGLPoint(const eng::Touch* touch, bool previous) {
    if (!touch) return eng::Vec2();
    eng::Vec2 view = previous ? touch->getPreviousLocationInView() : touch->getLocationInView();
    return eng::Director::instance().convertToGL(view);
}

eng::Vec2 GetDirInTouch(const eng::Touch* touch) {
    return toucheToGLPoint(touch) - toucheToGLPoint(touch, true);
}

int clampi(int v, int lo, int hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

float clampd(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

float clampAngle(float deg) {
    // 725 becomes 5; -450 becomes -90 and then 270 below.
    if (std::fabs(deg) >= 360.0f) deg = std::fmod(deg, 360.0f);
    if (deg < 0) deg += 360.0f;
    return deg;
}

float toAngle(const eng::Vec2& v) {
    // The result lies within -180 to 180, so straight up, (0, 1), gives -90; clampAngle turns that
    // into 270.
    return -(std::atan2(v.y, v.x) * kRadToDeg);
}

float getAngleBetweenPoints(const eng::Vec2& a, const eng::Vec2& b) {
    // The vector runs from b to a, so swapping the arguments turns the result by half a circle.
    return toAngle(a - b);
}

eng::Vec2 forAngle(float deg) {
    // The inverse of toAngle: 90 gives (0, -1), straight down, apart from rounding.
    float r = -deg * kDegToRad;
    return eng::Vec2(std::cos(r), std::sin(r));
}

float signf(float x) {
    return x > 0 ? 1.0f : (x < 0 ? -1.0f : 0.0f);
}

eng::Rect RectFMake(float x, float y, float w, float h) {
    return eng::Rect(x, y, w, h);
}

int roundHalfUp(float v) {
    float w = std::floor(v);
    // Out-of-range values (and NaN) would make the conversion undefined.
    if (!(w > float(INT_MIN) && w < float(INT_MAX))) return w > 0 ? INT_MAX : (w < 0 ? INT_MIN : 0);
    // -2.6 has floor -3 and fraction 0.4, so it stays -3.
    return int(w) + (v - w >= 0.5f ? 1 : 0);
}

eng::Color3B ccc3BFromccc4F(const eng::Color4F& c) {
    return eng::Color3B(toByte(c.r), toByte(c.g), toByte(c.b));
}

eng::Color4F ccc4FFromccc3B(const eng::Color3B& c) {
    return eng::Color4F(float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f, 1.0f);
}

eng::Color4F ccc4FLerp(const eng::Color4F& a, const eng::Color4F& b, float t) {
    // t is not limited, so values outside 0 to 1 run past the two colours.
    float u = 1.0f - t;
    return eng::Color4F(a.r * u + b.r * t, a.g * u + b.g * t, a.b * u + b.b * t, a.a * u + b.a * t);
}
