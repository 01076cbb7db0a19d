#pragma once
// Sound through SDL2_mixer: effects on mixer channels, one streamed music track.
// Without an audio device it keeps working as the null backend does (and says so once).
#include "audio/AudioBackend.h"
#include <memory>
#include <string>

namespace eng {

class NullAudioBackend;

class SdlAudioBackend : public AudioBackend {
public:
    static constexpr int kDefaultChannels = 32;
    explicit SdlAudioBackend(int channels = kDefaultChannels);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    const char* name() const override { return open_ ? "sdl" : "sdl-silent"; }
    // False when no device could be opened (the backend is then silent).
    bool isOpen() const { return open_; }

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

private:
    struct Impl;
    // The channel an id plays on, or -1 once it has finished or its channel went to another.
    int channelOf(unsigned id) const;

    std::unique_ptr<Impl> impl_;
    std::unique_ptr<NullAudioBackend> silent_;
    bool open_ = false;
};

} // namespace eng
