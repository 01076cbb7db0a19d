/*
 * Plays one battle without a player, from loading the level to the closing record. runBattle
 * prepares the engine and the Game singleton, checks the level document, lets the level build
 * itself, then loops: note new waits, make the moves that are due, end a wait, test for an end,
 * advance one tick. BattleListener counts events from the bus, and the loop compares those counts
 * with its own to notice changes. Wave records, action reports and tick times go out through the
 * sink, while the totals are returned in RunResult.
 */
#include "SimRun.h"
#include "SimMoves.h"
#include "app/AppDelegate.h"
#include "hud/HelpPages.h"
#include "base/EventMng.h"
#include "battle/BattleScene.h"
#include "battle/Game.h"
#include "battle/GameInfo.h"
#include "battle/Level.h"
#include "battle/PlayerInfo.h"
#include "battle/World.h"
#include "core/Random.h"
#include "data/XmlDB.h"
#include "files/FileUtils.h"
#include "gui/DlgMng.h"
#include "gui/SceneMng.h"
#include "hud/GameHUD.h"
#include "hud/WaitNextWave.h"
#include "progress/LevelMng.h"
#include "progress/Statistics.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <unistd.h>

namespace {

constexpr float kTick = 1.f / 60;

// Counts what the battle announces on the bus.
class BattleListener : public eng::Ref, public EventObject {
public:
    // Totals since the start of the battle. won has a meaning only once ended is set.
    int kills = 0, leaks = 0, waits = 0;
    bool won = false, ended = false;
    bool processEvent(Event* e) override {
        switch (e->id) {
        case EventEnemyKilled:
            ++kills;
            break;
        case EventEnemyReachedCastle:
            ++leaks;
            break;
        case EventWaveWaitStarted:
            ++waits;
            break;
        case EventBattleEnded:
            ended = true;
            // The event carries an int, and 0 means victory; an event without data counts as not
            // won.
            won = e->data && *static_cast<int*>(e->data) == 0;
            break;
        default:
            break;
        }
        return false;
    }
};

bool allDigits(const std::string& s) {
    // At most five digits, so atoi cannot overflow; a longer string of digits is taken as a
    // document name.
    return !s.empty() && s.size() < 6 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool waitDialogShown() {
    auto* hud = dynamic_cast<GameHUD*>(DlgMng::getInstance().getDialog(DlgHud));
    WaitNextWave* w = hud ? hud->getWaitNextWave() : nullptr;
    return w && w->isShown();
}

HelloEvents* runningBattle() {
    eng::Scene* running = eng::Director::instance().getRunningScene();
    if (!running) return nullptr;
    // Looks at the scene's direct children and at the pages of a multiplex layer among them, but
    // no deeper.
    for (eng::Node* c : running->getChildren()) {
        if (auto* b = dynamic_cast<HelloEvents*>(c)) return b;
        if (auto* mux = dynamic_cast<eng::LayerMultiplex*>(c))
            for (size_t i = 0; i < mux->getPageCount(); ++i)
                if (auto* b = dynamic_cast<HelloEvents*>(mux->getPage(int(i)))) return b;
    }
    return nullptr;
}

double percentile(std::vector<float>& v, double p) {
    if (v.empty()) return 0;
    // Picks the nearest rank without interpolation: with 10 samples, 0.95 * 9 + 0.5 = 9.05 gives
    // index 9, the largest. nth_element reorders v, which does no harm to later calls, since none
    // relies on its order.
    size_t k = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    std::nth_element(v.begin(), v.begin() + long(k), v.end());
    return double(v[k]);
}

// A folder for the player's files that nobody else reads, removed afterwards.
struct ScratchDir {
    // Stays empty when the folder could not be made; the destructor then removes nothing.
    std::string path;
    ScratchDir() {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/bramble-sim.XXXXXX";
        // mkdtemp writes the chosen name over the X's, so it needs a writable buffer with a
        // closing zero.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) path = buf.data();
    }
    ~ScratchDir() {
        if (path.empty()) return;
        // Runs on every way out of runBattle, and a failed removal is ignored.
        std::string cmd = "rm -rf '" + path + "'";
        if (std::system(cmd.c_str()) != 0) {
        }
    }
};

} // namespace

const char* resultName(int exit) {
    switch (exit) {
    case ExitVictory:
        return "victory";
    case ExitDefeat:
        return "defeat";
    case ExitTimeLimit:
        return "time_limit";
    default:
        return "load_failed";
    }
}

RunResult runBattle(const RunConfig& cfg, const RunSink& sink) {
    RunResult r;
    // Declared before app, so it is destroyed after it and the folder outlasts the application
    // object.
    ScratchDir scratch;
    std::string writable = cfg.writable;
    if (writable.empty()) {
        if (scratch.path.empty()) {
            r.error = "cannot make a folder for the player's files";
            return r;
        }
        writable = scratch.path + "/files/";
    }
    eng::FileUtils::instance().setSearchPaths({cfg.assets});
    eng::FileUtils::instance().setWritablePath(writable);
    // Seeded before the application and the level are built, so that random draws made while
    // loading follow the seed too.
    eng::randomSeed(cfg.seed);

    eng::Director& d = eng::Director::instance();
    AppDelegate app;                          // fills the hooks as the game's start does
    GameHelpMng::getInstance()->reset(false); // a scripted run has nobody to read the tutorial
    d.setDesignResolutionSize(1024, 768);
    // A screen as wide as the fields, so that every cell can be touched where it is shown.
    d.setFrameSize(eng::Size(1408, 768));
    d.setAnimationInterval(1.0 / 30);

    // The level: a catalogue number or a document name.
    std::string file = cfg.level;
    int index = 0;
    LevelMng* catalogue = LevelMng::getInstance();
    if (allDigits(cfg.level)) {
        // Catalogue numbers start at 1: "3" becomes index 2, and "0" becomes -1, which is refused
        // below.
        index = std::atoi(cfg.level.c_str()) - 1;
        file = catalogue->file(index);
        if (index < 0 || file.empty()) {
            r.error = "no level " + cfg.level + " in the catalogue (" +
                      std::to_string(catalogue->levelsCount()) + " levels)";
            eng::Director::reset();
            return r;
        }
    } else {
        // A document that is not in the catalogue keeps index 0 and is still played by its name.
        for (int i = 0; i < catalogue->levelsCount(); ++i)
            if (catalogue->file(i) == file) index = i;
    }
    // Parsed here only to give a precise reason for a refusal; the level is later created from the
    // file name, so this copy is freed again.
    XmlNode doc = XmlDB::parseXmlFile("Levels/" + file);
    const char* modeName = cfg.mode == 1 ? "Survival" : "Campaign";
    XmlNode waves = doc ? xml_child(xml_child(doc, "Waves"), modeName) : nullptr;
    if (!doc || !xml_child(doc, "Map") || !waves || !xml_child(waves, "Wave")) {
        r.error = !doc ? "cannot load level " + file + " (no document Xml/Levels/" + file + " in " +
                             cfg.assets + ")"
                       : "level " + file + " has no map or no " + modeName + " waves";
        if (doc) xml_free(doc);
        eng::Director::reset();
        return r;
    }
    xml_free(doc);

    Game& g = Game::getInstance();
    g.resetGameValue();
    g.setGameMode(cfg.mode);
    g.setDifficulty(cfg.difficulty);
    g.gameInfo()->setLevel(index);

    // Counted by reference: this code holds one until release. It listens before the level is
    // created, so events sent during loading are counted as well.
    BattleListener* bus = new BattleListener();
    for (int id : {EventEnemyKilled, EventEnemyReachedCastle, EventWaveWaitStarted, EventBattleEnded})
        AddEventListener(id, bus);

    // The level builds itself one step per frame, as behind the loader screen.
    eng::Scene* holder = eng::Scene::create();
    d.runWithScene(holder);
    d.step(0);
    Level* level = Level::create(file, nullptr);
    if (level) holder->addChild(level);
    // A level not loaded after 100 steps is given up and reported below. Game time starts at zero
    // after this, so loading does not count towards it.
    for (int i = 0; i < 100 && level && !level->isLoaded(); ++i)
        d.step(kTick);
    HelloEvents* battle = nullptr;
    if (level && level->isLoaded()) {
        // The change of scene may drop the holder's reference to the level; this one keeps it
        // alive until the battle has been set up.
        eng::RefPtr<Level> keep(level);
        StatisticsCollection::getInstance().start();
        g.gameInfo()->setLoadedLevel(level);
        SceneMng::goGame();
        level->createHero();
        // A step of zero length comes between the change of scene and the search for the battle,
        // so no battle time passes.
        d.step(0);
        battle = runningBattle();
    }
    // battle is set only when the level loaded, so a null level stops at the first test and is not
    // dereferenced.
    if (!battle || !level->world()) {
        r.error = "level " + file + " did not load into a battle";
        RemoveAllEventListener(bus);
        bus->release();
        eng::Director::reset();
        return r;
    }
    r.waves = level->waveCount();

    SimMoves moves(level);
    // A copy, because moves are erased once tried and the script in cfg must stay whole.
    std::vector<ScriptAction> pending = cfg.script ? cfg.script->actions : std::vector<ScriptAction>();
    std::map<int, double> waveMark; // wave number -> game time its wait began
    int emittedWaves = 0;
    double gameTime = 0;
    std::vector<float> tickUs;
    tickUs.reserve(1 << 16);

    int wavePeak = 0;
    auto aliveEnemies = [&] {
        int n = 0;
        const auto& en = level->world()->enemies();
        // Dead enemies can still be in the list, so its size alone would count too many.
        for (size_t i = 0; i < en.size(); ++i)
            if (!en[i]->isDead()) ++n;
        return n;
    };
    auto snapshot = [&](int wave, bool cleared) {
        WaveRecord w;
        w.wave = wave;
        w.cleared = cleared;
        w.time = gameTime;
        PlayerInfo* p = g.playerInfo();
        w.lives = p->shield();
        w.money = p->money();
        w.score = p->scores();
        // Kills and leaks are running totals for the battle, not figures for this wave; only the
        // peak starts afresh with each wave record.
        w.kills = bus->kills;
        w.leaks = bus->leaks;
        World* world = level->world();
        for (size_t i = 0; i < world->gameObjects().size(); ++i) {
            GameObj* o = world->gameObjects()[i];
            if (o->objType() == KindTower && !o->isDead()) ++w.towers;
        }
        w.enemies = aliveEnemies();
        w.peakEnemies = std::max(wavePeak, w.enemies);
        return w;
    };
    auto emitUpTo = [&](int wave, bool cleared) {
        while (emittedWaves < wave) {
            ++emittedWaves;
            // Waves skipped over count as cleared, and only the last takes the caller's flag: with
            // 2 sent, emitUpTo(4, false) sends 3 as cleared and 4 as not cleared.
            WaveRecord w = snapshot(emittedWaves, cleared || emittedWaves < wave);
            wavePeak = 0;
            if (sink.wave) sink.wave(w);
        }
    };

    // The -1 differs from any count of waits, so the first pass always walks the script.
    int seenWaits = 0, scannedWaits = -1;
    double nextDue = 0;
    double waitBegan = -1;
    for (;;) {
        // A new wait: the wave before it is cleared, the next one's moves are due.
        while (seenWaits < bus->waits) {
            ++seenWaits;
            waveMark[seenWaits] = gameTime;
            waitBegan = gameTime;
            // The first wait comes before wave 1 and sends nothing; the third sends wave 2.
            emitUpTo(seenWaits - 1, true);
        }
        // The moves whose time has come, in script order. The list is walked only when the
        // earliest known time is reached or a new wave mark makes more times known.
        if (seenWaits != scannedWaits || gameTime + 1e-9 >= nextDue) {
            scannedWaits = seenWaits;
            // Stands for no known time. Moves tied to a wave whose wait has not begun leave it
            // alone, and the next new wait triggers another walk.
            nextDue = 1e300;
            for (auto it = pending.begin(); it != pending.end();) {
                double due = -1;
                // Wave 0 counts from the start of the battle, other waves from the start of their
                // wait: wave 3 at 2 s, with its wait begun at 40 s, is due at 42 s. The small
                // tolerance absorbs rounding in the summed tick times.
                if (it->wave == 0)
                    due = it->at;
                else if (waveMark.count(it->wave))
                    due = waveMark[it->wave] + it->at;
                if (due < 0 || due > gameTime + 1e-9) {
                    if (due >= 0) nextDue = std::min(nextDue, due);
                    ++it;
                    continue;
                }
                ActionReport rep;
                rep.index = it->index;
                rep.kind = actionName(it->kind);
                rep.time = gameTime;
                rep.reason = moves.apply(*it);
                rep.done = rep.reason.empty();
                if (sink.action) sink.action(rep);
                // A refused move is dropped as well, so each move is tried once and not repeated.
                it = pending.erase(it);
            }
        }
        // The wait between waves ends as in the game: the wait dialog counts down and hides.
        // A wait given on the command line asks the dialog to hide then (event 28); with no
        // dialog showing, the wait ends after 5 s, as the dialog's default would.
        if (battle->isWaitScheduled() && waitBegan >= 0) {
            bool dialog = waitDialogShown();
            // A negative waveWait means none was given. The 5 s then apply only without a dialog;
            // a dialog on show is left to count down by itself.
            double limit = cfg.waveWait >= 0 ? cfg.waveWait : 5;
            if (gameTime - waitBegan + 1e-9 >= limit && (cfg.waveWait >= 0 || !dialog)) {
                Event e = CreateEvent(dialog ? EventWaveWaitHidden : EventSkipWait);
                SendEvent(&e);
                // If a dialog was asked to hide but the wait still stands, the start time is kept
                // and the request is sent again on the next pass.
                if (!battle->isWaitScheduled() || !dialog) waitBegan = -1;
            }
        }
        if (bus->ended && bus->won) {
            // The last wave has no wait after it to announce its end, so victory sends whatever is
            // left up to the level's wave count.
            emitUpTo(r.waves, true);
            r.exit = ExitVictory;
            break;
        }
        // Defeat is read from the schedule, not from the event: nothing is won, and neither a wave
        // nor a wait is running any more.
        if (!bus->won && !battle->isWaveTickScheduled() && !battle->isWaitScheduled()) {
            r.exit = ExitDefeat;
            break;
        }
        // Measured in game time and tested before the step, so the last tick may carry the time
        // slightly past the limit.
        if (gameTime >= cfg.timeLimit) {
            r.exit = ExitTimeLimit;
            break;
        }
        // Only the engine's step is timed; script moves and sink calls stay out of the
        // percentiles.
        auto t0 = std::chrono::steady_clock::now();
        d.step(kTick);
        auto t1 = std::chrono::steady_clock::now();
        tickUs.push_back(float(std::chrono::duration<double, std::micro>(t1 - t0).count()));
        // Adds what gameDt makes of the tick, so game time need not advance by exactly 1/60 s.
        gameTime += double(Game::gameDt(kTick));
        ++r.ticks;
        int alive = aliveEnemies();
        wavePeak = std::max(wavePeak, alive);
        r.peakEnemies = std::max(r.peakEnemies, alive);
        if (sink.tick) sink.tick(alive, double(tickUs.back()));
    }
    // Sends the wave that was cut short: a defeat in wave 3, with 2 already sent, adds wave 3 as
    // not cleared.
    if (r.exit != ExitVictory && seenWaits > emittedWaves) emitUpTo(seenWaits, false);
    r.last = snapshot(std::max(emittedWaves, 0), r.exit == ExitVictory);
    r.tickP50 = percentile(tickUs, 0.50);
    r.tickP95 = percentile(tickUs, 0.95);
    r.tickP99 = percentile(tickUs, 0.99);

    RemoveAllEventListener(bus);
    bus->release();
    // The Game singleton lets go of the world and the level before the Director is reset, so it
    // keeps no pointer to them for a later battle.
    g.setWorld(nullptr);
    g.gameInfo()->setLoadedLevel(nullptr);
    eng::Director::reset();
    return r;
}
