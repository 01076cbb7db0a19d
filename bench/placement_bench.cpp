// Tower placement while dragging: one placement check per cell against one breadth-first
// flood of the same field's free ground, in the same run. The field is 80 x 60 with scattered
// rock and towers, three roads crossing it and 30 enemies walking them.
#include <benchmark/benchmark.h>
#include "towers/CanBuildTower.h"
#include "towers/PlacementSupport.h"
#include <random>

namespace {

struct Setup {
    eng::RefPtr<WalkerWorld> world;
    std::vector<int> cells;     // every free cell that takes towers
    std::vector<int> searching; // those where the check has to search for a way
};

Setup& setup() {
    static Setup s = [] {
        Setup st;
        eng::Director::instance();
        const int w = 80, h = 60;
        std::mt19937 rng(80);
        std::vector<std::string> rows(size_t(h), std::string(size_t(w), 'R'));
        for (auto& r : rows)
            for (char& c : r)
                if (rng() % 100 < 12) c = '#';
        std::vector<RoadSpec> roads = {
            {"1", {0, 5}, {79, 55}, {{40, 10}}},
            {"2", {0, 30}, {79, 30}, {{20, 50}, {60, 8}}},
            {"3", {0, 55}, {79, 4}, {}},
        };
        for (auto& r : roads) {
            rows[size_t(r.start.second)][size_t(r.start.first)] = 'R';
            rows[size_t(r.finish.second)][size_t(r.finish.first)] = 'R';
            for (auto p : r.points)
                rows[size_t(p.second)][size_t(p.first)] = 'R';
        }
        loadPlacementField(rows, roads);
        Field& f = Field::getInstance();
        // Towers already standing: every placement the check allows, 5 % of the cells.
        eng::RefPtr<CanBuildTower> check = CanBuildTower::create();
        for (int k = 0; k < w * h / 20; ++k) {
            int c = int(rng() % unsigned(w * h));
            check->resetCache();
            if (check->isCanBuildTower(f.indexToCenterCell(c))) f.markCell(c, true);
        }
        RoadMng::getInstance().RebuildRoads(BuildAll);
        st.world = eng::RefPtr<WalkerWorld>::adopt(new WalkerWorld);
        for (int k = 0; k < 30; ++k) {
            Walker& wk = st.world->add();
            wk.enter(std::to_string(1 + k % 3));
            wk.walk(int(rng() % 120));
        }
        Game::getInstance().setWorld(st.world.get());
        for (int c = 0; c < w * h; ++c)
            if (f.isCanSetTower(c) && f.isEmptyCellOfIdx(c) && f.isFreeCellOfIdx(c)) {
                st.cells.push_back(c);
                if (!CanBuildTower::canStepAround(c)) st.searching.push_back(c);
            }
        return st;
    }();
    return s;
}

void runChecks(benchmark::State& st, const std::vector<int>& cells) {
    eng::RefPtr<CanBuildTower> check = CanBuildTower::create();
    Field& f = Field::getInstance();
    size_t i = 0, refused = 0, n = 0;
    for (auto _ : st) {
        check->resetCache();
        bool ok = check->isCanBuildTower(f.indexToCenterCell(cells[i]));
        refused += !ok;
        ++n;
        i = (i + 1) % cells.size();
        eng::ReleasePool::instance().drain();
    }
    st.counters["cells"] = double(cells.size());
    st.counters["refused_share"] = n ? double(refused) / double(n) : 0;
}

// Every free cell that takes towers, in turn.
void BM_PlacementCheck(benchmark::State& st) {
    runChecks(st, setup().cells);
}

// Only the cells a tower could not simply be stepped around, where roads and enemies whose
// way it touches are searched again.
void BM_PlacementCheckSearching(benchmark::State& st) {
    runChecks(st, setup().searching);
}

// The reference: one flood of the free ground from the first road's start.
void BM_GroundFlood(benchmark::State& st) {
    setup();
    Field& f = Field::getInstance();
    const int w = f.getWidth(), h = f.getHeight();
    std::vector<uint8_t> seen;
    std::vector<int> queue;
    int start = RoadMng::getInstance().getRoad("1")->getStart();
    static const int dx[4] = {1, 0, -1, 0}, dy[4] = {0, 1, 0, -1};
    size_t reached = 0;
    for (auto _ : st) {
        seen.assign(size_t(w * h), 0);
        queue.clear();
        queue.push_back(start);
        seen[size_t(start)] = 1;
        for (size_t q = 0; q < queue.size(); ++q) {
            int x = queue[q] % w, y = queue[q] / w;
            for (int d = 0; d < 4; ++d) {
                int nx = x + dx[d], ny = y + dy[d];
                if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                int ni = ny * w + nx;
                if (seen[size_t(ni)] || !f.isFreeCellOfIdx(ni) || !f.isEmptyCellOfIdx(ni)) continue;
                seen[size_t(ni)] = 1;
                queue.push_back(ni);
            }
        }
        reached = queue.size();
        benchmark::DoNotOptimize(queue.data());
    }
    st.counters["cells_reached"] = double(reached);
}

} // namespace

BENCHMARK(BM_GroundFlood)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlacementCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlacementCheckSearching)->Unit(benchmark::kMicrosecond);
