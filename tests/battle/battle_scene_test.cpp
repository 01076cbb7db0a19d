// The battle screen: the wave tick on battle time and its reactions to the wave manager, the
// wait between waves, victory and defeat with their events, touches to the camera, the hero
// and towers, the back key, and the screen's entry and exit.
#include "base/CALog.h"
#include "gui/Dialog.h"
#include "base/EventMng.h"
#include "audio/AudioEngine.h"
#include "gui/DlgMng.h"
#include "battle/Level.h"
#include "gui/SceneMng.h"
#include "battle/BattleScene.h"
#include "battle/BattleSeams.h"
#include "battle/Field.h"
#include "battle/GameTestSupport.h"
#include "battle/LevelTestSupport.h"
#include "battle/LevelLoader.h"
#include "battle/LevelSeams.h"
#include "battle/World.h"
#include "battle/WorldMover.h"
#include "core/Log.h"
#include "data/AtlasMng.h"
#include "data/XmlDB.h"
#include "files/FileUtils.h"
#include "paths/Road.h"
#include "scene/Layer.h"
#include "data/FS.h"
#include "progress/BestScoreMng.h"
#include "progress/LevelMng.h"
#include "progress/Statistics.h"
#include "progress/SaveGameMng.h"
#include "progress/UserData.h"
#include "shop/ItemMng.h"
#include "support/TestPackage.h"
#include <memory>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sys/stat.h>

