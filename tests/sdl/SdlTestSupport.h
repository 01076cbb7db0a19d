/*
 * Draws frames without a window and lets a test check their colours. grab() copies the last frame
 * into a buffer of four bytes per pixel and pixel() reads that copy, so grab() has to come first,
 * and again after each new frame.
 */
#pragma once
// Offscreen SDL backend attached to a fresh director, and pixel reading for the checks.
#include <gtest/gtest.h>
#include "backend/sdl/SdlBackend.h"
#include "scene/Director.h"
#include <cstdlib>
#include <string>
#include <vector>

struct Pixel {
    int r, g, b, a;
};

inline bool near(const Pixel& p, int r, int g, int b, int tol = 3) {
    return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}

inline std::ostream& operator<<(std::ostream& os, const Pixel& p) {
    return os << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

class SdlOffscreen : public ::testing::Test {
protected:
    static constexpr int kW = 1136, kH = 640;

    void SetUp() override {
        eng::Director::reset();
        ASSERT_TRUE(backend.openOffscreen(kW, kH)) << backend.error();
        eng::Director::instance().setBackend(&backend);
    }
    // Runs while the backend member still exists, so the director lets go of its pointer before
    // the backend is destroyed.
    void TearDown() override { eng::Director::reset(); }

    // Reads the last frame so pixel() can look at it.
    void grab() {
        int w = 0, h = 0;
        ASSERT_TRUE(backend.readPixels(frame, w, h));
        ASSERT_EQ(w, kW);
        ASSERT_EQ(h, kH);
    }
    Pixel pixel(int x, int y) const {
        // Rows follow one another from y = 0, so pixel (2, 1) starts at byte (1136 + 2) * 4 =
        // 4552.
        const uint8_t* p = &frame[(size_t(y) * kW + size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    eng::SdlBackend backend;
    std::vector<uint8_t> frame;
};
