/*
 * Plays a sample level through the same screens as the game, with a chosen few subsystems hooked
 * in. A test calls setUp, then start, which loads the level and opens the battle, then step as
 * often as it likes, and at the end tearDown. In between, the accessors reach the world and the
 * waves through the battle pointer. The hooks, search paths and caches are process-wide, so setUp
 * saves or empties them and tearDown puts them back.
 */
#pragma once
// The sample level of the shipped content in the battle screen with the real wave manager,
// the real enemies and their saved form, and no other subsystem: the waits between waves are
// skipped through event 29 as the wait dialog would. Shared by the headless play test and the
// offscreen screenshot.
#include "base/EventMng.h"
#include "base/GamePause.h"
#include "battle/BattleScene.h"
#include "battle/BattleSeams.h"
#include "battle/Field.h"
#include "battle/Game.h"
#include "battle/Level.h"
#include "battle/LevelSeams.h"
#include "battle/World.h"
#include "data/AtlasMng.h"
#include "data/XmlDB.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyFactory.h"
#include "enemies/EnemyInfo.h"
#include "enemies/SpawnPointers.h"
#include "enemies/WaveMng.h"
#include "files/FileUtils.h"
#include "gui/DlgMng.h"
#include "gui/SceneMng.h"
#include "paths/Road.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include <set>
#include <string>
#include <vector>

struct SampleBattle {
    static constexpr float kFrame = 1.f / 60;
    // Null until start succeeds. Not owned: the running scene holds it, so it must not be used
    // after tearDown.
    HelloEvents* battle = nullptr;

    // autoSkip: each wait between waves ends on the next frame; else the test sends event 29.
    void setUp(int mode = ModeCampaign, bool autoSkip = true) {
        GameResume(nullptr, true);
        EventMng::getInstance().clear();
        savedPaths_ = eng::FileUtils::instance().getSearchPaths();
        eng::FileUtils::instance().setSearchPaths({std::string(BH_ASSETS_DIR) + "/"});
        resetCaches();
        savedLevel_ = levelSeams();
        savedBattle_ = battleSeams();
        // Both sets of hooks go back to their defaults before the few needed ones are installed.
        // In the other order this would wipe out the road, wave and restore hooks set below.
        levelSeams() = LevelSeams{};
        battleSeams() = BattleSeams{};
        RoadMng::install();
        levelSeams().newWaveMng = [](XmlNode waves) -> LevelWaves* { return WaveMng::create(waves); };
        levelSeams().restoreObject = [](int type, XmlNode obj) -> GameObj* {
            return type == KindEnemy ? EnemyFactory::restoreEnemy(obj) : nullptr;
        };
        DlgMng::getInstance().clear();
        Game& g = Game::getInstance();
        g.setTuning(GameTuning{});
        g.resetGameValue();
        g.setGameMode(mode);
        g.playerInfo()->setMoney(0);
        g.playerInfo()->attach();
        g.gameInfo()->attach();
        // adopt takes over the reference that new created, so the count is not raised a second
        // time.
        skipper_ = eng::RefPtr<Skipper>::adopt(new Skipper);
        // Without autoSkip the skipper exists but hears nothing, and a wait runs until the test
        // calls skipWait.
        if (autoSkip) AddEventListener(EventWaveWaitStarted, skipper_.get());
    }

    void tearDown() {
        // The scenes go first, while the level, the hooks and the singletons they may still refer
        // to are in place.
        eng::Director::reset();
        DlgMng::getInstance().clear();
        Game& g = Game::getInstance();
        g.gameInfo()->setLoadedLevel(nullptr);
        g.setWorld(nullptr);
        g.setGameStart(GameStartNone);
        g.resetGameValue();
        EventMng::getInstance().clear();
        g.playerInfo()->attach();
        g.gameInfo()->attach();
        levelSeams() = savedLevel_;
        battleSeams() = savedBattle_;
        eng::FileUtils::instance().setSearchPaths(savedPaths_);
        // Emptied once more after the paths are restored, so nothing loaded from the sample
        // content stays behind for a later test.
        resetCaches();
        GameResume(nullptr, true);
        eng::Director::reset();
    }