namespace {

const std::string kAssets = std::string(BH_ASSETS_DIR) + "/";
// The frame length used while levels load. Tests of battle time pass their own values, mostly
// binary fractions such as 0.25 that print exactly.
constexpr float kFrame = 1.f / 30;

std::string num(double v) {
    char buf[32];
    // %g drops trailing zeros, so 0.25 is logged as "0.25" and 1.0 as "1"; the expected strings
    // depend on that.
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// A wave manager whose state the test sets; writes its calls into the log.
class ScriptWaves : public LevelWaves {
public:
    std::string* log = nullptr;
    int state = 0, active = 0, count = 2;
    // Hands back the scripted state on every tick until the test or setState() changes it. The
    // logged dt is the one the battle passes, after speed, clamp and pause.
    int updater(float dt) override {
        *log += "tick " + num(dt) + ";";
        return state;
    }
    int waveNum() const override { return active; }
    int waveCount() const override { return count; }
    void setState(int s) override {
        *log += "state " + std::to_string(s) + ";";
        state = s;
    }
    // With the default count of 2, a battle at active 0 goes on after one next() and a battle at
    // active 1 is complete after it.
    bool levelCompleted() const override { return active >= count; }
    void nextWave() override {
        *log += "next;";
        ++active;
    }
    // Each write of the battle into a slot; the count goes into the slot too.
    void serialize(XmlNode waves) override {
        *log += "save;";
        // Counts before writing, so the first save stores 1. Comparing the number on disk with
        // saves shows that the latest write arrived, not an older one.
        xml_set_attr_int(waves, "save", ++saves);
    }
    // Reads nothing back, so a restored battle still runs on the numbers the test has set.
    void deserialize(XmlNode) override {}
    int saves = 0;
};

// A registry dialog that writes "show <slot>;" when shown.
class SlotDlg : public Dialog {
public:
    int slot = -1;
    std::string* log = nullptr;
    // The base call is needed as well: without it the dialog would be logged but stay hidden, and
    // the visibility checks would fail.
    void show() override {
        *log += "show " + std::to_string(slot) + ";";
        Dialog::show();
    }
};

// The battle's announcements with their payloads.
class BattleBus : public eng::Ref, public EventObject {
public:
    std::string* log = nullptr;
    bool processEvent(Event* e) override {
        std::string t = std::to_string(e->id);
        if (e->id == EventBattleEnded) t += "=" + std::to_string(IntFromEventData(e));
        // These two carry a record, written as level/mode/difficulty/wave: "ev 105=1/0/1/1;" is
        // level 1, mode 0, difficulty 1, wave 1.
        if (e->id == EventLevelWon || e->id == EventWaveStarted) {
            auto* r = static_cast<EventLevelRecord*>(e->data);
            t += "=" + std::to_string(r->level) + "/" + std::to_string(r->mode) + "/" +
                 std::to_string(r->difficulty) + "/" + std::to_string(r->wave);
        }
        if (e->id == EventHeroSelectionChanged) t += *static_cast<bool*>(e->data) ? "=true" : "=false";
        *log += "ev " + t + ";";
        // Never stops an event, so listeners registered after the recorder still hear it.
        return false;
    }
};

// A tower or gem at a point.
class TapObj : public GameObj {
public:
    static TapObj* make(int kind, eng::Vec2 p) {
        TapObj* o = eng::createNode<TapObj>();
        o->kind = kind;
        o->setPosition(p);
        return o;
    }
    int objType() const override { return kind; }
    int kind = KindTower;
};

// The hero as the touches steer it.
class FakeHero : public GameObj, public IBattleHero {
public:
    std::string* log = nullptr;
    bool selected = false, canUse = false, onPath = false;
    float gap = 40;
    std::vector<eng::Vec2> marks;
    int objType() const override { return KindHero; }
    bool getSelected() const override { return selected; }
    // Stores the flag and sends nothing, so an "ev 137" in the log comes from the battle's own
    // handling of the touch.
    void setSelected(bool on) override { selected = on; }
    bool getCanUseAbility() const override { return canUse; }
    bool getMoveToPath() const override { return onPath; }
    void setMoveToPath(bool on) override { onPath = on; }
    float getDisBetweenBombs() const override { return gap; }
    // The body point lies 10 above the position. Distances for picking the hero are measured from
    // here, so a test that wants (500, 300) puts the hero at (500, 290).
    eng::Vec2 getHeightPosion() const override { return getPosition() + eng::Vec2(0, 10); }
    eng::Vec2 lastBombTargetPos(const eng::Vec2& p) const override {
        // Without marks the asked point itself comes back, which makes the distance to the last
        // mark zero.
        return marks.empty() ? p : marks.back();
    }
    int bombTargetCount() const override { return int(marks.size()); }
    void addBombTarget(const eng::Vec2& p) override {
        *log += "mark " + num(p.x) + "," + num(p.y) + ";";
        marks.push_back(p);
    }
    // Logs the request and leaves the marks as they are; the question mark says that it is an
    // attempt.
    void tryRemoveLastBombTarget(const eng::Vec2&) override { *log += "unmark?;"; }
    void removeAllBombTargets() override {
        *log += "clear marks;";
        marks.clear();
    }
    void goToUseAbility() override { *log += "bomb run;"; }
    // The hero stays where it is, so later taps in a test can still be measured from its first
    // position.
    void moveToPosition(const eng::Vec2& p) override { *log += "go " + num(p.x) + "," + num(p.y) + ";"; }
};

class BattleScene : public GameRulesTest {
protected:
    void SetUp() override {
        GameRulesTest::SetUp();
        char tmpl[] = "/tmp/bh-battle-XXXXXX";
        // mkdtemp() writes the chosen name into its argument, so the template has to be a writable
        // array and not a string literal.
        const char* dir = mkdtemp(tmpl);
        ASSERT_NE(dir, nullptr);
        dir_ = dir;
        for (const char* sub : {"/pkg", "/pkg/Xml", "/pkg/Xml/Levels"})
            ::mkdir((dir_ + sub).c_str(), 0755);
        // The sample level with start help page 2.
        const char* help = "<Level id='7'><Cfg><Campaign><HelpPage>2</HelpPage></Campaign></Cfg>"
                           "<Map>sample.tmx</Map></Level>";
        XmlNode root = xml_parse_buffer(help, std::strlen(help));
        ASSERT_TRUE(FS::encodeXmlFile(dir_ + "/pkg/Xml/Levels/help2", root));
        xml_free(root);
        savedPaths_ = eng::FileUtils::instance().getSearchPaths();
        // The temporary package is searched before the shipped assets, so help2 is found there and
        // everything else falls through to the second path.
        eng::FileUtils::instance().setSearchPaths({dir_ + "/pkg/", kAssets});
        resetLevelCaches();
        LevelMng::getInstance()->reload(); // the shipped catalogue
        // The seams are global. They are kept for TearDown and then set to their defaults, so
        // nothing a previous test hooked in remains.
        savedLevelSeams_ = levelSeams();
        levelSeams() = LevelSeams{};
        // The loader's level is the sample field, whatever the package's campaign lists first.
        pkg_ = std::make_unique<TestPackage>();
        pkg_->levels({"sample01"});
        savedBattleSeams_ = battleSeams();
        battleSeams() = BattleSeams{};
        DlgMng::getInstance().clear();
        // Passes on only lines that name HelloEvents; other log output would break the exact
        // comparisons. The closure holds this, so the old sink must be back before the fixture
        // goes.
        savedSink_ = eng::setLogSink([this](const std::string& l) {
            if (l.find("HelloEvents") != std::string::npos) log += l + ";";
        });
        // The fixture's own reference keeps the manager alive when a level lets go of it. Every
        // level started in one test therefore gets this same object, with the state, wave and save
        // count it had before.
        waves_ = eng::autoreleased(new ScriptWaves);
        waves_->log = &log;
        levelSeams().newWaveMng = [this](XmlNode) -> LevelWaves* { return waves_.get(); };
        BattleSeams& s = battleSeams();
        s.newDialog = [this](int slot) -> Dialog* {
            auto* d = new SlotDlg;
            d->slot = slot;
            d->log = &log;
            // A dialog whose init() fails has no other owner yet and is deleted here; a good one
            // is left to the autorelease pool until the battle takes it.
            if (!d->init()) {
                delete d;
                return nullptr;
            }
            return eng::autoreleased(d);
        };
        s.openTowerMenu = [this](GameObj* o) { log += "tower " + num(o->getPosition().x) + ";"; };
        s.collectGem = [this](GameObj* o) { log += "gem " + num(o->getPosition().x) + ";"; };
        // Logged for each touch that the battle offers to the abilities, so "ability?;" alone
        // means that a tap was accepted but hit neither tower nor gem.
        s.tryUseAbility = [this](eng::Touch*) { log += "ability?;"; };
        bus_ = new BattleBus;
        bus_->log = &log;
        for (int id : {EventCameraStart, EventWaveWaitStarted, EventBattleEnded, EventLevelWon,
                       EventWaveStarted, EventHeroSelectionChanged})
            AddEventListener(id, bus_);
    }
    void TearDown() override {
        // Each registration holds a reference, so the recorder has to leave the bus before the
        // release can delete it.
        RemoveAllEventListener(bus_);
        bus_->release();
        eng::setLogSink(savedSink_);
        game().setGameStart(GameStartNone);
        // Ends the battle scene while the test's dialogs and seams are still in place; they are
        // cleared and restored after it.
        eng::Director::reset();
        DlgMng::getInstance().clear();
        game().gameInfo()->setLoadedLevel(nullptr);
        game().setWorld(nullptr);
        levelSeams() = savedLevelSeams_;
        battleSeams() = savedBattleSeams_;
        pkg_.reset();
        resetLevelCaches();
        eng::FileUtils::instance().setSearchPaths(savedPaths_);
        std::string cmd = "rm -rf '" + dir_ + "'";
        // A directory that cannot be removed is reported but does not fail the test.
        if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir_.c_str());
        GameRulesTest::TearDown();
    }
    static void step(float dt) { eng::Director::instance().step(dt); }
    // The count of the battle write that slot n holds on disk; -1 without one.
    static int savedWrite(int n) {
        // Opens the slot anew instead of asking the running battle. The default of -1 can never
        // equal a save count, which starts at 0 and grows.
        eng::RefPtr<SaveSlot> s(SaveSlot::create(n));
        return xml_attr_int(xml_child(s->root(), "Waves"), "save", -1);
    }

    // The sample level loaded and handed to goGame; the battle has entered.
    HelloEvents* startBattle(const std::string& file = "sample01") {
        // The level loads over several frames, so it first needs a running scene that steps it.
        eng::Scene* s = eng::Scene::create();
        eng::Director::instance().runWithScene(s);
        step(0);
        Level* l = Level::create(file, nullptr);
        EXPECT_NE(l, nullptr);
        if (!l) return nullptr;
        s->addChild(l);
        // Gives up after 20 frames, so a level that never finishes fails the check below instead
        // of hanging the test.
        for (int i = 0; i < 20 && !l->isLoaded(); ++i)
            step(kFrame);
        EXPECT_TRUE(l->isLoaded());
        game().gameInfo()->setLoadedLevel(l);
        StatisticsCollection::getInstance().start(); // as the level loader's hand-over does
        SceneMng::goGame();
        step(0);
        eng::Scene* running = eng::Director::instance().getRunningScene();
        // The battle is page 0 of the multiplex layer that is the scene's first child. Each step
        // of the way is checked, so a wrong scene gives null and the caller's ASSERT_NE ends the
        // test without a crash.
        auto* mux = running && !running->getChildren().empty()
                        ? dynamic_cast<eng::LayerMultiplex*>(running->getChildren()[0])
                        : nullptr;
        battle_ = mux && mux->getPageCount() ? dynamic_cast<HelloEvents*>(mux->getPage(0)) : nullptr;
        EXPECT_NE(battle_, nullptr);
        return battle_;
    }
    std::string take() {
        std::string t;
        // Swapping empties the log as it is read, so each comparison sees just what happened since
        // the last take().
        t.swap(log);
        return t;
    }
    // Design points (origin bottom left) as the platform reports them.
    static eng::Vec2 view(float x, float y) { return eng::Vec2(x, 768 - y); }
    static void touch(eng::TouchPhase ph, float x, float y) {
        // Always finger 1, after turning the y axis over: design y 300 is reported as 468. Tests
        // with two fingers call handleTouches() themselves.
        eng::Director::instance().handleTouch(ph, 1, view(x, y));
    }
    static void tap(float x0, float y0, float x1, float y1) {
        touch(eng::TouchPhase::Began, x0, y0);
        // A tap on one spot sends no Moved, as a still finger would. With a different end point
        // the movement is reported before the finger lifts.
        if (x1 != x0 || y1 != y0) touch(eng::TouchPhase::Moved, x1, y1);
        touch(eng::TouchPhase::Ended, x1, y1);
    }
    bool worldTicks() const {
        // Asks the scheduler itself, so it tells whether the world is still being updated whatever
        // the dialogs show. Needs a battle started by startBattle().
        return eng::Director::instance().getScheduler().isScheduled(battle_->level()->world(),
                                                                    ENG_SCHEDULE(World::update));
    }

    std::string log, dir_;
    eng::RefPtr<ScriptWaves> waves_;
    HelloEvents* battle_ = nullptr;

private:
    BattleBus* bus_ = nullptr;
    std::vector<std::string> savedPaths_;
    LevelSeams savedLevelSeams_;
    BattleSeams savedBattleSeams_;
    std::unique_ptr<TestPackage> pkg_;
    eng::LogSink savedSink_;
};

} // namespace

