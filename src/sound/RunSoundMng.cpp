/*
 * Keeps looping step sounds running for as long as somebody needs them. play() only records the
 * owner, and update() asks each recorded sound to play every time it runs, which also brings back
 * a loop that was dropped meanwhile.
 */
#include "sound/RunSoundMng.h"
#include <algorithm>

RunSoundMng& RunSoundMng::getInstance() {
    static RunSoundMng mng;
    return mng;
}

void RunSoundMng::play(const void* owner, SfxStepPlay* sound) {
    if (!owner || !sound) return;
    for (RunSoundInfo& e : entries_) {
        if (e.sound->sfxId() != sound->sfxId()) continue;
        if (std::find(e.owners.begin(), e.owners.end(), owner) == e.owners.end()) e.owners.push_back(owner);
        return;
    }
    entries_.push_back(RunSoundInfo{{owner}, sound});
}

void RunSoundMng::stop(const void* owner) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        auto& owners = entries_[i].owners;
        auto it = std::find(owners.begin(), owners.end(), owner);
        if (it == owners.end()) continue;
        owners.erase(it);
        if (owners.empty()) {
            // Erasing the entry drops its reference, so this one keeps the sound alive for stop().
            eng::RefPtr<SfxStepPlay> sound = entries_[i].sound;
            entries_.erase(entries_.begin() + long(i));
            sound->stop();
        }
        return;
    }
}

void RunSoundMng::update(float) {
    // By index: a sound's play() must not see the list move under it.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (!entries_[i].owners.empty()) {
            eng::RefPtr<SfxStepPlay> sound = entries_[i].sound;
            sound->play();
        }
}

void RunSoundMng::stopAll() {
    std::vector<RunSoundInfo> old;
    // Emptied first, so that entries_ cannot change under the loop.
    old.swap(entries_);
    for (RunSoundInfo& e : old)
        e.sound->stop();
}
