/*
 * Works out the left margin of the centred layout and picks a standard image size for a window,
 * while the position and scale functions return their argument unchanged.
 */
#include "gui/ScreenAdapt.h"
#include "scene/Director.h"
#include <cmath>

eng::Vec2 getGlobalDeltaPosition() {
    return eng::Vec2(eng::Director::instance().getWinSize().width / 2 - 512, 0);
}

namespace {
// Ties go to the first (smaller) candidate.
float nearer(float v, float a, float b) { return std::fabs(v - b) < std::fabs(v - a) ? b : a; }
} // namespace

// The width is chosen first and decides the height: 1000x700 gives width 1024, then height 768,
// which is 68 away while 600 is 100 away.
eng::Size nearestScreenSize(eng::Size px) {
    static const float widths[] = {480, 800, 854, 960, 1024, 1280, 1440, 1920};
    float w = widths[0];
    for (float c : widths)
        if (std::fabs(px.width - c) < std::fabs(px.width - w)) w = c;
    float h = 320;
    if (w == 800 || w == 854) h = 480;
    else if (w == 960) h = 640;
    else if (w == 1024) h = nearer(px.height, 600, 768);
    else if (w == 1280) h = 800;
    else if (w == 1440) h = 900;
    else if (w == 1920) h = nearer(px.height, 1080, 1200);
    return eng::Size(w, h);
}

eng::Vec2 actualScreenPosition(eng::Vec2 p) { return p; }
float actualScreenScale(float s) { return s; }
bool isNeedScale() { return false; }
