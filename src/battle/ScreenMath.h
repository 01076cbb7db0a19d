#pragma once
// Small screen, touch, angle, clamp and colour functions the battle uses everywhere.
// Angles are degrees, clockwise, 0 pointing east.
#include "core/Types.h"

namespace eng {
class Touch;
}

// The visible size in design points.
eng::Size getScreenSize();
// The touch's current (or, with `previous`, previous) location in GL points; (0, 0) for none.
eng::Vec2 toucheToGLPoint(const eng::Touch* touch, bool previous = false);
// How far the touch moved since its last report, in GL points.
eng::Vec2 GetDirInTouch(const eng::Touch* touch);

// v limited to lo … hi; lo wins when v < lo (also when lo > hi).
int clampi(int v, int lo, int hi);
float clampd(float v, float lo, float hi);

// Into [0, 360): whole turns are removed toward zero, then a negative rest gets a turn added.
float clampAngle(float deg);
// Clockwise angle of the vector a − b.
float getAngleBetweenPoints(const eng::Vec2& a, const eng::Vec2& b);
// Clockwise angle of v.
float toAngle(const eng::Vec2& v);
// The unit vector pointing at a clockwise angle.
eng::Vec2 forAngle(float deg);
float signf(float x);

eng::Rect RectFMake(float x, float y, float w, float h);
// Half-up rounding: floor, plus 1 when the fraction is 0.5 or more (−2.5 gives −2). The
// C library owns the name `round`, so ours carries its rule in its name.
int roundHalfUp(float v);

// Each channel × 255, cut to a byte (clamped first); and back, alpha 1.
eng::Color3B ccc3BFromccc4F(const eng::Color4F& c);
eng::Color4F ccc4FFromccc3B(const eng::Color3B& c);
// a × (1 − t) + b × t per channel.
eng::Color4F ccc4FLerp(const eng::Color4F& a, const eng::Color4F& b, float t);
