#include "paths/Road.h"
#include "battle/Field.h"
#include <cstdlib>
#include <climits>

int RoadMng::roadKey(const std::string& name) {
    // Leading number as atoi reads it, without its undefined overflow.
    long v = std::strtol(name.c_str(), nullptr, 10);
    if (v > INT_MAX || v < INT_MIN) return 0;
    return int(v);
}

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
