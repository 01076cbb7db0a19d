#pragma once
// A backend without sound: it keeps the state a real one would (ids, paused flags, the music
// track) and writes every call to a log, so tests can read what the engine asked for.
#include "audio/AudioBackend.h"
#include <map>
#include <set>
#include <string>
#include <vector>

namespace eng {

class NullAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "null"; }

    bool preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    EffectState effectState(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void unloadEffect(const std::string& path) override;
    void setEffectsVolume(float v) override;

    bool preloadMusic(const std::string& path) override;
    bool playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    bool isMusicPlaying() override;
    void setMusicVolume(float v) override;

    // --- for tests ---------------------------------------------------------------
    // One line per call, e.g. "play 3 /a/b.ogg loop", "pause 3", "volume 0.25", "music /m.ogg once".
    const std::vector<std::string>& calls() const { return calls_; }
    // The lines joined with ';' after each.
    std::string callLog() const;
    void clearCalls() { calls_.clear(); }
    // The sound reaches its end on its own (a looping one never would).
    void finishEffect(unsigned id);
    void finishMusic();
    bool isLoaded(const std::string& path) const { return loaded_.count(path) != 0; }
    size_t activeEffects() const { return effects_.size(); }
    float effectsVolume() const { return effectsVolume_; }
    float musicVolume() const { return musicVolume_; }
    const std::string& musicPath() const { return musicPath_; }

private:
    struct Effect {
        std::string path;
        bool loop = false, paused = false, pausedByAll = false;
    };
    void record(std::string line) { calls_.push_back(std::move(line)); }
    bool exists(const std::string& path) const;

    std::vector<std::string> calls_;
    std::set<std::string> loaded_, music_;
    std::map<unsigned, Effect> effects_;
    std::string musicPath_;
    bool musicOn_ = false, musicPaused_ = false, musicLoop_ = false;
    float effectsVolume_ = 1, musicVolume_ = 1;
};

} // namespace eng
