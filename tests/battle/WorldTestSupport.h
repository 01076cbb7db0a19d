#pragma once
// Shared by the world and game-object tests: a running scene holding a fresh world that is
// the game's world, and game objects of any kind that write their ticks into a log.
#include "battle/GameObj.h"
#include "battle/GameTestSupport.h"
#include "battle/World.h"
#include "scene/Layer.h"
#include <functional>

// A game object of a chosen kind; each tick appends "name@dt;" to the log.
class LogObj : public GameObj {
public:
    static LogObj* make(const char* name, int kind = KindPlain, std::string* log = nullptr) {
        LogObj* o = eng::createNode<LogObj>();
        o->name = name;
        o->kind = kind;
        o->log = log;
        return o;
    }
    int objType() const override { return kind; }
    void update(float dt) override {
        if (log) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%s@%g;", name.c_str(), double(dt));
            *log += buf;
        }
        GameObj::update(dt);
        if (onTick) onTick(this);
    }
    // A square body of side 2 × half around the position.
    LogObj* body(float half) {
        CollisionPolygon* p = CollisionPolygon::create(4);
        p->addPoint({-half, -half});
        p->addPoint({-half, half});
        p->addPoint({half, half});
        p->addPoint({half, -half});
        setPolygon(p);
        return this;
    }

    std::string name;
    int kind = KindPlain;
    std::string* log = nullptr;
    std::function<void(LogObj*)> onTick;
};

class WorldTest : public GameRulesTest {
protected:
    void SetUp() override {
        GameRulesTest::SetUp();
        scene_ = eng::Scene::create();
        world_ = World::create();
        scene_->addChild(world_, 0);
        game().setWorld(world_);
        eng::Director::instance().runWithScene(scene_);
        eng::Director::instance().step(0); // the scene enters
    }
    void TearDown() override {
        game().setWorld(nullptr);
        GameRulesTest::TearDown();
    }
    static void step(float dt) { eng::Director::instance().step(dt); }
    // The names of the listed objects, comma separated.
    static std::string names(const eng::RefArray<GameObj>& list) {
        std::string out;
        for (GameObj* o : list)
            out += (out.empty() ? "" : ",") + static_cast<LogObj*>(o)->name;
        return out;
    }
    static std::string names(const std::vector<GameObj*>& list) {
        std::string out;
        for (GameObj* o : list)
            out += (out.empty() ? "" : ",") + static_cast<LogObj*>(o)->name;
        return out;
    }
    LogObj* add(const char* name, int kind = KindPlain, bool active = true, int z = 0) {
        LogObj* o = LogObj::make(name, kind, &ticks_);
        if (active) o->activate();
        game().addGameObj(o, z);
        return o;
    }

    eng::Scene* scene_ = nullptr;
    World* world_ = nullptr;
    std::string ticks_;
};
