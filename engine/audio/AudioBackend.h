#pragma once
// What the audio engine needs from a sound library. The engine hands backends full paths of
// files that exist; everything runs on the main thread.
#include <string>

namespace eng {

enum class EffectState { Stopped, Playing, Paused };

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;

    // --- effects -----------------------------------------------------------------
    // Loads the sound into memory; false when it cannot be loaded.
    virtual bool preloadEffect(const std::string& path) = 0;
    // Loads the sound when needed and starts it. Returns a new id, or 0 when it cannot play.
    // Ids are never reused, so a stale id controls nothing.
    virtual unsigned playEffect(const std::string& path, bool loop) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopEffect(unsigned id) = 0;
    // Stopped covers ids that finished, were stopped or never existed.
    virtual EffectState effectState(unsigned id) = 0;
    // Pauses every playing effect; resumeAllEffects resumes just those (an effect paused on
    // its own stays paused).
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    // Stops the effects playing this sound and frees it.
    virtual void unloadEffect(const std::string& path) = 0;
    // 0..1, for every effect, playing or not.
    virtual void setEffectsVolume(float v) = 0;

    // --- music (one track at a time) ------------------------------------------------
    virtual bool preloadMusic(const std::string& path) = 0;
    // Replaces the current track; false when the file cannot be played.
    virtual bool playMusic(const std::string& path, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    // True while a track is audible: started, not paused, not stopped, not at its end.
    virtual bool isMusicPlaying() = 0;
    virtual void setMusicVolume(float v) = 0;

protected:
    // Effect ids are unique for the whole process, across backends: after the engine shuts
    // a backend down and brings up another, ids the game still holds must not match new ones.
    static unsigned newEffectId();
};

} // namespace eng
