#include "gui/WaveValUpdate.h"
#include "battle/Game.h"
#include "battle/GameInfo.h"
#include "battle/GameTypes.h"
#include <cmath>
#include <cstdio>

WaveValUpdate* WaveValUpdate::create(eng::LabelTTF* label, const std::string& format, bool isKey,
                                     float value) {
    return eng::autoreleased(new WaveValUpdate(label, format, isKey, value));
}

int WaveValUpdate::loadedWaveCount() {
    GameInfo* info = Game::getInstance().gameInfo();
    auto* level = info ? dynamic_cast<ILevelWaveCount*>(info->getLoadedLevel()) : nullptr;
    return level ? level->waveCount() : 0;
}

std::string WaveValUpdate::getMsg() const {
    if (Game::getInstance().gameMode() != ModeCampaign) return HUDValUpdate::getMsg();
    double v = std::isfinite(value_) ? std::trunc(double(value_)) : 0;
    long long whole = v > 9e18 ? 9000000000000000000LL : (v < -9e18 ? -9000000000000000000LL : (long long)v);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lld/%i", whole, loadedWaveCount());
    return buf;
}
