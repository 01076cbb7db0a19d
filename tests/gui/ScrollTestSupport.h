#pragma once
// Shared by the strip and menu tests: a fresh director and bus per test, touches given in
// design points, a fake touch clock, and a screen that forwards its touches to a strip and
// logs what the strip tells it.
#include <gtest/gtest.h>
#include "base/EventMng.h"
#include "gui/Scroll.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include <cstdint>
#include <string>

class StripScreen : public eng::Layer, public ScrollDelegate {
public:
    static StripScreen* create() { return eng::createNode<StripScreen>(); }
    bool init() override {
        if (!eng::Layer::init()) return false;
        setTouchEnabled(true); // set touches
        return true;
    }
    void onSetlectedItem(int i) override { log += "sel" + std::to_string(i) + ";"; }
    void onScrollEndMove() override { log += "end;"; }
    void touchesBegan(const eng::TouchSet& t) override {
        log += "began;";
        if (strip) strip->TouchesBegan(t);
    }
    void touchesMoved(const eng::TouchSet& t) override {
        if (strip) strip->TouchesMoved(t);
    }
    void touchesEnded(const eng::TouchSet& t) override {
        if (strip) strip->TouchesEnded(t);
    }

    ScrollEx* strip = nullptr; // a child
    std::string log;
};

class StripTest : public ::testing::Test {
protected:
    void SetUp() override {
        fresh();
        ScrollEx::setClock([this] { return nowUs; });
    }
    void TearDown() override {
        ScrollEx::setClock(nullptr);
        fresh();
    }
    static void fresh() {
        eng::Director::reset();
        EventMng::getInstance().clear();
    }
    eng::Director& dir() { return eng::Director::instance(); }

    // A running scene holding a screen; the strip (when given) is added to the screen.
    StripScreen* startScreen(ScrollEx* strip = nullptr) {
        eng::Scene* s = eng::Scene::create();
        StripScreen* screen = StripScreen::create();
        s->addChild(screen);
        if (strip) {
            screen->addChild(strip);
            screen->strip = strip;
            strip->setDelegate(screen);
        }
        dir().runWithScene(s);
        dir().step(0);
        return screen;
    }
    // Design points (origin bottom left) to the view, as the platform reports touches.
    void touch(eng::TouchPhase phase, eng::Vec2 p, int id = 1) {
        dir().handleTouch(phase, id, dir().convertToUI(p));
    }
    void advance(double seconds) { nowUs += int64_t(seconds * 1e6); }
    // Frames of dt until the node has no actions left (at most `limit`); the frames taken.
    int settle(eng::Node* n, float dt, int limit = 400) {
        int frames = 0;
        while (n->numberOfRunningActions() > 0 && frames < limit) {
            dir().step(dt);
            ++frames;
        }
        return frames;
    }

    int64_t nowUs = 1000000;
};
