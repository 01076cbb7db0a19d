#include "paths/Road.h"
#include "battle/Field.h"
#include "battle/LevelSeams.h"
#include "core/Log.h"
#include "paths/Travelers.h"
#include "tilemap/TMXTiledMap.h"
#include <climits>
#include <cstdlib>

namespace {

// Whole part of a map coordinate; anything a file may hold (NaN, huge values) stays an int.
int wholeOf(float v) {
    if (v != v) return 0;
    if (v >= 1e9f) return 1000000000;
    if (v <= -1e9f) return -1000000000;
    return int(v);
}

const std::string& valueOf(const eng::TMXProperties& d, const char* key) {
    static const std::string none;
    auto it = d.find(key);
    return it == d.end() ? none : it->second;
}

} // namespace

// --- Road ----------------------------------------------------------------------------------

Road::Road(const std::string& tag) : tag_(tag), key_(RoadMng::roadKey(tag)) {}

bool Road::isBuildPath() const {
    return ground_ && !ground_->empty() && needRebuild_ == BuildNone;
}

bool Road::isValidWay() const {
    if (!ground_) return false;
    const Field& f = Field::getInstance();
    for (PathCell* c : *ground_)
        if (!f.isEmptyCellOfIdx(c->index())) return false;
    return true;
}

void Road::finishCreate() {
    if (!isValid()) return;
    addCheckpoint(start_, 0);
    addCheckpoint(finish_, int(checkpoints_.size()));
    // Flying mode, both paths: the way before any tower stood.
    eng::RefPtr<CacheRoadTraveler> t = eng::RefPtr<CacheRoadTraveler>::adopt(new CacheRoadTraveler(this));
    t->build();
    // An enemy starting on cell 0 lays its own path (cell 0 is where off-map points land).
    if (ground_ && start_ != 0) needRebuild_ = BuildNone;
}

// --- RoadMng -------------------------------------------------------------------------------

int RoadMng::roadKey(const std::string& name) {
    // Leading number as atoi reads it, without its undefined overflow.
    long v = std::strtol(name.c_str(), nullptr, 10);
    if (v > INT_MAX || v < INT_MIN) return 0;
    return int(v);
}

RoadMng& RoadMng::getInstance() {
    static RoadMng m;
    return m;
}

Road* RoadMng::getRoad(const std::string& name, bool create) {
    int key = roadKey(name);
    auto it = roads_.find(key);
    if (it != roads_.end()) return it->second.get();
    if (!create) return nullptr;
    Road* r = new Road(name);
    roads_[key] = eng::RefPtr<Road>::adopt(r);
    return r;
}

void RoadMng::setRoadVal(const std::string& road, const std::string& what, int value) {
    Road* r = getRoad(road, true);
    if (what == "start")
        r->setStart(value);
    else if (what == "finish")
        r->setFinish(value);
    else if (what == "air")
        r->setAir(value != 0);
}

void RoadMng::addCheckpoint(const std::string& road, int order, int cell) {
    getRoad(road, true)->addCheckpoint(cell, order);
}

void RoadMng::buildRoads(const eng::TMXTiledMap* map) {
    roads_.clear();
    install();
    const eng::TMXObjectGroup* group = map ? map->objectGroupNamed("Points") : nullptr;
    if (!group) return;
    const Field& field = Field::getInstance();
    size_t n = 0;
    for (const eng::TMXObject& o : group->objects) {
        if (++n > kMaxObjects) {
            eng::log("RoadMng: more than %zu road objects, the rest ignored", kMaxObjects);
            break;
        }
        const eng::TMXProperties d = o.asDictionary();
        const std::string& name = valueOf(d, "name");
        int cell = field.screenToIndexCell(eng::Vec2(float(wholeOf(o.x)), float(wholeOf(o.y))));
        if (name != "point") {
            const std::string& road = valueOf(d, "group");
            if (road.empty()) continue;
            setRoadVal(road, name, cell);
            const std::string& air = valueOf(d, "air");
            if (!air.empty()) setRoadVal(road, "air", roadKey(air));
        } else {
            for (const auto& kv : d)
                if (roadKey(kv.first) != 0) addCheckpoint(kv.first, roadKey(kv.second), cell);
        }
    }
    for (auto& kv : roads_)
        kv.second->finishCreate();
}

void RoadMng::RebuildRoads(BuildState state) {
    for (auto& kv : roads_) {
        // Hold the road: nothing the traveler does may drop it mid-build.
        eng::RefPtr<Road> road = kv.second;
        // An incomplete road has no start and finish among its checkpoints; laying its points
        // alone would give it a way no enemy can use.
        if (!road->isValid()) continue;
        if (state != BuildAll && road->isValidWay()) continue;
        eng::RefPtr<CacheRoadTraveler> t =
            eng::RefPtr<CacheRoadTraveler>::adopt(new CacheRoadTraveler(road.get()));
        t->setFlyingMode(false);
        t->setNoRebuildAirPath(true);
        t->build(); // on failure the old ground path stays
    }
}

void RoadMng::install() {
    levelSeams().rebuildRoads = [](int state) { RoadMng::getInstance().RebuildRoads(state); };
}
