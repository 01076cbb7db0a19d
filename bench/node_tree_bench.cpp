// Frame cost of a node tree whose leaves all run an action, against a hand-written loop over
// the same shape (plain structs: a transform per node, an angle update per leaf).
//
// ns_per_node = frame time / node count; vs_ref = engine ns_per_node / reference ns_per_node,
// both measured in this run (the reference for a size runs just before the engine's). Times are
// the thread's CPU time: on a shared machine the wall clock also counts the time the thread
// waited for a core, which is neither side's cost (wall_ns_per_node shows it).
#include <benchmark/benchmark.h>
#include "actions/Actions.h"
#include "backend/NullBackend.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include <chrono>
#include <cmath>
#include <ctime>
#include <map>
#include <vector>

using namespace eng;

namespace {

const float kDt = 1.0f / 32;
// Depth: scene, 16 groups, 8 subgroups each, then the leaves spread over the subgroups.
const int kGroups = 16, kSubgroups = 8;

int leafCount(int nodes) {
    return nodes - 1 - kGroups - kGroups * kSubgroups;
}

double cpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

std::map<int, double>& referenceNs() {
    static std::map<int, double> m;
    return m;
}
std::map<int, double>& referenceWallNs() {
    static std::map<int, double> m;
    return m;
}

// --- reference --------------------------------------------------------------------------

struct Plain {
    Vec2 pos, anchor;
    float scale = 1, rotation = 0, spin = 0;
    int parent = -1; // index of the parent, always before the node
    bool dirty = true;
    Affine local, world;
};

void refreshLocal(Plain& n) {
    float r = degToRad(n.rotation);
    float cs = std::cos(r), sn = std::sin(r);
    Affine t;
    t.a = cs * n.scale;
    t.b = -sn * n.scale;
    t.c = sn * n.scale;
    t.d = cs * n.scale;
    t.tx = n.pos.x - (t.a * n.anchor.x + t.c * n.anchor.y);
    t.ty = n.pos.y - (t.b * n.anchor.x + t.d * n.anchor.y);
    n.local = t;
    n.dirty = false;
}

std::vector<Plain> plainTree(int nodes) {
    std::vector<Plain> v;
    v.push_back(Plain{});
    int leaves = leafCount(nodes);
    for (int g = 0; g < kGroups; ++g) {
        Plain group;
        group.parent = 0;
        group.pos = Vec2(float(g * 60), 100);
        int gi = int(v.size());
        v.push_back(group);
        for (int s = 0; s < kSubgroups; ++s) {
            Plain sub;
            sub.parent = gi;
            sub.pos = Vec2(float(s * 7), float(s * 5));
            int si = int(v.size());
            v.push_back(sub);
            int here =
                leaves / (kGroups * kSubgroups) + ((g * kSubgroups + s) < leaves % (kGroups * kSubgroups));
            for (int l = 0; l < here; ++l) {
                Plain leaf;
                leaf.parent = si;
                leaf.pos = Vec2(float(l % 10), float(l / 10));
                leaf.anchor = Vec2(4, 4);
                leaf.spin = 36;
                v.push_back(leaf);
            }
        }
    }
    return v;
}

void BM_TreeHandLoop(benchmark::State& state) {
    int nodes = int(state.range(0));
    std::vector<Plain> tree = plainTree(nodes);
    float sink = 0;
    auto t0 = std::chrono::steady_clock::now();
    double c0 = cpuNs();
    for (auto _ : state) {
        for (Plain& n : tree) {
            if (n.spin != 0) {
                n.rotation += n.spin * kDt;
                n.dirty = true;
            }
            if (n.dirty) refreshLocal(n);
            n.world = n.parent < 0 ? n.local : tree[size_t(n.parent)].world.concat(n.local);
        }
        sink += tree.back().world.tx;
        benchmark::DoNotOptimize(sink);
    }
    double ns = cpuNs() - c0;
    double wall = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    double perNode = ns / double(state.iterations()) / double(tree.size());
    referenceNs()[nodes] = perNode;
    referenceWallNs()[nodes] = wall / double(state.iterations()) / double(tree.size());
    state.counters["nodes"] = double(tree.size());
    state.counters["ns_per_node"] = perNode;
    state.counters["wall_ns_per_node"] = referenceWallNs()[nodes];
}

// --- engine ------------------------------------------------------------------------------

// Parts: 0 = the whole frame, 1 = drawing only (no actions), 2 = actions only (no backend).
void engineFrame(benchmark::State& state, int part) {
    int nodes = int(state.range(0));
    Director::reset();
    Director& d = Director::instance();
    NullBackend backend;
    if (part != 2) d.setBackend(&backend);
    Scene* scene = Scene::create();
    int leaves = leafCount(nodes), count = 1;
    for (int g = 0; g < kGroups; ++g) {
        Node* group = Node::create();
        group->setPosition(float(g * 60), 100);
        scene->addChild(group);
        ++count;
        for (int s = 0; s < kSubgroups; ++s) {
            Node* sub = Node::create();
            sub->setPosition(float(s * 7), float(s * 5));
            group->addChild(sub);
            ++count;
            int here =
                leaves / (kGroups * kSubgroups) + ((g * kSubgroups + s) < leaves % (kGroups * kSubgroups));
            for (int l = 0; l < here; ++l) {
                Node* leaf = Node::create();
                leaf->setContentSize(Size(8, 8));
                leaf->setAnchorPoint(Vec2(0.5f, 0.5f));
                leaf->setPosition(float(l % 10), float(l / 10));
                if (part != 1) leaf->runAction(RotateBy::create(1e6f, 36e6f));
                sub->addChild(leaf);
                ++count;
            }
        }
    }
    d.runWithScene(scene);
    d.step(kDt);
    auto t0 = std::chrono::steady_clock::now();
    double c0 = cpuNs();
    for (auto _ : state)
        d.step(kDt);
    double ns = cpuNs() - c0;
    double wall = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    double perNode = ns / double(state.iterations()) / double(count);
    state.counters["nodes"] = double(count);
    state.counters["ns_per_node"] = perNode;
    double wallPerNode = wall / double(state.iterations()) / double(count);
    state.counters["wall_ns_per_node"] = wallPerNode;
    auto refWall = referenceWallNs().find(nodes);
    if (part == 0 && refWall != referenceWallNs().end() && refWall->second > 0)
        state.counters["vs_ref_wall"] = wallPerNode / refWall->second;
    auto ref = referenceNs().find(nodes);
    if (part == 0 && ref != referenceNs().end() && ref->second > 0)
        state.counters["vs_ref"] = perNode / ref->second;
    Director::reset();
}

void BM_TreeEngine(benchmark::State& state) {
    engineFrame(state, 0);
}
void BM_TreeEngineDrawOnly(benchmark::State& state) {
    engineFrame(state, 1);
}
void BM_TreeEngineActionsOnly(benchmark::State& state) {
    engineFrame(state, 2);
}

} // namespace

BENCHMARK(BM_TreeHandLoop)->Arg(1000);
BENCHMARK(BM_TreeEngine)->Arg(1000);
BENCHMARK(BM_TreeHandLoop)->Arg(5000);
BENCHMARK(BM_TreeEngine)->Arg(5000);
BENCHMARK(BM_TreeHandLoop)->Arg(20000);
BENCHMARK(BM_TreeEngine)->Arg(20000);
// Where the engine's frame goes: drawing alone, actions alone (small and large trees).
BENCHMARK(BM_TreeEngineDrawOnly)->Arg(1000)->Arg(20000);
BENCHMARK(BM_TreeEngineActionsOnly)->Arg(1000)->Arg(20000);
