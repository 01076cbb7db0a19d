/*
 * Formats wave, end and refusal records as JSON objects or CSV rows. Numbers that may be
 * fractional pass through simNumber, directly for JSON and by way of fmt for CSV, so both show the
 * same digits. The JSON type keeps insertion order, so the order of the assignments is the order
 * of the fields in the text.
 */
#include "SimOutput.h"
#include <cmath>
#include <cstdio>

SimJson simNumber(double v) {
    // JSON has no infinity or NaN, so these become null; in a CSV cell fmt then writes the word
    // null.
    if (!std::isfinite(v)) return SimJson(nullptr);
    double r = std::round(v);
    // Below 9e15 a double still holds every whole number exactly, so the cast loses nothing.
    if (std::fabs(v - r) < 1e-9 && std::fabs(r) < 9e15) return SimJson(static_cast<long long>(r));
    // 1.23456 becomes 1.235, while 2.0004 rounds to 2 and is then written as a whole number, not
    // as 2.0.
    double k = std::round(v * 1000) / 1000;
    if (k == std::round(k)) return SimJson(static_cast<long long>(k));
    return SimJson(k);
}

namespace {
void values(SimJson& j, const WaveRecord& w) {
    j["time"] = simNumber(w.time);
    j["lives"] = w.lives;
    j["money"] = simNumber(w.money);
    j["score"] = simNumber(w.score);
    j["kills"] = w.kills;
    j["leaks"] = w.leaks;
    j["towers"] = w.towers;
    j["enemies"] = w.enemies;
}

std::string fmt(double v) {
    SimJson j = simNumber(v);
    return j.dump();
}
} // namespace

SimJson waveJson(const WaveRecord& w) {
    SimJson j;
    j["type"] = "wave";
    j["wave"] = w.wave;
    j["cleared"] = w.cleared;
    values(j, w);
    j["peak_enemies"] = w.peakEnemies;
    return j;
}

SimJson endJson(const RunResult& r, bool wall) {
    SimJson j;
    j["type"] = "end";
    j["result"] = resultName(r.exit);
    j["wave"] = r.last.wave;
    j["waves"] = r.waves;
    values(j, r.last);
    j["ticks"] = r.ticks;
    // Wall-clock times differ between runs of the same seed, so they are added on request only.
    if (wall) {
        SimJson t;
        t["p50"] = simNumber(r.tickP50);
        t["p95"] = simNumber(r.tickP95);
        t["p99"] = simNumber(r.tickP99);
        j["tick_wall_us"] = t;
    }
    return j;
}

SimJson refusedJson(const ActionReport& a) {
    SimJson j;
    j["type"] = "refused";
    j["action"] = a.index;
    j["move"] = a.kind;
    j["time"] = simNumber(a.time);
    j["reason"] = a.reason;
    return j;
}

std::string csvHeader() {
    // Both row writers must keep to these 17 columns. A wave row leaves the last five empty, an
    // end row leaves peak_enemies empty.
    return "type,wave,cleared,time,lives,money,score,kills,leaks,towers,enemies,peak_enemies,result,ticks,"
           "tick_p50_us,tick_p95_us,tick_p99_us";
}

std::string waveCsv(const WaveRecord& w) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "wave,%d,%d,%s,%d,%s,%s,%d,%d,%d,%d,%d,,,,,", w.wave, w.cleared ? 1 : 0,
                  fmt(w.time).c_str(), w.lives, fmt(w.money).c_str(), fmt(w.score).c_str(), w.kills, w.leaks,
                  w.towers, w.enemies, w.peakEnemies);
    return buf;
}

std::string endCsv(const RunResult& r, bool wall) {
    const WaveRecord& w = r.last;
    char buf[512];
    std::snprintf(buf, sizeof buf, "end,%d,%d,%s,%d,%s,%s,%d,%d,%d,%d,,%s,%ld,%s,%s,%s", w.wave,
                  w.cleared ? 1 : 0, fmt(w.time).c_str(), w.lives, fmt(w.money).c_str(), fmt(w.score).c_str(),
                  w.kills, w.leaks, w.towers, w.enemies, resultName(r.exit), r.ticks,
                  wall ? fmt(r.tickP50).c_str() : "", wall ? fmt(r.tickP95).c_str() : "",
                  wall ? fmt(r.tickP99).c_str() : "");
    return buf;
}

const char* difficultyName(int d) {
    static const char* names[] = {"easy", "normal", "hard"};
    // A number out of range reads as "normal"; difficultyFromName stays within 0 to 2 and does not
    // meet this fallback.
    return d >= 0 && d < 3 ? names[d] : "normal";
}

int difficultyFromName(const std::string& s) {
    for (int d = 0; d < 3; ++d)
        if (s == difficultyName(d)) return d;
    return -1;
}
