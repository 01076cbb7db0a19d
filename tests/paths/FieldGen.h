/*
 * Builds a random grid with two end cells, so that two path searches can be run on the same input.
 * All randomness comes from the caller's generator, so one seed and one sequence of calls repeat
 * the same fields within a build. Adding, dropping or moving a draw therefore changes the fields
 * that follow it.
 */
#pragma once
// Random fields for comparing path searches: open areas, scattered obstacles, narrow roads.
#include "paths/GridTraveler.h"
#include <random>

struct FieldCase {
    // The 1x1 grid is a placeholder, since GridTraveler has no default constructor.
    GridTraveler grid{1, 1};
    eng::Vec2 from, to;
    const char* kind = "";
};

// `w` and `h` must be at least 1, as rnd() divides by them. A `kind` other than 0 or 1 gives a
// road.
inline FieldCase makeField(std::mt19937& rng, int w, int h, int kind) {
    FieldCase fc;
    fc.grid = GridTraveler(w, h);
    auto rnd = [&](int n) { return int(rng() % unsigned(n)); };
    if (kind == 0) {
        fc.kind = "open";
    } else if (kind == 1) {
        fc.kind = "obstacles";
        int share = rnd(41); // 0..40 %
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                fc.grid.setBlocked(x, y, rnd(100) < share);
    } else {
        // A narrow winding road: everything blocked, then a random walk of 1..3-wide strokes.
        fc.kind = "road";
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                fc.grid.setBlocked(x, y, true);
        int width = 1 + rnd(3);
        int x = rnd(w), y = rnd(h);
        // Wider strokes get fewer steps: 40x30 at width 2 gives 1200 / 3 = 400.
        int steps = (w * h) / (width + 1);
        for (int s = 0; s < steps; ++s) {
            for (int dy = 0; dy < width; ++dy)
                for (int dx = 0; dx < width; ++dx)
                    if (x + dx < w && y + dy < h) fc.grid.setBlocked(x + dx, y + dy, false);
            int len = 1 + rnd(6), d = rnd(4);
            for (int k = 0; k < len; ++k) {
                // Only the brush's low corner has to stay inside; its far side is clipped cell by
                // cell.
                int nx = x + (d == 0) - (d == 2), ny = y + (d == 1) - (d == 3);
                if (nx < 0 || ny < 0 || nx >= w || ny >= h) break;
                x = nx;
                y = ny;
                for (int dy = 0; dy < width; ++dy)
                    for (int dx = 0; dx < width; ++dx)
                        if (x + dx < w && y + dy < h) fc.grid.setBlocked(x + dx, y + dy, false);
            }
        }
    }
    fc.from = eng::Vec2(float(rnd(w)), float(rnd(h)));
    fc.to = eng::Vec2(float(rnd(w)), float(rnd(h)));
    // Mostly keep the ends enterable; now and then leave them as they fell.
    if (rnd(10) != 0) {
        fc.grid.setBlocked(int(fc.from.x), int(fc.from.y), false);
        fc.grid.setBlocked(int(fc.to.x), int(fc.to.y), false);
    }
    return fc;
}
