// Path search: the literal reference, the game's search, a plain binary-heap A* and a BFS
// flood on the same fields, so the figures are ratios within one run.
#include <benchmark/benchmark.h>
#include "paths/FieldGen.h"
#include "paths/GridTraveler.h"
#include "paths/LiteralPathfinding.h"
#include "paths/Pathfinding.h"
#include <queue>
#include <random>

namespace {

// One search problem: a grid with its start and goal cells. The 1 x 1 grid is only a default; the
// functions below put an 80 x 60 one in its place.
struct Field {
    GridTraveler grid{1, 1};
    eng::Vec2 from, to;
};

// Corner to corner, so with four-way moves the goal is at least 79 + 59 = 138 steps away.
Field openField() {
    Field f{GridTraveler(80, 60), {0, 0}, {79, 59}};
    return f;
}

// 25 % obstacles and a goal walled in, so the search explores its whole component.
Field blockedField() {
    // The fixed seed and the plain remainder below, instead of a library distribution, give the
    // same obstacles on every run and platform.
    std::mt19937 rng(25);
    Field f{GridTraveler(80, 60), {0, 0}, {79, 59}};
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            f.grid.setBlocked(x, y, rng() % 100 < 25);
    // Reopens the 3 x 3 corner around the start, which the random pass may have blocked.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            f.grid.setBlocked(x, y, false);
    // The goal cell stays free while its only two neighbours inside the field are blocked, so
    // four-way moves can't reach it.
    f.grid.setBlocked(79, 59, false);
    f.grid.setBlocked(78, 59, true);
    f.grid.setBlocked(79, 58, true);
    return f;
}

// A 3-wide road winding across an 80 x 60 field.
Field roadField() {
    Field f{GridTraveler(80, 60), {0, 1}, {0, 57}};
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            f.grid.setBlocked(x, y, true);
    // Each band takes six rows, three open and three blocked: band 0 opens rows 0 to 2, band 1
    // rows 6 to 8.
    for (int band = 0; band < 10; ++band) {
        int y0 = band * 6;
        for (int y = y0; y < y0 + 3 && y < 60; ++y)
            for (int x = 0; x < 80; ++x)
                f.grid.setBlocked(x, y, false);
        // The connector alternates between the right and left edge and spans nine rows, so band
        // 0's covers rows 0 to 8 and joins the next road. Band 9's is cut off at row 59 and is
        // what opens the goal at (0, 57).
        int xc = (band % 2 == 0) ? 77 : 0;
        for (int y = y0; y < y0 + 9 && y < 60; ++y)
            for (int x = xc; x < xc + 3; ++x)
                f.grid.setBlocked(x, y, false);
    }
    return f;
}

// Values other than 0 and 1 give the road; fieldName() must keep the same mapping or the labels
// would lie.
Field makeField(int which) {
    return which == 0 ? openField() : which == 1 ? blockedField() : roadField();
}
const char* fieldName(int which) {
    return which == 0 ? "open80x60" : which == 1 ? "obstacles25_nopath" : "road3wide";
}

// A* on a binary heap ordered by (F, insertion), with lazy deletion. It asks the traveler
// through the same interface as the game's search and delivers the same kind of path.
__attribute__((noinline)) bool heapAStar(ITraveler& g, eng::Vec2 from, eng::Vec2 to, std::vector<int>& G,
                                         std::vector<uint8_t>& closed, std::vector<int>& parent) {
    const int w = g.Width(), h = g.Height();
    // The caller owns these vectors, so repeated runs on one field reuse their memory. INT32_MAX
    // marks a cell not reached yet.
    G.assign(size_t(w * h), INT32_MAX);
    parent.assign(size_t(w * h), -1);
    closed.assign(size_t(w * h), 0);
    using Item = std::tuple<int, unsigned, int>;
    // std::greater puts the smallest F on top. Equal F goes to the older entry, and as the order
    // number is unique the cell index never decides.
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> pq;
    unsigned order = 0;
    int s = g.XYToIdx(from), t = g.XYToIdx(to);
    G[size_t(s)] = 0;
    // The start's F can be 0 without its estimate, because it is the only entry when popped.
    pq.emplace(0, order++, s);
    static const int dx[4] = {1, 0, -1, 0}, dy[4] = {0, 1, 0, -1};
    while (!pq.empty()) {
        auto [f, o, c] = pq.top();
        pq.pop();
        (void)f;
        (void)o;
        // A cell is queued again whenever a cheaper way to it is found; the cheapest entry comes
        // out first and the stale ones are skipped here.
        if (closed[size_t(c)]) continue;
        closed[size_t(c)] = 1;
        if (c == t) {
            std::vector<int> cells;
            // Follows the parents back from the goal and leaves out the start, so equal start and
            // goal give an empty path. The loop below restores the forward order.
            for (int k = t; k != s && k >= 0; k = parent[size_t(k)])
                cells.push_back(k);
            PathArray path;
            for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
                auto* pc = new PathCell(g.IdxToXY(*it), *it);
                path.push_back(pc);
                pc->release();
            }
            g.AddPath(path);
            return true;
        }
        eng::Vec2 cp = g.IdxToXY(c);
        int cx = int(cp.x), cy = int(cp.y);
        for (int d = 0; d < 4; ++d) {
            eng::Vec2 n(float(cx + dx[d]), float(cy + dy[d]));
            // The bounds test comes first: only valid positions may be turned into indices for the
            // vectors.
            if (!g.isValidPos(n) || !g.TraversedCell(n)) continue;
            int ni = g.XYToIdx(n);
            int ng = G[size_t(c)] + 10;
            if (ng < G[size_t(ni)] && !closed[size_t(ni)]) {
                G[size_t(ni)] = ng;
                parent[size_t(ni)] = c;
                // Ten per cell of Manhattan distance, the same as the step cost, so it never
                // overestimates and the first time the goal is popped its path is shortest. From
                // (0, 0) to (79, 59), the neighbour (1, 0) gets 10 + 1370 = 1380, the cost of 138
                // steps.
                int hh = 10 * (std::abs(int(to.x) - int(n.x)) + std::abs(int(to.y) - int(n.y)));
                pq.emplace(ng + hh, order++, ni);
            }
        }
    }
    return false;
}

