#pragma once
// The wave read-out: "wave/waves" in campaign mode, the format otherwise.
#include "gui/HUDValUpdate.h"

class WaveValUpdate : public HUDValUpdate {
public:
    using HUDValUpdate::HUDValUpdate;
    static WaveValUpdate* create(eng::LabelTTF* label, const std::string& format, bool isKey,
                                 float value = 0);

    std::string getMsg() const override;
    // The loaded level's number of waves; 0 without a level that tells.
    static int loadedWaveCount();
};
