#pragma once
// The player's settings file ("cfg" in the writable directory): sound volumes and the total
// play time, kept by a stopwatch that runs while the game is in the foreground.
#include "data/Timer.h"
#include <functional>
#include <string>

class GameCfg {
public:
    // Created on first use; creating it reads the settings file.
    static GameCfg* getInstance();

    // Reads the file: volumes (handed to the audio hook) and the stopwatch started at the
    // stored minutes; initDefault when there is no readable file.
    void deserialize();
    // Volumes 0.5, stopwatch started at 0.
    void initDefault();
    // Writes the current volumes and timeInGame(); false when the file could not be written.
    bool serialize();

    // Sets the stopwatch's elapsed seconds and starts it.
    void startTimer(double seconds);
    void stopTimer();
    // The stopwatch's elapsed whole seconds (up to its last stop).
    int getTime() const { return timer_.getElapsedTime(); }
    Timer& timer() { return timer_; }

    // Volumes, 0 … 1. Setting one passes both to the audio hook.
    float sfxVolume() const { return sfx_; }
    float musicVolume() const { return music_; }
    void setSfxVolume(float v);
    void setMusicVolume(float v);

    // The audio engine is reached through these two functions, wired at start-up:
    // apply(sfx, music) sets the engine's volumes; query(sfx, music) reads them back before
    // a save (return false to keep the values held here). Either may be empty.
    using ApplyVolumes = std::function<void(float sfx, float music)>;
    using QueryVolumes = std::function<bool(float& sfx, float& music)>;
    void setAudioHooks(ApplyVolumes apply, QueryVolumes query);

    // The debug cheats are never on in this game.
    static bool isCheats() { return false; }

    // Base path of the settings file: the writable directory + "cfg".
    static std::string path();

private:
    GameCfg();
    void applyVolumes();

    Timer timer_;
    float sfx_ = 0.5f;
    float music_ = 0.5f;
    ApplyVolumes apply_;
    QueryVolumes query_;
};

// Total play time in minutes: stops the stopwatch, reads its seconds and restarts it from
// there (when it was running), so the time counted so far is included.
float timeInGame();
bool isCheatsEnabled();
