#pragma once
// Shared by the game-rules tests: a fresh director, pause, seams and game state per test, a
// bus recorder that writes "id=payload;" for the battle announcements, and plain enemies,
// worlds and levels for the rules to work on.
#include "base/EventMng.h"
#include "base/GamePause.h"
#include "battle/Game.h"
#include "scene/Director.h"
#include <cstdio>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

// Records 1, 2, 15, 16 and 21 with their payloads.
class BusLog : public eng::Ref, public EventObject {
public:
    std::string text;
    bool processEvent(Event* e) override {
        char buf[64];
        if (!e->data)
            std::snprintf(buf, sizeof buf, "%d=none;", e->id);
        else if (e->id == EventScoreChanged || e->id == EventMoneyChanged)
            std::snprintf(buf, sizeof buf, "%d=%g;", e->id, *static_cast<double*>(e->data));
        else
            std::snprintf(buf, sizeof buf, "%d=%d;", e->id, IntFromEventData(e));
        text += buf;
        return false;
    }
    std::string take() {
        std::string t;
        t.swap(text);
        return t;
    }
};

struct FakeEnemy : ITargetEnemy {
    std::string name;
    eng::Vec2 pos;
    bool active = true, dead = false, needDel = false;
    std::string* calls = nullptr;

    FakeEnemy(std::string n, eng::Vec2 p) : name(std::move(n)), pos(p) {}
    eng::Vec2 targetPosition() const override { return pos; }
    bool targetActive() const override { return active; }
    bool targetDead() const override { return dead; }
    bool targetNeedDel() const override { return needDel; }
    void targetRebuildPath(bool all) override {
        if (calls) *calls += name + (all ? " all;" : " check;");
    }
};

class FakeWorld : public eng::Ref, public IBattleWorld {
public:
    std::vector<FakeEnemy*> enemies;
    size_t enemyCount() const override { return enemies.size(); }
    ITargetEnemy* enemyAt(size_t i) const override { return enemies[i]; }
};

class FakeLevel : public eng::Ref, public ILevelState {
public:
    int wave = 0;
    int state = 0;
    int waveNum() const override { return wave; }
    void setState(int s) override { state = s; }
};

class GameRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::reset();
        GameResume(nullptr, true);
        Game& g = game();
        savedTuning_ = g.tuning();
        g.setTuning(GameTuning{});
        g.resetGameValue();
        g.playerInfo()->setMoney(0); // kept by a reset, so one test's money would reach the next
        g.setWorld(nullptr);
        g.gameInfo()->setLoadedLevel(nullptr);
        // The game's own listeners stay off the bus, so a test's own player and game info
        // hear alone; tests of the game's wiring attach them.
        g.playerInfo()->detach();
        g.gameInfo()->detach();
        log_ = new BusLog;
    }
    void TearDown() override {
        RemoveAllEventListener(log_);
        log_->release();
        Game& g = game();
        g.setWorld(nullptr);
        g.gameInfo()->setLoadedLevel(nullptr);
        g.setTuning(savedTuning_);
        g.resetGameValue();
        g.playerInfo()->attach();
        g.gameInfo()->attach();
        GameResume(nullptr, true);
        eng::Director::reset();
    }
    static Game& game() { return Game::getInstance(); }
    // The recorder hears these ids from now on.
    BusLog& listen(std::initializer_list<int> ids = {EventCastleDamaged, EventScoreChanged, EventMoneyChanged,
                                                     EventShieldChanged}) {
        for (int id : ids)
            AddEventListener(id, log_);
        return *log_;
    }

    BusLog* log_ = nullptr;

private:
    GameTuning savedTuning_;
};
