#pragma once
// Sound lists: a set of alternative files read from any element with an "id" and "delay"
// attribute and "Sound" children; one entry is picked at random each time it plays.
//
//   <Die id="0" delay="0 1"><Sound>die1.ogg</Sound><Sound>die2.ogg</Sound></Die>
//
// Every listed path ("Sounds/" + text) is preloaded the first time any list names it.
#include "core/Ref.h"
#include "data/Xml.h"
#include <string>
#include <vector>

class SoundData : public eng::Ref {
public:
    // Longest list read from one element; later entries are ignored.
    static constexpr size_t kMaxSounds = 64;

    explicit SoundData(XmlNode e);
    // Autoreleased; an absent element gives an empty list.
    static SoundData* create(XmlNode e);

    // The type number: step sounds of one id share a single loop.
    int sfxId() const { return id_; }
    const Rangef& delay() const { return delay_; }
    // Package paths, "Sounds/" + each entry's text.
    const std::vector<std::string>& sounds() const { return sounds_; }
    bool empty() const { return sounds_.empty(); }

    virtual void play() {}
    virtual void stop() {}
    virtual bool isPlaying() const { return false; }

    // A random index into sounds() (0 for an empty list).
    int selectSound() const;

protected:
    std::vector<std::string> sounds_;
    Rangef delay_;
    int id_ = 0;
};

// A one-shot list: play() queues a random entry on the sound facade, where the repeat
// filter applies (fire, die and explosion sounds).
class SfxRndPlay : public SoundData {
public:
    using SoundData::SoundData;
    static SfxRndPlay* create(XmlNode e);
    void play() override;
};

// A looping list: play() starts one loop for the id unless one already runs; stop() ends
// the loop of the id (walking enemies, the blade tower's spin).
class SfxStepPlay : public SoundData {
public:
    using SoundData::SoundData;
    static SfxStepPlay* create(XmlNode e);
    void play() override;
    void stop() override;
    bool isPlaying() const override { return false; }
};
