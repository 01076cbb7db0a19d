/*
 * Formats the wave read-out from one registered source, a plain pointer that setWaveCountSource
 * replaces and that is not owned here.
 */
#include "gui/WaveValUpdate.h"
#include "gui/WaveCountSource.h"
#include <cmath>
#include <cstdio>

WaveValUpdate* WaveValUpdate::create(eng::LabelTTF* label, const std::string& format, bool isKey,
                                     float value) {
    return eng::autoreleased(new WaveValUpdate(label, format, isKey, value));
}

namespace {
IWaveCountSource*& source() {
    static IWaveCountSource* s = nullptr;
    return s;
}
} // namespace

void setWaveCountSource(IWaveCountSource* s) {
    source() = s;
}
IWaveCountSource* waveCountSource() {
    return source();
}

int WaveValUpdate::loadedWaveCount() {
    return source() ? source()->loadedWaveCount() : 0;
}

std::string WaveValUpdate::getMsg() const {
    if (source() && !source()->countsWaves()) return HUDValUpdate::getMsg();
    // Truncates toward zero, so 2.9 with 10 waves loaded prints "2/10". NaN and infinity count as
    // 0, and the clamp below keeps the cast to long long within range.
    double v = std::isfinite(value_) ? std::trunc(double(value_)) : 0;
    long long whole = v > 9e18 ? 9000000000000000000LL : (v < -9e18 ? -9000000000000000000LL : (long long)v);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lld/%i", whole, loadedWaveCount());
    return buf;
}
