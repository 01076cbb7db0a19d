/*
 * Remembers one track path beside the audio engine's music channel, so a repeated request for the
 * track that is sounding can be skipped.
 */
#include "sound/BackgroundMusic.h"
#include "base/CALog.h"
#include "audio/AudioEngine.h"

using eng::AudioEngine;

BackgroundMusic& BackgroundMusic::getInstance() {
    static BackgroundMusic music;
    return music;
}

void BackgroundMusic::play(const std::string& file, bool loop) {
    if (file.empty()) return;
    std::string path = "Music/" + file;
    // Paused music fails this test, so asking for its file again hands it to the engine anew.
    if (isPlayingFile(path)) return;
    path_ = path;
    CALog("now playing: %s", path_.c_str());
    AudioEngine::instance().playBackgroundMusic(path_, loop);
}

void BackgroundMusic::playFade(const std::string& file, bool loop, float, float) {
    play(file, loop);
}

void BackgroundMusic::stop() {
    // pause() keeps the path, while this leaves no track remembered.
    path_.clear();
    AudioEngine::instance().stopBackgroundMusic();
}

void BackgroundMusic::pause() {
    AudioEngine::instance().pauseBackgroundMusic();
}

void BackgroundMusic::resume() {
    AudioEngine::instance().resumeBackgroundMusic();
}

bool BackgroundMusic::isPlaying() const {
    return AudioEngine::instance().isBackgroundMusicPlaying();
}

bool BackgroundMusic::isPlayingFile(const std::string& path) const {
    return !path_.empty() && path == path_ && isPlaying();
}
