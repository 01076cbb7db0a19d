/*
 * Imitates a sound library by bookkeeping alone: effects sit in a map by id, music in a few flags,
 * and commands are appended to a text log. An effect exists in the map only while playing or
 * paused, so a missing entry means stopped. State queries and the finish calls leave no log line.
 */
#include "audio/NullAudioBackend.h"
#include "files/FileUtils.h"
#include <cstdio>

namespace eng {

namespace {
// %g drops trailing zeros, so 0.25 is logged as "0.25" and 1 as "1".
std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}
} // namespace

bool NullAudioBackend::exists(const std::string& path) const {
    return FileUtils::instance().isFileExist(path);
}

std::string NullAudioBackend::callLog() const {
    std::string s;
    for (auto& c : calls_)
        s += c + ";";
    return s;
}

bool NullAudioBackend::preloadEffect(const std::string& path) {
    // Recorded before the check, so a failed preload shows in the log too.
    record("preload " + path);
    if (!exists(path)) return false;
    loaded_.insert(path);
    return true;
}

unsigned NullAudioBackend::playEffect(const std::string& path, bool loop) {
    if (!exists(path)) {
        // A failed play is logged with id 0 and uses up no real id.
        record("play 0 " + path);
        return 0;
    }
    loaded_.insert(path);
    unsigned id = newEffectId();
    effects_[id] = Effect{path, loop, false, false};
    record("play " + std::to_string(id) + " " + path + (loop ? " loop" : " once"));
    return id;
}

void NullAudioBackend::pauseEffect(unsigned id) {
    record("pause " + std::to_string(id));
    auto it = effects_.find(id);
    if (it == effects_.end()) return;
    it->second.paused = true;
    // A pause of its own takes over from an earlier pauseAllEffects, so resumeAllEffects will
    // leave this effect paused.
    it->second.pausedByAll = false;
}

void NullAudioBackend::resumeEffect(unsigned id) {
    record("resume " + std::to_string(id));
    auto it = effects_.find(id);
    if (it == effects_.end()) return;
    it->second.paused = false;
    it->second.pausedByAll = false;
}

void NullAudioBackend::stopEffect(unsigned id) {
    record("stop " + std::to_string(id));
    // Erasing an unknown id does nothing, so stale ids are harmless.
    effects_.erase(id);
}

EffectState NullAudioBackend::effectState(unsigned id) {
    auto it = effects_.find(id);
    if (it == effects_.end()) return EffectState::Stopped;
    return it->second.paused ? EffectState::Paused : EffectState::Playing;
}

void NullAudioBackend::pauseAllEffects() {
    record("pauseAll");
    // Marks only effects that were still playing. If 1 was paused by itself and 2 was playing,
    // only 2 is marked, and only 2 resumes later.
    for (auto& kv : effects_)
        if (!kv.second.paused) kv.second.paused = kv.second.pausedByAll = true;
}

void NullAudioBackend::resumeAllEffects() {
    record("resumeAll");
    for (auto& kv : effects_)
        if (kv.second.pausedByAll) kv.second.paused = kv.second.pausedByAll = false;
}

void NullAudioBackend::stopAllEffects() {
    record("stopAll");
    effects_.clear();
}

void NullAudioBackend::unloadEffect(const std::string& path) {
    record("unload " + path);
    for (auto it = effects_.begin(); it != effects_.end();) {
        // erase returns the next valid iterator; advancing the erased one would be undefined
        // behaviour.
        if (it->second.path == path)
            it = effects_.erase(it);
        else
            ++it;
    }
    loaded_.erase(path);
}

void NullAudioBackend::setEffectsVolume(float v) {
    record("volume " + num(v));
    effectsVolume_ = v;
}

void NullAudioBackend::finishEffect(unsigned id) {
    auto it = effects_.find(id);
    // A looping effect has no natural end, so the call leaves it playing.
    if (it != effects_.end() && !it->second.loop) effects_.erase(it);
}

bool NullAudioBackend::preloadMusic(const std::string& path) {
    record("preloadMusic " + path);
    if (!exists(path)) return false;
    // Music is kept in its own set, so isLoaded does not see it.
    music_.insert(path);
    return true;
}

bool NullAudioBackend::playMusic(const std::string& path, bool loop) {
    if (!exists(path)) {
        record("music! " + path);
        // A failed start also ends the previous track, since the request was to replace it.
        musicOn_ = musicPaused_ = false;
        musicPath_.clear();
        return false;
    }
    record("music " + path + (loop ? " loop" : " once"));
    music_.insert(path);
    musicPath_ = path;
    musicOn_ = true;
    musicPaused_ = false;
    musicLoop_ = loop;
    return true;
}

void NullAudioBackend::pauseMusic() {
    record("pauseMusic");
    // Without a track there is nothing to pause, and the flag stays clear.
    if (musicOn_) musicPaused_ = true;
}

void NullAudioBackend::resumeMusic() {
    record("resumeMusic");
    musicPaused_ = false;
}

void NullAudioBackend::stopMusic() {
    record("stopMusic");
    musicOn_ = musicPaused_ = false;
    musicPath_.clear();
}

void NullAudioBackend::finishMusic() {
    // Unlike stopMusic, this keeps musicPath_, so the finished track's path can still be read.
    if (!musicLoop_) musicOn_ = musicPaused_ = false;
}

bool NullAudioBackend::isMusicPlaying() {
    return musicOn_ && !musicPaused_;
}

void NullAudioBackend::setMusicVolume(float v) {
    record("musicVolume " + num(v));
    musicVolume_ = v;
}

} // namespace eng
