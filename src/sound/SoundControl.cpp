/*
 * Stands between the game's sound lists and the audio engine, with one record for each one-shot
 * path and each step type. queue() only notes a path, and update() turns the notes into engine
 * calls, whereas play() starts its loop at once. update() then ages the records and drops those
 * that no longer count as playing. RunSoundMng has to run after that, because a step sound starts
 * again only once isPlayingType() is false for its id.
 */
#include "sound/SoundControl.h"
#include "base/CALog.h"
#include "base/GamePause.h"
#include "audio/AudioEngine.h"
#include "sound/RunSoundMng.h"
#include <algorithm>

using eng::AudioEngine;

SoundControl& SoundControl::getInstance() {
    static SoundControl control;
    return control;
}

void SoundControl::queue(const std::string& path) {
    if (path.empty()) return;
    if (std::find(queue_.begin(), queue_.end(), path) != queue_.end()) return;
    auto it = effects_.find(path);
    // A file that started 0.2 s ago is refused, while one that started 0.35 s ago is queued again.
    if (it != effects_.end() && it->second.elapsed < kRepeatGap) return;
    queue_.push_back(path);
}

void SoundControl::play(const std::string& path, int type, float delay) {
    CALog("playing audio file: %s", path.c_str());
    unsigned id = AudioEngine::instance().playEffect(path, true);
    auto it = steps_.find(type);
    // A loop left running here could never be stopped again.
    if (it != steps_.end() && it->second.src != id) AudioEngine::instance().stopEffect(it->second.src);
    steps_[type] = SfxSource(id, type, delay);
}

bool SoundControl::isPlayingType(int type) const {
    auto it = steps_.find(type);
    return it != steps_.end() && it->second.isPlaying();
}

void SoundControl::stopType(int type) {
    if (type == 0) return;
    auto it = steps_.find(type);
    if (it == steps_.end()) return;
    AudioEngine::instance().stopEffect(it->second.src);
    steps_.erase(it);
}

void SoundControl::stopAll() {
    // The owners' loops go first: their stop() calls come back into stopType(), which erases from
    // steps_ and must not do so during the loops below.
    RunSoundMng::getInstance().stopAll();
    AudioEngine& audio = AudioEngine::instance();
    for (auto& kv : effects_)
        audio.stopEffect(kv.second.src);
    for (auto& kv : steps_)
        audio.stopEffect(kv.second.src);
    effects_.clear();
    steps_.clear();
    queue_.clear();
}

const SfxSource* SoundControl::effect(const std::string& path) const {
    auto it = effects_.find(path);
    return it == effects_.end() ? nullptr : &it->second;
}

const SfxSource* SoundControl::step(int type) const {
    auto it = steps_.find(type);
    return it == steps_.end() ? nullptr : &it->second;
}

void SoundControl::update(float dt) {
    if (IsGamePaused()) return;
    if (!(dt >= 0)) dt = 0; // also NaN
    AudioEngine& audio = AudioEngine::instance();

    std::vector<std::string> starting;
    starting.swap(queue_);
    // A new record replaces the path's old one, so its elapsed time restarts at 0 and already
    // gains this frame's dt below.
    for (const std::string& path : starting)
        effects_[path] = SfxSource(audio.playEffect(path, false), -1, 0);

    // One-shots keep their playing flag, so their entries stay for the repeat filter; a
    // loop the engine no longer has (stopped behind our back, or the engine shut down) is
    // dropped so its owners start it again.
    for (auto it = effects_.begin(); it != effects_.end();)
        it = it->second.updated(dt) ? std::next(it) : effects_.erase(it);
    for (auto it = steps_.begin(); it != steps_.end();) {
        SfxSource& s = it->second;
        if (s.playing && audio.getEffectState(s.src) == eng::EffectState::Stopped) s.playing = false;
        it = s.updated(dt) ? std::next(it) : steps_.erase(it);
    }

    RunSoundMng::getInstance().update(dt);
}
