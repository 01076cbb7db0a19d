/*
 * Turns package names into full paths and passes sound requests to a backend that is created on
 * first need. Playing and preloading go through resolve and then backend(), which may create one;
 * pausing, stopping and volume calls touch only a backend that already exists. Volumes live here,
 * so they outlast any backend.
 */
#include "audio/AudioEngine.h"
#include "audio/NullAudioBackend.h"
#include "core/Log.h"
#include "files/FileUtils.h"

namespace eng {

namespace {
float clampVolume(float v) {
    // Written as a negated test because every comparison with NaN is false; v < 0 would let NaN
    // through to the last line.
    if (!(v >= 0)) return 0; // also NaN
    return v > 1 ? 1 : v;
}
} // namespace

AudioEngine& AudioEngine::instance() {
    static AudioEngine e;
    return e;
}

void AudioEngine::setBackendFactory(BackendFactory f) {
    // The old backend must go first, since backend() consults the factory only when none is
    // running.
    end();
    factory_ = std::move(f);
}

AudioBackend& AudioEngine::backend() {
    if (!backend_) {
        if (factory_) backend_ = factory_();
        // Covers both an empty factory and one that returned null, so the reference handed back is
        // always valid.
        if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
        // Volumes set while no backend was running were only stored, so a new one must be told.
        backend_->setEffectsVolume(effectsVolume_);
        backend_->setMusicVolume(musicVolume_);
    }
    return *backend_;
}

std::string AudioEngine::resolve(const std::string& path) {
    if (!path.empty()) {
        std::string full = FileUtils::instance().fullPathForFilename(path);
        if (FileUtils::instance().isFileExist(full)) return full;
    }
    // insert reports whether the path is new, which limits the log to one line per path.
    if (reportedMissing_.insert(path).second) log("audio: sound file not found: %s", path.c_str());
    return {};
}

void AudioEngine::preloadEffect(const std::string& path) {
    std::string full = resolve(path);
    if (!full.empty()) backend().preloadEffect(full); // a backend says itself what it cannot decode
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop) {
    std::string full = resolve(path);
    return full.empty() ? 0 : backend().playEffect(full, loop);
}

void AudioEngine::pauseEffect(unsigned id) {
    // Id 0 stands for an effect that never played and is not passed on.
    if (backend_ && id) backend_->pauseEffect(id);
}

void AudioEngine::resumeEffect(unsigned id) {
    if (backend_ && id) backend_->resumeEffect(id);
}

void AudioEngine::stopEffect(unsigned id) {
    if (backend_ && id) backend_->stopEffect(id);
}

EffectState AudioEngine::getEffectState(unsigned id) {
    return backend_ && id ? backend_->effectState(id) : EffectState::Stopped;
}

void AudioEngine::pauseAllEffects() {
    if (backend_) backend_->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    if (backend_) backend_->resumeAllEffects();
}

void AudioEngine::stopAllEffects() {
    if (backend_) backend_->stopAllEffects();
}

void AudioEngine::unloadEffect(const std::string& path) {
    // Skips resolve, so unloading a missing file logs nothing; the path must still match the one
    // given when loading.
    if (backend_) backend_->unloadEffect(FileUtils::instance().fullPathForFilename(path));
}

void AudioEngine::setEffectsVolume(float v) {
    effectsVolume_ = clampVolume(v);
    if (backend_) backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    std::string full = resolve(path);
    if (!full.empty()) backend().preloadMusic(full);
}

bool AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    std::string full = resolve(path);
    if (full.empty()) {
        // The caller asked for another track: the old one must not go on as if it were it.
        stopBackgroundMusic();
        return false;
    }
    return backend().playMusic(full, loop);
}

void AudioEngine::pauseBackgroundMusic() {
    if (backend_) backend_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    if (backend_) backend_->resumeMusic();
}

void AudioEngine::stopBackgroundMusic() {
    if (backend_) backend_->stopMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() {
    return backend_ && backend_->isMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float v) {
    musicVolume_ = clampVolume(v);
    if (backend_) backend_->setMusicVolume(musicVolume_);
}

void AudioEngine::end() {
    // Cleared before the early return, so missing files are reported afresh even if no backend
    // ever ran.
    reportedMissing_.clear();
    if (!backend_) return;
    backend_->stopAllEffects();
    backend_->stopMusic();
    backend_.reset();
}

} // namespace eng