    static void resetCaches() {
        XmlDB::getInstance()->clear();
        EnemyInfoMng::getInstance().clear();
        AtlasMng::getInstance().clearCache();
        eng::SpriteFrameCache::instance().removeSpriteFrames();
        eng::TextureCache::instance().removeAllTextures();
        Field::getInstance().clear();
        RoadMng::getInstance().clear();
    }

    static void step(float dt = kFrame) { eng::Director::instance().step(dt); }

    // The sample level loaded and handed to the battle screen, which has entered.
    HelloEvents* start(const std::string& file = "sample01") {
        eng::Scene* s = eng::Scene::create();
        eng::Director::instance().runWithScene(s);
        step(0);
        Level* l = Level::create(file, nullptr);
        if (!l) return nullptr;
        // The level has to be part of the running scene for the steps below to reach it.
        s->addChild(l);
        // Loading is spread over frames. The wait is limited to 20 steps of 1/30 s, two thirds of
        // a second, so a level that never finishes gives null instead of hanging the test.
        for (int i = 0; i < 20 && !l->isLoaded(); ++i)
            step(1.f / 30);
        if (!l->isLoaded()) return nullptr;
        // The level is handed over through the game info, so this has to precede the change of
        // scene.
        Game::getInstance().gameInfo()->setLoadedLevel(l);
        SceneMng::goGame();
        step(0);
        eng::Scene* running = eng::Director::instance().getRunningScene();
        // The battle screen is expected as page 0 of a multiplexer that is the scene's first
        // child. Any other arrangement leaves battle null.
        auto* mux = running && !running->getChildren().empty()
                        ? dynamic_cast<eng::LayerMultiplex*>(running->getChildren()[0])
                        : nullptr;
        battle = mux && mux->getPageCount() ? dynamic_cast<HelloEvents*>(mux->getPage(0)) : nullptr;
        return battle;
    }

    static void skipWait() {
        // The event lives on the stack, so it is valid for the duration of the send.
        Event skip = CreateEvent(EventSkipWait);
        SendEvent(&skip);
    }
    // Null before start, after a failed start, and while the battle has no level.
    World* world() const { return battle && battle->level() ? battle->level()->world() : nullptr; }
    WaveMng* waves() const { return battle ? dynamic_cast<WaveMng*>(battle->level()->waveMng()) : nullptr; }
    int livesLost() const { return Game::getInstance().playerInfo()->damageTaken(); }

    // The field cells of every road's path and start, grown by `margin` cells each way.
    static std::set<int> roadCells(int margin) {
        Field& f = Field::getInstance();
        std::set<int> out;
        auto add = [&](int idx) {
            // Marks a square around the cell: a margin of 1 covers 3 by 3 cells, and 0 the cell
            // alone. The set keeps cells shared by several squares once.
            eng::Vec2 c = f.IdxToXY(idx);
            for (int dx = -margin; dx <= margin; ++dx)
                for (int dy = -margin; dy <= margin; ++dy) {
                    int i = f.XYToIdx(eng::Vec2(c.x + float(dx), c.y + float(dy)));
                    // A negative index means the neighbour lies outside the field, so it is left
                    // out.
                    if (i >= 0) out.insert(i);
                }
        };
        for (auto& r : RoadMng::getInstance().getAllRoads()) {
            add(r.second->getStart());
            // A road may lack a ground or an air path; a null one adds nothing.
            if (const PathArray* p = r.second->getGroundPath())
                for (PathCell* c : *p)
                    add(c->index());
            if (const PathArray* p = r.second->getAirPath())
                for (PathCell* c : *p)
                    add(c->index());
        }
        return out;
    }

private:
    // Skips each wait between waves on the next frame, as a tap on the wait dialog does.
    struct Skipper : eng::Ref, EventObject {
        bool processEvent(Event* e) override {
            if (e->id != EventWaveWaitStarted) return false;
            // The skip goes through the scheduler instead of being sent from here, so whoever
            // announced the wait can finish before the wait is ended.
            eng::Director::instance().getScheduler().schedule(
                this, "skip",
                [](float) {
                    Event skip = CreateEvent(EventSkipWait);
                    SendEvent(&skip);
                },
                0, 1, 0);
            return false;
        }
    };
    // Keeps the listener alive while the event manager and the scheduler may still call it.
    eng::RefPtr<Skipper> skipper_;
    std::vector<std::string> savedPaths_;
    LevelSeams savedLevel_;
    BattleSeams savedBattle_;
};
