#pragma once
// One simulated battle: the level loaded from the package as the game loads it, the game's
// own battle screen and world stepped in fixed ticks with no drawing, a build script played
// into it, and a record per wave and for the end.
#include "SimScript.h"
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct RunConfig {
    std::string level;  // a level document name ("campaign01") or a catalogue number (1 …)
    int mode = 0;       // 0 campaign, 1 survival
    int difficulty = 1; // 0 easy, 1 normal, 2 hard
    uint64_t seed = 1;
    double timeLimit = 3600; // seconds of game time
    // Seconds of game time between waves; below 0: as the game's wait dialog counts them.
    double waveWait = -1;
    const Script* script = nullptr;
    std::string assets;   // the content folder
    std::string writable; // the player's files; empty: a fresh folder, removed afterwards
};

struct WaveRecord {
    int wave = 0;
    bool cleared = true; // false: the wave in play when the battle ended
    double time = 0;
    int lives = 0;
    double money = 0, score = 0;
    int kills = 0, leaks = 0, towers = 0, enemies = 0;
    int peakEnemies = 0; // the most alive at once during the wave
};

struct ActionReport {
    size_t index = 0;
    std::string kind;
    double time = 0;
    bool done = false;
    std::string reason; // why the game refused it
};

enum RunExit { ExitVictory = 0, ExitDefeat = 1, ExitTimeLimit = 2, ExitLoadFailed = 3 };

struct RunResult {
    int exit = ExitLoadFailed;
    std::string error; // the load failure
    WaveRecord last;   // the values at the end
    int waves = 0;     // waves of the level
    long ticks = 0;
    double tickP50 = 0, tickP95 = 0, tickP99 = 0; // wall microseconds per tick
    int peakEnemies = 0;                          // the most enemies alive at once
};

struct RunSink {
    std::function<void(const WaveRecord&)> wave;
    std::function<void(const ActionReport&)> action;
    // After every tick: the enemies alive and the tick's wall time in microseconds.
    std::function<void(int alive, double wallUs)> tick;
};

// The name of a result: "victory", "defeat", "time_limit", "load_failed".
const char* resultName(int exit);

RunResult runBattle(const RunConfig& cfg, const RunSink& sink);