TEST_F(BattleScene, GoGameShowsTheLoadedLevelsWorldWithTheDialogsInTheirSlots) {
    HelloEvents* b = startBattle();
    ASSERT_NE(b, nullptr);
    World* w = b->level()->world();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getParent(), b);
    EXPECT_EQ(game().battleWorld(), w);
    // The map just covers the 1024 x 768 screen at scale 1.
    EXPECT_EQ(w->getScale(), 1.f);
    EXPECT_EQ(w->getPosition(), eng::Vec2(0, 0));
    EXPECT_TRUE(worldTicks());
    EXPECT_TRUE(b->isWaveTickScheduled());
    DlgMng& dm = DlgMng::getInstance();
    struct Slot {
        int id, z;
        bool shown;
    } slots[] = {{DlgHud, 10001, true},      {DlgUpgradeMenu, 10002, false},   {DlgGameMenu, 10003, false},
                 {DlgOptions, 10003, false}, {DlgGameOver, 10003, false},      {DlgVictory, 10003, false},
                 {DlgDefeat, 10003, false},  {DlgDefeatRestart, 10003, false}, {DlgBuyGems, 10003, false}};
    // All nine dialogs are children of the battle from the start and only the HUD is visible. The
    // z values keep the upgrade menu above the HUD and the larger dialogs above both.
    for (const Slot& s : slots) {
        SCOPED_TRACE(s.id);
        Dialog* d = dm.getDialog(s.id);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->getParent(), b);
        EXPECT_EQ(d->getZOrder(), s.z);
        EXPECT_EQ(d->isVisible(), s.shown);
    }
    // No help page: the camera starts at once and the speed is normal.
    EXPECT_EQ(take(), "ev 3;");
    EXPECT_EQ(game().getGameSpeed(), SpeedNormal);
    EXPECT_FALSE(IsGamePaused());
}

