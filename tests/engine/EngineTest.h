#pragma once
// Shared pieces of the engine tests: a fresh director per test and nodes that log.
#include <gtest/gtest.h>
#include "backend/NullBackend.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include "support/TestScene.h"
#include <string>

// Every test ends with a fresh director and an empty release pool (it starts with one too:
// support/TestReset.h).
class EngineTest : public ::testing::Test {
protected:
    void TearDown() override { eng::Director::reset(); }

    eng::Director& dir() { return eng::Director::instance(); }
    void steps(int n, float dt) {
        for (int i = 0; i < n; ++i)
            dir().step(dt);
    }
};

// A node that writes its life cycle and its drawing into a shared log.
class LogNode : public eng::NodeRGBA {
public:
    static LogNode* make(std::string* log, const std::string& name, bool lifeCycle = false) {
        auto* n = eng::createNode<LogNode>();
        n->log_ = log;
        n->name_ = name;
        n->lifeCycle_ = lifeCycle;
        return n;
    }
    ~LogNode() override {
        if (destroyed_) *destroyed_ = true;
    }
    void draw(eng::Renderer&, const eng::Affine& world) override {
        lastWorld = world;
        if (log_ && !lifeCycle_) *log_ += name_ + ";";
    }
    void onEnter() override {
        if (log_ && lifeCycle_) *log_ += "+" + name_ + ";";
        eng::NodeRGBA::onEnter();
    }
    void onExit() override {
        if (log_ && lifeCycle_) *log_ += "-" + name_ + ";";
        eng::NodeRGBA::onExit();
    }
    void watchDestruction(bool* flag) { destroyed_ = flag; }

    eng::Affine lastWorld;

private:
    std::string* log_ = nullptr;
    std::string name_;
    bool lifeCycle_ = false;
    bool* destroyed_ = nullptr;
};
