#pragma once
// Step sounds with owners: a loop runs while at least one owner (a walking enemy, a
// spinning blade tower) needs it, and owners of step sounds with the same id share it.
// Owners are identities only; they are not retained and must call stop() before they go.
#include "core/Ref.h"
#include "sound/SoundData.h"
#include <vector>

struct RunSoundInfo {
    std::vector<const void*> owners;
    eng::RefPtr<SfxStepPlay> sound;
};

class RunSoundMng {
public:
    static RunSoundMng& getInstance();

    // The owner needs the sound (ignored for a missing owner or sound). Joins the entry of a
    // sound with the same id when there is one; the loop starts at the next update.
    void play(const void* owner, SfxStepPlay* sound);
    // The first entry holding the owner loses it; its last owner gone, the loop stops.
    void stop(const void* owner);
    // Keeps each needed loop going (starts it when its type is not playing).
    void update(float dt);
    void stopAll();

    const std::vector<RunSoundInfo>& entries() const { return entries_; }

private:
    RunSoundMng() = default;
    std::vector<RunSoundInfo> entries_;
};