TEST_F(BattleScene, TheLevelLoaderHandsItsLevelToTheBattleScreen) {
    eng::Director& d = eng::Director::instance();
    d.runWithScene(eng::Scene::create());
    step(0);
    SceneMng::goLoaderLevel();
    LevelLoader* loader = nullptr;
    HelloEvents* b = nullptr;
    // Steps until the loader page has been replaced by the battle, for 40 frames at most.
    for (int i = 0; i < 40 && !b; ++i) {
        step(kFrame);
        eng::Scene* running = d.getRunningScene();
        auto* mux = running->getChildren().empty()
                        ? nullptr
                        : dynamic_cast<eng::LayerMultiplex*>(running->getChildren()[0]);
        eng::Node* page = mux && mux->getPageCount() ? mux->getPage(0) : nullptr;
        // Remembers that the loader was seen. By the end of the loop its page has been replaced,
        // so the pointer is compared with null and never followed.
        if (auto* l = dynamic_cast<LevelLoader*>(page)) loader = l;
        b = dynamic_cast<HelloEvents*>(page);
    }
    ASSERT_NE(loader, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->level(), nullptr);
    EXPECT_EQ(b->level()->path(), "Levels/sample01");
    EXPECT_EQ(b->level()->world()->getParent(), b);
    EXPECT_EQ(game().gameInfo()->getLoadedLevel(), b->level());
    // Drops whatever the arrival logged, so that the next frame can be checked alone.
    take();
    step(0.25f);
    EXPECT_EQ(take(), "tick 0.25;");
}

TEST_F(BattleScene, TheWaveTickRunsOnBattleTimeAndStandsStillWhilePaused) {
    ASSERT_NE(startBattle(), nullptr);
    take();
    struct Case {
        float frame;
        int speed;
        bool paused;
        const char* log;
    } cases[] = {
        {0.25f, SpeedNormal, false, "tick 0.25;"},
        {0.25f, SpeedFast, false, "tick 0.5;"},
        {0.25f, SpeedSlow, false, "tick 0.125;"},
        {2.f, SpeedNormal, false, "tick 1;"},
        {0.25f, SpeedFast, true, ""},
    };
    // The tick gets the frame time cut to 1 s and multiplied by the speed: 0.25 becomes 0.5 when
    // fast and 0.125 when slow, and a frame of 2 s counts as 1. While paused the wave manager is
    // not called at all, so the log is empty and does not hold "tick 0;".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        game().setGameSpeed(c.speed);
        if (c.paused) GamePaused(nullptr);
        step(c.frame);
        EXPECT_EQ(take(), c.log);
        // The forced resume clears the whole pause counter, so the next case starts running.
        GameResume(nullptr, true);
    }
}

TEST_F(BattleScene, AFinishedWaveSavesTheCheckpointAndWaitsUntilEvent29) {
    HelloEvents* b = startBattle();
    ASSERT_NE(b, nullptr);
    game().gameInfo()->setLevel(0);
    take();
    // The next tick returns this state. With 0 of 2 waves done, next() leaves the level
    // incomplete, so the battle waits and does not end.
    waves_->state = HelloEvents::WaveCompleted;
    step(0.25f);
    // Wave number 1 (the manager's 0 + 1), read before it advanced; level index 0 + 1.
    EXPECT_EQ(take(), "tick 0.25;save;next;ev 105=1/0/1/1;ev 27;");
    EXPECT_EQ(savedWrite(1), waves_->saves) << "the checkpoint slot, on disk";
    // Tick and wait exclude each other here: the wave tick is taken off the scheduler when the
    // wait goes on.
    EXPECT_FALSE(b->isWaveTickScheduled());
    EXPECT_TRUE(b->isWaitScheduled());
    // Waiting: the wave manager stands still, the world goes on.
    step(0.25f);
    step(0.25f);
    EXPECT_EQ(take(), "");
    EXPECT_TRUE(worldTicks());
    // Ending the wait sets the manager's state back to 0. Otherwise the scripted manager would
    // report the finished wave again on the next tick.
    Event e = CreateEvent(EventSkipWait);
    SendEvent(&e);
    EXPECT_EQ(take(), "state 0;");
    EXPECT_FALSE(b->isWaitScheduled());
    step(0.125f);
    EXPECT_EQ(take(), "tick 0.125;");
}

