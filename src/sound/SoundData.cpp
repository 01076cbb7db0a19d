/*
 * Reads lists of sound files from XML and plays a random entry. Loading collects and preloads the
 * paths; a one-shot list later queues its pick on SoundControl, while a step list starts and stops
 * a loop there by its id. The loop's state lives in SoundControl, not in the list.
 */
#include "sound/SoundData.h"
#include "base/CALog.h"
#include "audio/AudioEngine.h"
#include "core/Random.h"
#include "sound/SoundControl.h"
#include <cmath>
#include <unordered_set>

namespace {

// Never cleared: after the audio engine is shut down the game still plays these paths, and
// the engine loads them again on demand.
std::unordered_set<std::string>& preloaded() {
    static std::unordered_set<std::string> paths;
    return paths;
}

void preloadOnce(const std::string& path) {
    if (!preloaded().insert(path).second) return;
    CALog("preloading sound effect: %s", path.c_str());
    eng::AudioEngine::instance().preloadEffect(path);
}

std::string trimmed(const std::string& s) {
    const char* ws = " \t\r\n";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos) return {};
    // With two leading blanks, "  die1.ogg" followed by a newline has b = 2 and its last kept
    // character at 9, so 9 - 2 + 1 = 8 characters remain.
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

} // namespace

SoundData::SoundData(XmlNode e) {
    id_ = xml_attr_int(e, "id", 0);
    delay_ = xml_attr_rangef(e, "delay", MakeRangef(0, 1));
    // The limit counts accepted names, so blank entries do not use it up.
    for (XmlNode s = xml_child(e, "Sound"); s && sounds_.size() < kMaxSounds; s = xml_next(s)) {
        std::string name = trimmed(xml_txt_str(s));
        if (name.empty()) continue; // "Sounds/" alone names a folder
        sounds_.push_back("Sounds/" + name);
        preloadOnce(sounds_.back());
    }
}

SoundData* SoundData::create(XmlNode e) {
    return eng::autoreleased(new SoundData(e));
}

int SoundData::selectSound() const {
    if (sounds_.empty()) return 0;
    return int(eng::randomU32() % sounds_.size());
}

SfxRndPlay* SfxRndPlay::create(XmlNode e) {
    return eng::autoreleased(new SfxRndPlay(e));
}

void SfxRndPlay::play() {
    // selectSound() returns 0 for an empty list too, which would index past its end.
    if (sounds_.empty()) return;
    SoundControl::getInstance().queue(sounds_[selectSound()]);
}

SfxStepPlay* SfxStepPlay::create(XmlNode e) {
    return eng::autoreleased(new SfxStepPlay(e));
}

void SfxStepPlay::play() {
    SoundControl& sc = SoundControl::getInstance();
    if (sounds_.empty() || sc.isPlayingType(id_)) return;
    const std::string& path = sounds_[selectSound()];
    // The delay is cut to whole seconds: a draw of 2.6 becomes 2, and 0.7 becomes 0, which means
    // no delay.
    sc.play(path, id_, std::trunc(GetRndValInRange(delay_)));
}

void SfxStepPlay::stop() {
    CALog("SfxStepPlay::stop %d", id_);
    SoundControl::getInstance().stopType(id_);
}
