#pragma once
// The game's one way to sound: effects by id and one music track, over a replaceable backend.
//
// Paths are package names looked up through FileUtils. A file that is missing plays nothing
// (effect id 0) and is logged once per path until end(). end() frees the backend and every loaded
// sound; the next call that plays or preloads brings a backend back, with the volumes last set.
// Main thread only.
#include "audio/AudioBackend.h"
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

namespace eng {

class AudioEngine {
public:
    static AudioEngine& instance();

    using BackendFactory = std::function<std::unique_ptr<AudioBackend>()>;
    // The backend made on demand; an empty factory means the null backend. Shuts the current
    // backend down.
    void setBackendFactory(BackendFactory f);
    // The running backend, brought up when there is none.
    AudioBackend& backend();
    bool hasBackend() const { return backend_ != nullptr; }

    // --- effects -----------------------------------------------------------------
    void preloadEffect(const std::string& path);
    // The new effect's id, or 0 when it could not play (missing file, nothing free).
    unsigned playEffect(const std::string& path, bool loop = false);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopEffect(unsigned id);
    EffectState getEffectState(unsigned id);
    void pauseAllEffects();
    // Resumes the effects pauseAllEffects paused.
    void resumeAllEffects();
    void stopAllEffects();
    void unloadEffect(const std::string& path);
    // Clamped to 0..1; 0.5 until set.
    void setEffectsVolume(float v);
    float getEffectsVolume() const { return effectsVolume_; }

    // --- music -------------------------------------------------------------------
    void preloadBackgroundMusic(const std::string& path);
    // Replaces the current track; a missing file stops the music and answers false.
    bool playBackgroundMusic(const std::string& path, bool loop = true);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic();
    // Paused music does not count as playing.
    bool isBackgroundMusicPlaying();
    void setBackgroundMusicVolume(float v);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    // Stops everything and frees the backend with all loaded sounds; volumes are kept.
    void end();

private:
    AudioEngine() = default;
    // The full path, or empty (logged once) when the file is missing.
    std::string resolve(const std::string& path);

    std::unique_ptr<AudioBackend> backend_;
    BackendFactory factory_;
    float effectsVolume_ = 0.5f, musicVolume_ = 0.5f;
    std::unordered_set<std::string> reportedMissing_;
};

} // namespace eng