TEST_F(BattleScene, EachWaveStateHasItsReaction) {
    struct Case {
        int state;
        const char* log;
        bool waiting;
    } cases[] = {
        {0, "tick 0.25;", false},
        {4, "tick 0.25;", false},
        {HelloEvents::WaveWait, "tick 0.25;ev 27;", true},
        {HelloEvents::WaveLost, "tick 0.25;show 11;", false},
    };
    // States 0 and 4 ask for nothing but the tick. Waiting and losing both take the wave tick off,
    // but only waiting schedules the wait, and only losing shows a dialog.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        HelloEvents* b = startBattle();
        ASSERT_NE(b, nullptr);
        take();
        waves_->state = c.state;
        step(0.25f);
        EXPECT_EQ(take(), c.log);
        bool stops = c.state >= 2 && c.state <= 3;
        EXPECT_EQ(b->isWaveTickScheduled(), !stops);
        EXPECT_EQ(b->isWaitScheduled(), c.waiting);
        // Only the fallen castle stops the world.
        EXPECT_EQ(worldTicks(), c.state != HelloEvents::WaveLost);
        // The next battle gets the same scripted manager, so a state left over from this case
        // would trigger its reaction again on the first tick.
        waves_->state = 0;
        // Does in the loop what TearDown does after a test, so each case loads its level from
        // empty caches into a fresh director.
        eng::Director::reset();
        DlgMng::getInstance().clear();
        game().gameInfo()->setLoadedLevel(nullptr);
        resetLevelCaches();
    }
}

TEST_F(BattleScene, TheLastWaveWonEndsTheLevelInVictory) {
    for (int mode : {ModeCampaign, ModeSurvival}) {
        SCOPED_TRACE(mode);
        game().setGameMode(mode);
        game().setDifficulty(DifficultyHard);
        HelloEvents* b = startBattle();
        ASSERT_NE(b, nullptr);
        int levelId = b->level()->getLevelId();
        // Read before the win and compared as a difference, so wins counted earlier do not matter.
        int wins = game().victoryCount(levelId);
        EXPECT_TRUE(b->level()->timer().isRun());
        // One of two waves is already done, so the next() during the tick brings active to 2 and
        // completes the level. The record shows wave 2, the manager's 1 + 1.
        waves_->active = 1;
        take();
        waves_->state = HelloEvents::WaveCompleted;
        step(0.25f);
        // Saving and advancing run as after any other wave; then come events 50 and 104 and the
        // victory dialog in place of 105 and the wait. The 2/2 at the end is difficulty and wave.
        EXPECT_EQ(take(), "tick 0.25;save;next;ev 50=0;ev 104=1/" + std::to_string(mode) + "/2/2;show 3;");
        EXPECT_EQ(savedWrite(1), waves_->saves) << "the checkpoint slot, on disk";
        // Passed with the stars of the lives kept, its record and best-score entry made.
        EXPECT_TRUE(LevelMng::getInstance()->isPassed(0));
        EXPECT_EQ(LevelMng::getInstance()->getEarnedStars(0), 3);
        // The unlocking of the second level can fail this check only when the catalogue has a
        // second level.
        EXPECT_FALSE(LevelMng::getInstance()->isLocked(1) && LevelMng::getInstance()->levelsCount() > 1);
        EXPECT_NE(StatisticsMng::getInstance().getStatistics(mode, DifficultyHard, 0), nullptr);
        EXPECT_NE(BestScoreMng::getInstance()->getBestScore(mode, 0, 0), nullptr);
        EXPECT_FALSE(worldTicks());
        // Neither of the two may stay scheduled, or a level already won would go on to another
        // wave.
        EXPECT_FALSE(b->isWaveTickScheduled());
        EXPECT_FALSE(b->isWaitScheduled());
        EXPECT_EQ(game().victoryCount(levelId), wins + 1);
        EXPECT_TRUE(DlgMng::getInstance().isShow(DlgVictory));
        // The campaign stops the level's play-time timer.
        EXPECT_EQ(b->level()->timer().isRun(), mode != ModeCampaign);
        eng::Director::reset();
        DlgMng::getInstance().clear();
        game().gameInfo()->setLoadedLevel(nullptr);
        resetLevelCaches();
    }
}

TEST_F(BattleScene, AFallenCastleCountsADefeatAndOffersTheRestart) {
    HelloEvents* b = startBattle();
    ASSERT_NE(b, nullptr);
    int levelId = b->level()->getLevelId();
    EXPECT_TRUE(b->isKeypadEnabled());
    take();
    // The castle's last life: the game info sets the lost state, the next tick ends the battle.
    game().gameInfo()->attach();
    // The payload points to the lives left, here 0. The game info was just attached because the
    // base fixture keeps it off the bus, and without it nobody would set the lost state.
    int left = 0;
    Event e = CreateEvent(EventCastleDamaged, nullptr, &left);
    SendEvent(&e);
    step(0.25f);
    // The state changes inside the send, before any frame. The battle notices it through the
    // result of its next tick and then shows the dialog.
    EXPECT_EQ(take(), "state 3;tick 0.25;show 11;");
    EXPECT_EQ(game().defeatCount(levelId), 1);
    EXPECT_FALSE(b->isKeypadEnabled());
    EXPECT_FALSE(worldTicks());
    // A second frame adds nothing: the defeat is handled once, and the wave tick no longer runs.
    step(0.25f);
    EXPECT_EQ(take(), "");
}

