// The stress field in the simulator: 60 towers built at the start, then a crowd of tough
// enemies (hundreds alive at once) under fire for a fixed stretch of game time.
//
// sim_per_wall = simulated seconds per wall second over the whole run (target: 1000 or more in
// Release). us_per_tick_N = the mean wall time of the ticks with about N enemies alive (within
// 10 %); growth_N = us_per_tick_N / us_per_tick_50, both measured in this run, so the cost of a
// tick can be read as it grows with the crowd.
#include <benchmark/benchmark.h>
#include "SimRun.h"
#include "battle/Game.h"
#include "battle/GameObj.h"
#include "battle/World.h"
#include <chrono>
#include <cstdlib>
#include <map>

namespace {

const double kGameSeconds = 150;

// Towers on the grass rows between the road's runs (clear of the build menu at the bottom of
// the screen, where a drop would land on the menu), every kind in turn.
Script stressScript() {
    static const char* kinds[] = {"ligth", "heavy", "ice", "poison", "bigboom", "blade", "megalighting"};
    Script s;
    int n = 0;
    for (int row : {4, 8, 9, 13, 14})
        for (int col = 4; col <= 37; col += 3) {
            ScriptAction a;
            a.kind = ScriptAction::Build;
            a.index = size_t(n);
            a.wave = 1;
            a.tower = kinds[n % 7];
            a.cellX = col;
            a.cellY = row;
            s.actions.push_back(a);
            ++n;
        }
    return s;
}

void BM_StressField(benchmark::State& state) {
    Script script = stressScript();
    for (auto _ : state) {
        RunConfig cfg;
        cfg.level = "stress01";
        cfg.seed = 1;
        cfg.timeLimit = kGameSeconds;
        cfg.waveWait = 0;
        cfg.script = &script;
        cfg.assets = BH_ASSETS_DIR;
        std::map<int, std::pair<double, long>> buckets; // 50, 300, 1000 -> (sum us, ticks)
        int refused = 0, peakShots = 0;
        RunSink sink;
        sink.action = [&](const ActionReport& a) { refused += a.done ? 0 : 1; };
        sink.tick = [&](int alive, double us) {
            for (int n : {50, 300, 1000})
                if (alive >= n * 9 / 10 && alive <= n * 11 / 10) {
                    buckets[n].first += us;
                    ++buckets[n].second;
                }
            if (World* w = Game::getInstance().battleWorld()) {
                int shots = 0;
                for (size_t i = 0; i < w->gameObjects().size(); ++i)
                    if (w->gameObjects()[i]->objType() == KindProjectile) ++shots;
                peakShots = std::max(peakShots, shots);
            }
        };
        auto t0 = std::chrono::steady_clock::now();
        RunResult r = runBattle(cfg, sink);
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (r.exit == ExitLoadFailed) {
            state.SkipWithError(r.error.c_str());
            return;
        }
        state.counters["sim_per_wall"] = r.last.time / wall;
        state.counters["peak_enemies"] = r.peakEnemies;
        state.counters["peak_projectiles"] = peakShots;
        state.counters["towers"] = r.last.towers;
        state.counters["refused_builds"] = refused;
        state.counters["tick_p50_us"] = r.tickP50;
        state.counters["tick_p99_us"] = r.tickP99;
        double base = buckets[50].second ? buckets[50].first / double(buckets[50].second) : 0;
        for (int n : {50, 300, 1000}) {
            auto& b = buckets[n];
            if (!b.second) continue;
            double us = b.first / double(b.second);
            state.counters["us_per_tick_" + std::to_string(n)] = us;
            if (base > 0) state.counters["growth_" + std::to_string(n)] = us / base;
        }
    }
}

} // namespace

BENCHMARK(BM_StressField)->Iterations(1)->Unit(benchmark::kMillisecond);
