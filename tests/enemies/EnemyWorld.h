/*
 * Builds a small battle in which enemies can be spawned and watched frame by frame. SetUp points
 * the file search at a temporary folder, writes the enemy definitions there, registers dummy
 * pictures, gives the field its map and runs a scene holding the world. A test then lays a road,
 * spawns enemies on it by name and moves time on with frames or runUntil. Field, roads, caches,
 * hooks and search paths are shared by the whole process, so TearDown clears or restores them for
 * the next test.
 */
#pragma once
// A running battle world for the enemy tests: a field drawn as rows of characters with roads
// laid on it, an enemies document of the test's own in a private package, frames for the
// pictures, the real enemy classes installed, and a clock stepped by hand.
#include "base/CALog.h"
#include "battle/FieldTestMap.h"
#include "battle/GameTestSupport.h"
#include "battle/LevelSeams.h"
#include "battle/World.h"
#include "data/FS.h"
#include "data/Scramble.h"
#include "data/XmlDB.h"
#include "enemies/EnemyFactory.h"
#include "enemies/EnemyInfo.h"
#include "enemies/WaveMng.h"
#include "enemies/SoldierEnemy.h"
#include "files/FileUtils.h"
#include "paths/Road.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture2D.h"
#include "scene/Layer.h"
#include "support/TestLog.h"
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

// A straight road along row 1 from (1,1) to (10,1), checkpoint 1 at (5,1); cells are 32 wide,
// so the road is 288 points long from the start's centre to the finish's.
inline const std::vector<std::string>& straightRows() {
    // Twelve columns by three rows, with empty cells all round the road. Built once and shared by
    // reference.
    static const std::vector<std::string> rows = {
        "............",
        ".rrrrrrrrrr.",
        "............",
    };
    return rows;
}

// Walkers and flyers with every picture, and one of each class. Frames "w_run_", "w_die_",
// "w_fall_", "w_rise_" hold 4, 2, 2 and 2 frames of 0.1 s.
inline std::string testEnemyDefs(const std::string& extra = "") {
    // Every kind gets a looping Run and a Die that plays once; Fall and Resurrect are added for
    // the undead kind alone.
    auto states = [](bool undead) {
        auto st = [](const char* name, const char* frames, bool loop) {
            std::string s = std::string("<") + name + " aniAutoPlay=\"false\">";
            // The four directions share the same frames, so a test can tell states apart by
            // picture but not directions.
            for (const char* d : {"East", "South", "West", "North"})
                s += std::string("<") + d + "><Ani frames=\"" + frames + "\" delay=\"0.1\" loop=\"" +
                     (loop ? "true" : "false") + "\"/></" + d + ">";
            return s + "</" + name + ">";
        };
        std::string s = "<States>" + st("Run", "w_run_", true) + st("Die", "w_die_", false);
        if (undead) s += st("Fall", "w_fall_", false) + st("Resurrect", "w_rise_", false);
        return s + "</States>";
    };
    std::string bar = "<HealthBar offset=\"0 40\" hideSpeed=\"2\"><Bkg rect=\"0 0 32 4\"/><Bar rect=\"0 0 32 "
                      "4\"/></HealthBar>";
    // The kinds differ in what they leave out: Flyer and Sheep have no health bar, Barren is a
    // spawner without a Spawn entry, and NoPictures has no States. The extra text goes in last,
    // inside the root, so a test can add definitions of its own.
    return "<Enemies>"
           "<Walker factory=\"soldier\" type=\"skelet\"><Health>100</Health><Speed>32</Speed><Cash>5</Cash>"
           "<Score>10</Score><Damage>2</Damage><LieWithTime>1</LieWithTime><FadeTime>0.5</FadeTime>"
           "<DropGear>0</DropGear>" +
           states(false) + bar +
           "</Walker>"
           "<Flyer factory=\"soldier\" "
           "type=\"gargoyle\"><Health>50</Health><Speed>64</Speed><Flying>true</Flying>"
           "<DropGear>0</DropGear>" +
           states(false) + "<Shadow height=\"30\"><East><Ani frames=\"w_run_\"/></East></Shadow>" +
           "</Flyer>"
           "<Sheep factory=\"sheep\" type=\"sheep\"><Health>10</Health><Cash>8</Cash><DropGear>0</DropGear>"
           "<Item>77</Item><CashMod>50</CashMod>" +
           states(false) +
           "</Sheep>"
           "<Undead factory=\"undead\" type=\"skull\"><Health>40</Health><Speed>32</Speed><Cash>6</Cash>"
           "<DropGear>0</DropGear><ResurrectCount>2</ResurrectCount><RestTime>1.5</RestTime>"
           "<Headstone><File>no_stone.png</File></Headstone>" +
           states(true) + bar +
           "</Undead>"
           "<Mother factory=\"spawner\" type=\"tank\"><Health>60</Health><Speed>32</Speed><Cash>9</Cash>"
           "<DropGear>0</DropGear><Spawn mob=\"Walker\" count=\"3\" rate=\"0.5\"/>" +
           states(false) +
           "</Mother>"
           "<Barren factory=\"spawner\" "
           "type=\"tank\"><Health>60</Health><Cash>9</Cash><DropGear>0</DropGear>" +
           states(false) +
           "</Barren>"
           "<NoPictures factory=\"soldier\" type=\"rat\"><Health>10</Health></NoPictures>" +
           extra + "</Enemies>";
}