TEST_F(BattleScene, OneFingerPansTheWorldAndTwoFingersZoomAroundTheirMidpoint) {
    // The zoom limit has to allow 2, as the tests below place the world at that scale and spread
    // the fingers further.
    GameTuning t;
    t.options.scaleMax = 2;
    game().setTuning(t);
    HelloEvents* b = startBattle();
    ASSERT_NE(b, nullptr);
    World* w = b->level()->world();
    w->setScale(2);
    w->setPosition(eng::Vec2(-500, -300));
    eng::Director& d = eng::Director::instance();
    touch(eng::TouchPhase::Began, 400, 400);
    touch(eng::TouchPhase::Moved, 440, 430);
    // The world follows the finger one to one in screen points, whatever the scale: the drag by
    // (40, 30) takes (-500, -300) to (-460, -270).
    EXPECT_EQ(w->getPosition(), eng::Vec2(-460, -270));
    // Past the map's edge the pan stops at it.
    touch(eng::TouchPhase::Moved, 1000, 430);
    // The finger moved by 560, which would put x at 100 and show space left of the map, so x stops
    // at 0. The y of the finger did not change and neither does that of the world.
    EXPECT_EQ(w->getPosition(), eng::Vec2(0, -270));
    touch(eng::TouchPhase::Ended, 1000, 430);

    w->setScale(1);
    w->setPosition(eng::Vec2(0, 0));
    // Both fingers arrive in one call, 200 apart with their midpoint at (500, 384).
    d.handleTouches(eng::TouchPhase::Began, {{1, view(400, 384)}, {2, view(600, 384)}});
    d.handleTouches(eng::TouchPhase::Moved, {{1, view(350, 384)}, {2, view(650, 384)}});
    // The fingers spread by 100 of 1024 points; the world point under their midpoint stays.
    EXPECT_EQ(w->getScale(), 1.09765625f);
    // At scale 1 and position 0 the world point under the midpoint is (500, 384) itself. Scaled it
    // would lie at (548.828125, 421.5), so the world moves back by (48.828125, 37.5) to hold it in
    // place.
    EXPECT_EQ(w->getPosition(), eng::Vec2(500 - 500 * 1.09765625f, 384 - 384 * 1.09765625f));
    d.handleTouches(eng::TouchPhase::Ended, {{1, view(350, 384)}, {2, view(650, 384)}});
}

TEST_F(BattleScene, APinchKeepsTheWorldPointUnderTheFingersOnAWideScreen) {
    // 1366 points wide: the battle layer sits 171 points right of the screen's edge.
    eng::Director::instance().setFrameSize(eng::Size(1366, 768));
    GameTuning t;
    t.options.scaleMax = 2;
    game().setTuning(t);
    HelloEvents* b = startBattle();
    ASSERT_NE(b, nullptr);
    // (1366 - 1024) / 2 = 171. A midpoint used without taking this shift off would zoom around a
    // point 171 to the side, which the test on the plain screen cannot show.
    ASSERT_EQ(b->getPosition(), eng::Vec2(171, 0));
    World* w = b->level()->world();
    w->setScale(1.5f);
    w->setPosition(eng::Vec2(-300, -200));
    eng::Director& d = eng::Director::instance();
    const eng::Vec2 mid(500, 384);
    // Taken before the pinch, as the value the same screen point must give afterwards.
    eng::Vec2 before = game().screenToWorld(mid);
    d.handleTouches(eng::TouchPhase::Began, {{1, view(400, 384)}, {2, view(600, 384)}});
    d.handleTouches(eng::TouchPhase::Moved, {{1, view(350, 384)}, {2, view(650, 384)}});
    // Without a real zoom the world point would stay put by itself and the comparison would prove
    // nothing.
    ASSERT_GT(w->getScale(), 1.5f);
    eng::Vec2 after = game().screenToWorld(mid);
    // Scaling and moving back round in float, so the points are compared with a small tolerance.
    EXPECT_NEAR(after.x, before.x, 0.01) << "world point under the fingers moved";
    EXPECT_NEAR(after.y, before.y, 0.01);
    d.handleTouches(eng::TouchPhase::Ended, {{1, view(350, 384)}, {2, view(650, 384)}});
}

TEST_F(BattleScene, ATapOpensTheNearestTowerOrTakesAGemAndADragDoesNot) {
    HelloEvents* b = startBattle();
    ASSERT_NE(b, nullptr);
    World* w = b->level()->world();
    // Ten points apart, the two towers have overlapping touch zones, so a tap between them has to
    // be decided by distance.
    w->addChildTower(TapObj::make(KindTower, eng::Vec2(300, 300)), 5);
    w->addChildTower(TapObj::make(KindTower, eng::Vec2(310, 300)), 5);
    w->addChildGem(TapObj::make(KindGem, eng::Vec2(600, 300)), 5);
    TapObj* dead = TapObj::make(KindTower, eng::Vec2(800, 300));
    // Killed but still among the world's towers, so it has to be passed over by its state, not by
    // its absence.
    dead->kill();
    w->addChildTower(dead, 5);
    take();
    struct Case {
        float x0, y0, x1, y1;
        const char* log;
    } cases[] = {
        {304, 300, 304, 300, "ability?;tower 300;"},
        {306, 300, 306, 300, "ability?;tower 310;"},
        {305, 300, 305, 300, "ability?;tower 300;"}, // equal distances: the earlier one
        {604, 300, 613, 300, "ability?;gem 600;"},   // 9 points is still a tap
        {604, 300, 614, 300, ""},                    // 10 points is a drag
        {300, 316.9f, 300, 316.9f, "ability?;tower 300;"},
        {300, 317, 300, 317, "ability?;"}, // the zone is 1 + 16 at scale 1
        {800, 300, 800, 300, "ability?;"}, // dead towers are not taken
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x1);
        tap(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(take(), c.log);
    }
    // A finger that went further than a tile (32 points) and came back is no tower tap.
    touch(eng::TouchPhase::Began, 304, 300);
    // 337 - 304 = 33 is beyond the tile of 32 and marks the touch for good. The finger ends 1
    // point from its start, so it still counts as a tap and the ability is asked, but no tower
    // opens.
    touch(eng::TouchPhase::Moved, 337, 300);
    EXPECT_TRUE(HelloEvents::noTowerTouch());
    touch(eng::TouchPhase::Ended, 305, 300);
    EXPECT_EQ(take(), "ability?;");
    touch(eng::TouchPhase::Began, 304, 300);
    // Exactly 32 is not yet beyond the tile, so the same way back still opens the tower.
    touch(eng::TouchPhase::Moved, 336, 300);
    EXPECT_FALSE(HelloEvents::noTowerTouch());
    touch(eng::TouchPhase::Ended, 305, 300);
    EXPECT_EQ(take(), "ability?;tower 300;");
    // Zoomed out to 0.5 the zone grows to 1 + 16 × 1.5 = 25 world points.
    w->setScale(0.5f);
    // A null touch finds no tower and must be accepted.
    EXPECT_EQ(b->getTowerTouch(nullptr), nullptr);
    // At scale 0.5 the tower at (300, 300) appears at (150, 150), and 24.9 world points are 12.45
    // on the screen. The limit itself is outside: 25 misses, as 17 does at scale 1.
    tap(150, 150 + 24.9f / 2, 150, 150 + 24.9f / 2);
    EXPECT_EQ(take(), "ability?;tower 300;");
    tap(150, 150 + 25.f / 2, 150, 150 + 25.f / 2);
    EXPECT_EQ(take(), "ability?;");
}