// Answers only whether the goal can be reached: no costs or parents are kept and no path is
// delivered to the traveler.
__attribute__((noinline)) bool bfs(ITraveler& g, eng::Vec2 from, eng::Vec2 to, std::vector<uint8_t>& seen,
                                   std::vector<int>& q) {
    const int w = g.Width(), h = g.Height();
    seen.assign(size_t(w * h), 0);
    q.clear();
    int s = g.XYToIdx(from), t = g.XYToIdx(to);
    q.push_back(s);
    seen[size_t(s)] = 1;
    static const int dx[4] = {1, 0, -1, 0}, dy[4] = {0, 1, 0, -1};
    // The vector is both queue and history: i is the head and nothing is removed. Marking cells
    // when they are pushed lets each in once, so it holds at most w * h entries.
    for (size_t i = 0; i < q.size(); ++i) {
        int c = q[i];
        if (c == t) return true;
        eng::Vec2 cp = g.IdxToXY(c);
        for (int d = 0; d < 4; ++d) {
            eng::Vec2 n(cp.x + float(dx[d]), cp.y + float(dy[d]));
            if (!g.isValidPos(n) || !g.TraversedCell(n)) continue;
            int ni = g.XYToIdx(n);
            if (!seen[size_t(ni)]) {
                seen[size_t(ni)] = 1;
                q.push_back(ni);
            }
        }
    }
    return false;
}

void BM_PathLiteral(benchmark::State& st) {
    Field f = makeField(int(st.range(0)));
    LiteralPathfinding lit;
    for (auto _ : st) {
        benchmark::DoNotOptimize(lit.PaveTheWay(&f.grid, f.from, f.to));
        // Drained per iteration so pooled objects don't pile up over the run; the cost is part of
        // the measured time.
        eng::ReleasePool::instance().drain();
    }
    st.SetLabel(fieldName(int(st.range(0))));
}

void BM_PathGame(benchmark::State& st) {
    Field f = makeField(int(st.range(0)));
    for (auto _ : st) {
        benchmark::DoNotOptimize(Pathfinding::getInstance().PaveTheWay(&f.grid, f.from, f.to));
        eng::ReleasePool::instance().drain();
    }
    st.SetLabel(fieldName(int(st.range(0))));
}

void BM_PathHeapAStar(benchmark::State& st) {
    Field f = makeField(int(st.range(0)));
    std::vector<int> G, parent;
    std::vector<uint8_t> closed;
    // Through an opaque pointer, so the baselines pay the same virtual calls as the game.
    ITraveler* t = &f.grid;
    benchmark::DoNotOptimize(t);
    for (auto _ : st)
        benchmark::DoNotOptimize(heapAStar(*t, f.from, f.to, G, closed, parent));
    st.SetLabel(fieldName(int(st.range(0))));
}

void BM_PathGameReachability(benchmark::State& st) {
    Field f = makeField(int(st.range(0)));
    // Set once, before the timed loop. Unlike BM_PathGame this loop doesn't drain the pool, so the
    // gap between the two figures includes that as well.
    f.grid.setIdle(true);
    for (auto _ : st)
        benchmark::DoNotOptimize(Pathfinding::getInstance().PaveTheWay(&f.grid, f.from, f.to));
    st.SetLabel(fieldName(int(st.range(0))));
}

void BM_PathBfs(benchmark::State& st) {
    Field f = makeField(int(st.range(0)));
    std::vector<uint8_t> seen;
    std::vector<int> q;
    ITraveler* t = &f.grid;
    benchmark::DoNotOptimize(t);
    for (auto _ : st)
        benchmark::DoNotOptimize(bfs(*t, f.from, f.to, seen, q));
    st.SetLabel(fieldName(int(st.range(0))));
}

} // namespace

// DenseRange(0, 2) runs each search on fields 0, 1 and 2; a new field needs a wider range here as
// well as a case in makeField() and fieldName().
BENCHMARK(BM_PathLiteral)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathGame)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathHeapAStar)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathGameReachability)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathBfs)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