class EnemyWorldTest : public GameRulesTest {
protected:
    void SetUp() override {
        GameRulesTest::SetUp();
        // The map asks for a tile picture; answering null lets it load without an image file.
        eng::TMXTiledMap::setTextureLoader([](const std::string&) -> eng::Texture2D* { return nullptr; });
        Field::getInstance().clear();
        RoadMng::getInstance().clear();
        // Copied before the hooks are replaced below, so TearDown can put the former ones back.
        savedLevelSeams_ = levelSeams();
        char tmpl[] = "/tmp/bh-enemy-world-XXXXXX";
        const char* d = mkdtemp(tmpl);
        ASSERT_NE(d, nullptr);
        dir_ = std::string(d) + "/";
        savedPaths_ = eng::FileUtils::instance().getSearchPaths();
        // The private folder is the only search path, so the enemies document written below cannot
        // be mistaken for another one.
        eng::FileUtils::instance().setSearchPaths({dir_});
        XmlDB::getInstance()->clear();
        EnemyInfoMng::getInstance().clear();
        // As the start-up hooks fill them.
        levelSeams().newWaveMng = [](XmlNode waves) -> LevelWaves* { return WaveMng::create(waves); };
        // Kinds other than enemies are not restored in this world, and null says so.
        levelSeams().restoreObject = [](int type, XmlNode obj) -> GameObj* {
            return type == KindEnemy ? EnemyFactory::restoreEnemy(obj) : nullptr;
        };
        // Definitions, frames and map are in place before the world is created and the scene runs.
        writeEnemies(testEnemyDefs());
        addFrames("w_run_", 4);
        addFrames("w_die_", 2);
        addFrames("w_fall_", 2);
        addFrames("w_rise_", 2);
        useRows(straightRows());
        scene_ = eng::Scene::create();
        world_ = World::create();
        scene_->addChild(world_, 0);
        game().setWorld(world_);
        eng::Director::instance().runWithScene(scene_);
        // A step of zero length gives the director a turn with the new scene without moving the
        // clock.
        eng::Director::instance().step(0);
    }
    void TearDown() override {
        // The game lets go of the world first, because resetting the director and draining the
        // pool may destroy it.
        game().setWorld(nullptr);
        eng::Director::reset();
        eng::ReleasePool::instance().drain();
        EnemyInfoMng::getInstance().clear();
        XmlDB::getInstance()->clear();
        RoadMng::getInstance().clear();
        Field::getInstance().clear();
        eng::SpriteFrameCache::instance().removeSpriteFrames();
        eng::TMXTiledMap::setTextureLoader({});
        eng::FileUtils::instance().setSearchPaths(savedPaths_);
        levelSeams() = savedLevelSeams_;
        std::string cmd = "rm -rf '" + dir_ + "'";
        // A folder that cannot be removed is reported but does not fail the test.
        if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir_.c_str());
        // The base goes last, mirroring SetUp, where it came first.
        GameRulesTest::TearDown();
    }

    // Takes the text by value because it may be scrambled in place. Both caches are dropped first,
    // so a test can call this again halfway and have the new definitions looked up from then on.
    void writeEnemies(std::string xml) {
        XmlDB::getInstance()->clear();
        EnemyInfoMng::getInstance().clear();
        // Unless the build reads plain files, the text is put into the scrambled form the loader
        // expects.
        if (!scramble::kPlainXml) FS::xorData(&xml[0], xml.size());
        ::mkdir((dir_ + "Xml").c_str(), 0755);
        FILE* f = std::fopen((dir_ + "Xml/enemies" + FS::suffix()).c_str(), "wb");
        // A failed ASSERT leaves this function but not its caller.
        ASSERT_NE(f, nullptr);
        std::fwrite(xml.data(), 1, xml.size(), f);
        std::fclose(f);
    }
    void addFrames(const std::string& prefix, int n) {
        static const uint8_t px[4 * 4 * 4] = {};
        // One blank 4 by 4 texture serves all frames. It is made on the first call and held by the
        // fixture, so later calls reuse it.
        if (!tex_) tex_ = eng::Texture2D::createWithRGBA(px, 4, 4, eng::PixelFormat::RGBA8888);
        for (int i = 0; i < n; ++i) {
            char name[64];
            // Numbers start at 00 and have two digits: prefix "w_run_" with n = 4 gives
            // w_run_00.png to w_run_03.png.
            std::snprintf(name, sizeof name, "%s%02d.png", prefix.c_str(), i);
            eng::SpriteFrameCache::instance().addSpriteFrame(
                eng::SpriteFrame::create(tex_.get(), eng::Rect(0, 0, 4, 4)), name);
        }
    }
    void useRows(const std::vector<std::string>& rows) {
        eng::TMXTiledMap* map = eng::TMXTiledMap::createWithXML(tmxFromRows(rows), "test.tmx");
        ASSERT_NE(map, nullptr);
        Field::getInstance().setMap(map);
    }
    // Cells are numbered row by row. On the straight map, 12 wide, (5,1) is 1 * 12 + 5 = 17. The
    // width comes from the field, so the map has to be set first.
    int at(int col, int row) const { return row * Field::getInstance().getWidth() + col; }
    // A road laid the way the level's road manager lays it.
    Road* makeRoad(const std::string& name, std::pair<int, int> start,
                   const std::vector<std::pair<int, int>>& points, std::pair<int, int> finish) {
        Road* r = RoadMng::getInstance().getRoad(name, true);
        r->setStart(at(start.first, start.second));
        r->setFinish(at(finish.first, finish.second));
        // Checkpoints are numbered from 1 in the order given.
        int n = 1;
        for (auto& p : points)
            r->addCheckpoint(at(p.first, p.second), n++);
        // Comes last, once start, finish and checkpoints are all known.
        r->finishCreate();
        return r;
    }
    Road* straightRoad() { return makeRoad("1", {1, 1}, {{5, 1}}, {10, 1}); }
    eng::Vec2 cellCentre(int col, int row) const {
        return Field::getInstance().indexToCenterCell(at(col, row));
    }

    // An enemy made by name, on the road, in the world, as a group releases it.
    template <class T = Enemy> T* spawn(const std::string& name, const std::string& road = "1") {
        // Null if no enemy was made or if it is not a T, so asking for the wrong class shows up as
        // a null result.
        auto* e = dynamic_cast<T*>(EnemyFactory::newEnemy(name));
        if (!e) return nullptr;
        e->setMaxHealth(e->info()->getHealth());
        // An empty road name skips the way altogether, leaving an enemy that stands where it was
        // created.
        if (!road.empty()) {
            e->createWay(road);
            if (EnemyTraveler* w = e->getWay()) {
                e->setPosition(w->getStartPos());
                // The direction is the difference between the way's current point and the enemy's
                // position, so the position has to be set before it. A way already finished gives
                // no direction.
                if (!w->isFinish()) e->setDirInPoint(w->position() - e->getPosition());
            }
        }
        game().addGameObj(e, Enemy::kWalkLayer);
        e->initZ();
        return e;
    }
    // Frames of dt seconds of real time through the director (world tick, actions, timers).
    static void frames(int n, float dt = 1.f / 60) {
        // With the default dt, 60 frames make one second.
        for (int i = 0; i < n; ++i)
            eng::Director::instance().step(dt);
    }
    // Until pred holds or the frames run out; answers whether it held.
    template <class P> static bool runUntil(P pred, int maxFrames = 6000, float dt = 1.f / 60) {
        // The condition is tested before each step, so nothing moves if it already holds. The
        // default limit of 6000 frames is 100 seconds of game time.
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            eng::Director::instance().step(dt);
        }
        // Tested once more, since the last step may have made it true.
        return pred();
    }
    World* world() const { return world_; }
    double money() const { return game().playerInfo()->money(); }

    // A plain pointer, as is the world's below: the scene belongs to the director and the world to
    // the scene, so neither may be used after TearDown.
    eng::Scene* scene_ = nullptr;
    World* world_ = nullptr;

private:
    std::string dir_;
    std::vector<std::string> savedPaths_;
    LevelSeams savedLevelSeams_;
    eng::RefPtr<eng::Texture2D> tex_;
};