TEST_F(BattleScene, TheHeroIsPickedWithin60PointsAndSentByALongerTap) {
    HelloEvents* b = startBattle();
    ASSERT_NE(b, nullptr);
    // The fake reports its position and logs the orders it gets but never moves, so the distances
    // below stay as written.
    FakeHero* hero = eng::createNode<FakeHero>();
    hero->log = &log;
    hero->setPosition(eng::Vec2(500, 290)); // body point (500, 300)
    b->level()->setHero(hero);
    b->level()->world()->addChildTower(TapObj::make(KindTower, eng::Vec2(700, 300)), 5);
    take();
    // The limit of 60 is outside the hero's reach, and 59 is inside.
    tap(560, 300, 560, 300); // 60 away: not picked
    EXPECT_EQ(take(), "ability?;");
    EXPECT_FALSE(hero->selected);
    tap(559, 300, 559, 300); // 59 away: picked, and a tap close by keeps it picked
    EXPECT_EQ(take(), "ev 137=true;ability?;");
    EXPECT_TRUE(hero->selected);
    // The tap lands 200 points from the body, so it is an order to walk there. Giving it also
    // drops the selection, and the touch then goes on to the ability and the tower.
    tap(700, 300, 700, 300); // sent away; the tower under the tap is still handled
    EXPECT_EQ(take(), "go 700,300;ev 137=false;ability?;tower 700;");
    EXPECT_FALSE(hero->selected);
    // Two fingers at the start leave clickBegin unchanged and pick nothing.
    eng::Director::instance().handleTouches(eng::TouchPhase::Began,
                                            {{1, view(500, 300)}, {2, view(510, 300)}});
    // Still the point of the last single tap, which shows that the two-finger start did not
    // overwrite it.
    EXPECT_EQ(HelloEvents::clickBegin(), eng::Vec2(700, 300));
    EXPECT_EQ(take(), "");
    eng::Director::instance().handleTouches(eng::TouchPhase::Ended,
                                            {{1, view(500, 300)}, {2, view(510, 300)}});

    // With the ability ready a drag from the picked hero lays bomb marks 40 apart.
    hero->selected = true;
    hero->canUse = true;
    touch(eng::TouchPhase::Began, 500, 300);
    touch(eng::TouchPhase::Moved, 530, 300);
    touch(eng::TouchPhase::Moved, 600, 300);
    touch(eng::TouchPhase::Ended, 600, 300);
    // Old marks are cleared first. The first new mark lies at the drag's start and the second one
    // gap of 40 further along it, at 540 and not at the finger's 600. Lifting the finger starts
    // the run.
    EXPECT_EQ(take(), "clear marks;unmark?;mark 500,300;mark 540,300;bomb run;");
    EXPECT_TRUE(hero->onPath);
}

TEST_F(BattleScene, TheBackKeyPausesAndOpensThePauseMenuOnceOrSkipsTheHelp) {
    HelloEvents* b = startBattle();
    ASSERT_NE(b, nullptr);
    take();
    eng::Director& d = eng::Director::instance();
    // Goes through the director, so this also checks that the battle is registered for the key;
    // the later presses call the handler directly.
    d.handleBackKey();
    EXPECT_EQ(take(), "show 0;");
    EXPECT_TRUE(IsGamePaused());
    EXPECT_EQ(GamePause::getInstance().getCounter(), 1);
    // Shown already: the key adds no second pause.
    b->keyBackClicked();
    // The counter matters more than the flag here. At 2 the game would stay paused after the
    // menu's single resume.
    EXPECT_EQ(GamePause::getInstance().getCounter(), 1);
    EXPECT_EQ(take(), "");
    // While a help page shows, the key skips the tutorial instead.
    bool helping = true;
    battleSeams().helpShowing = [&] { return helping; };
    battleSeams().skipHelp = [&] { log += "skip help;"; };
    // With the menu hidden again, a press without help would open it once more, so the missing
    // "show 0;" is due to the help page alone.
    DlgMng::getInstance().hide(DlgGameMenu);
    b->keyBackClicked();
    EXPECT_EQ(take(), "skip help;");
    // The 1 is left from the first press: hiding the dialog in this way does not resume, and
    // skipping the help adds no pause.
    EXPECT_EQ(GamePause::getInstance().getCounter(), 1);
}

