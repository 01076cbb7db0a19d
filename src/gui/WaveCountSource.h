#pragma once
// What the wave read-out asks of the battle. The battle rules register themselves when they
// are created.
class IWaveCountSource {
public:
    virtual ~IWaveCountSource() = default;
    // True when the read-out shows "wave/waves" (the campaign) instead of its own format.
    virtual bool countsWaves() const = 0;
    // The loaded level's number of waves; 0 without a level that tells.
    virtual int loadedWaveCount() const = 0;
};

// Null removes it. Without a source the read-out counts out of 0 waves, as a new battle does.
void setWaveCountSource(IWaveCountSource* source);
IWaveCountSource* waveCountSource();
