/*
 * Keeps the sound volumes and the play time between runs. The first getInstance call builds the
 * object, which installs the audio hooks before it reads the file, because deserialize already
 * pushes volumes through apply_. Saving goes the other way: serialize pulls the engine's volumes
 * through query_, adds the minutes from timeInGame and writes the document. Volumes from the file,
 * the engine or a setter are clamped before they are kept.
 */
#include "audio/AudioEngine.h"
#include "data/GameCfg.h"
#include "data/FS.h"
#include "data/Xml.h"
#include "files/FileUtils.h"
#include <cmath>

namespace {
constexpr float kDefaultVolume = 0.5f;

float volume(float v) {
    // NaN fails both comparisons below and would pass the clamp unchanged, so it is caught first.
    // Otherwise 1.7 becomes 1 and -0.2 becomes 0.
    if (std::isnan(v)) return kDefaultVolume;
    return v < 0 ? 0.f : v > 1 ? 1.f : v;
}
} // namespace

GameCfg* GameCfg::getInstance() {
    static GameCfg cfg;
    return &cfg;
}

GameCfg::GameCfg() {
    // The volumes live in the audio engine; the file only keeps them between runs.
    apply_ = [](float sfx, float music) {
        eng::AudioEngine::instance().setEffectsVolume(sfx);
        eng::AudioEngine::instance().setBackgroundMusicVolume(music);
    };
    query_ = [](float& sfx, float& music) {
        sfx = eng::AudioEngine::instance().getEffectsVolume();
        music = eng::AudioEngine::instance().getBackgroundMusicVolume();
        return true;
    };
    deserialize();
}

std::string GameCfg::path() {
    return eng::FileUtils::instance().getWritablePath() + "cfg";
}

void GameCfg::deserialize() {
    XmlNode root = FS::decodeXmlFile(path(), "Cfg");
    if (!root) {
        initDefault();
        return;
    }
    XmlNode options = xml_child(root, "Options");
    sfx_ = volume(xml_txt_float(xml_child(options, "Sfx"), kDefaultVolume));
    music_ = volume(xml_txt_float(xml_child(options, "Music"), kDefaultVolume));
    float minutes = xml_txt_float(xml_child(options, "Time"), 0.f);
    // The document belongs to the caller of decodeXmlFile; it can go once the three numbers are
    // copied out.
    xml_free(root);
    applyVolumes();
    // In double, so that a huge stored time saturates in the stopwatch.
    double seconds = double(minutes) * 60.0;
    // A stored 1.5 minutes starts the stopwatch at 90 seconds.
    startTimer(seconds);
}

void GameCfg::initDefault() {
    sfx_ = kDefaultVolume;
    music_ = kDefaultVolume;
    applyVolumes();
    startTimer(0);
}

bool GameCfg::serialize() {
    if (query_) {
        // Preset with the held volumes, so a query that fills in just one of them leaves the other
        // as it was.
        float s = sfx_, m = music_;
        if (query_(s, m)) {
            sfx_ = volume(s);
            music_ = volume(m);
        }
    }
    XmlNode root = xml_new("Cfg");
    XmlNode options = xml_add_child(root, "Options", 0);
    xml_set_txt_float(xml_add_child(options, "Sfx", 0), sfx_);
    xml_set_txt_float(xml_add_child(options, "Music", 0), music_);
    xml_set_txt_float(xml_add_child(options, "Time", 0), timeInGame());
    bool ok = FS::encodeXmlFile(path(), root);
    xml_free(root);
    return ok;
}

void GameCfg::startTimer(double seconds) {
    timer_.stop();
    timer_.setElapsedTime(seconds);
    timer_.start();
}

void GameCfg::stopTimer() {
    timer_.stop();
}

void GameCfg::setSfxVolume(float v) {
    sfx_ = volume(v);
    applyVolumes();
}

void GameCfg::setMusicVolume(float v) {
    music_ = volume(v);
    applyVolumes();
}

void GameCfg::setAudioHooks(ApplyVolumes apply, QueryVolumes query) {
    apply_ = std::move(apply);
    query_ = std::move(query);
    // A newly installed hook gets the held volumes at once, without waiting for the next change.
    applyVolumes();
}

void GameCfg::applyVolumes() {
    if (apply_) apply_(sfx_, music_);
}

float timeInGame() {
    // This goes through getInstance, so it must not be called while the GameCfg constructor is
    // still running.
    Timer& t = GameCfg::getInstance()->timer();
    bool wasRunning = t.stop();
    int seconds = t.getElapsedTime();
    if (wasRunning) {
        t.setElapsedTime(seconds);
        t.start();
    }
    // 90 whole seconds give 1.5 minutes.
    return float(seconds) / 60.0f;
}

bool isCheatsEnabled() {
    return GameCfg::isCheats();
}