TEST_F(BattleScene, EntryShowsTheHeroTutorialOnceAndARestoredBattleStartsPaused) {
    struct Case {
        int startPage;
        bool owned, tutorSeen, pageShows;
        int gameStart;
        const char* log;
        bool paused;
    } cases[] = {
        {-1, false, false, false, GameStartNew, "ev 3;", false},
        {-1, false, false, false, GameStartResume, "ev 3;", true},
        {-1, true, false, true, GameStartNew, "help 5;", true},
        {2, true, false, true, GameStartNew, "help 2;next 4>5;", true},
        {2, true, false, false, GameStartNew, "help 2;help 5;ev 3;", false},
        {2, true, true, true, GameStartNew, "help 2;", true},
        {2, false, false, false, GameStartResume, "help 2;ev 3;", true},
    };
    // Event 3 is sent only when no help page is showing. If the start page shows, an owned and
    // unseen hero tutorial is linked in after page 4; if it does not show, page 5 is asked for at
    // once. A resumed battle ends up paused even without any help.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.startPage << c.owned << c.tutorSeen << c.pageShows << c.gameStart);
        // Written to disk for every case, since the battle stores this flag there and the value of
        // the previous case would carry over.
        ud_set_int(c.tutorSeen, "shownHeroTutor");
        ASSERT_TRUE(ud_serialize());
        ud_set_bool(c.owned, genItemKey(ItemHero, "purchased"));
        // Runs after the purchase flag is written, so the hero item is built for this case.
        ItemMng::getInstance()->createItems();
        bool showing = false;
        // The hooks are set anew for each case because they refer to this round's c and showing.
        // The return value tells the battle whether the page really appeared.
        battleSeams().showHelp = [&](int page, eng::Node*) {
            log += "help " + std::to_string(page) + ";";
            showing = c.pageShows;
            if (showing) GamePaused(nullptr); // the help pauses while it shows
            return showing;
        };
        battleSeams().helpShowing = [&] { return showing; };
        battleSeams().setHelpNext = [&](int p, int n) {
            log += "next " + std::to_string(p) + ">" + std::to_string(n) + ";";
        };
        // Must be set before the battle starts, as its entry acts on it.
        game().setGameStart(c.gameStart);
        HelloEvents* b = startBattle(c.startPage > 0 ? "help2" : "sample01");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->level()->getStartHelpPage(), c.startPage);
        EXPECT_EQ(take(), c.log);
        EXPECT_EQ(IsGamePaused(), c.paused);
        // The entry uses the start mode up and resets it to none, but while a help page shows the
        // mode is kept.
        EXPECT_EQ(game().getGameStart(), showing ? c.gameStart : GameStartNone);
        // The hero tutorial is due only once, and that is on disk.
        UserData::getInstance().reload();
        // Read after a reload, so the value comes from the file and not from memory. An owned hero
        // marks the tutorial as shown even in the case where the page refused to appear.
        EXPECT_EQ(ud_get_int("shownHeroTutor", 0), int(c.owned || c.tutorSeen));
        eng::Director::reset();
        DlgMng::getInstance().clear();
        game().gameInfo()->setLoadedLevel(nullptr);
        // Several cases end paused, by the help or by a resumed start, and the counter outlives
        // the scene.
        GameResume(nullptr, true);
        resetLevelCaches();
        log.clear(); // the battle's exit line
    }
}

TEST_F(BattleScene, LeavingTheBattleLogsEmptiesTheSlotsAndGivesUpTheWorldAndLevel) {
    HelloEvents* b = startBattle();
    ASSERT_NE(b, nullptr);
    eng::AudioEngine& audio = eng::AudioEngine::instance();
    // Two different values, so that a lost or swapped volume would show after the sound backend
    // has gone.
    audio.setEffectsVolume(0.25f);
    audio.setBackgroundMusicVolume(0.75f);
    audio.preloadEffect("Sounds/victory.ogg");
    // The backend must exist at this point, or its absence after leaving would say nothing.
    EXPECT_TRUE(audio.hasBackend());
    // The battle holds a single registration on the bus.
    EXPECT_EQ(EventMng::getInstance().registrationCount(b), 1u);
    take();
    eng::Director::instance().replaceScene(eng::Scene::create());
    // The new scene takes over during the next step, so the exit happens here and not inside
    // replaceScene().
    step(kFrame);
    EXPECT_EQ(take(), "HelloEvents::onExit;");
    EXPECT_FALSE(audio.hasBackend());
    EXPECT_EQ(audio.getEffectsVolume(), 0.25f);
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 0.75f);
    // Goes through the whole range of slots and not just the nine the battle filled, so no slot
    // can keep a dialog of the old scene.
    for (int slot = 0; slot < DlgCount; ++slot)
        EXPECT_EQ(DlgMng::getInstance().getDialog(slot), nullptr) << slot;
    // The game and the game info outlive the scene, so both have to let go of the world and the
    // level when the battle exits.
    EXPECT_EQ(game().worldObject(), nullptr);
    EXPECT_EQ(game().gameInfo()->getLoadedLevel(), nullptr);
}
