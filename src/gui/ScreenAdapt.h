#pragma once
// Screen adaptation: layouts are authored for a 1024-point-wide screen centred on the real one.
#include "core/Types.h"

// (design width / 2 - 512, 0): how far a 1024-wide layout sits from the left edge.
eng::Vec2 getGlobalDeltaPosition();
// The nearest standard screen size to a window size in pixels (image variants).
eng::Size nearestScreenSize(eng::Size pixels);
// Positions and scales are used as written in this build.
eng::Vec2 actualScreenPosition(eng::Vec2 p);
float actualScreenScale(float s);
bool isNeedScale();
