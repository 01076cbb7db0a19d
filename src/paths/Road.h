#pragma once
// A road: the chain of cells from a start through numbered checkpoints to a finish, with the
// cell paths laid along it. Walking enemies take the ground path, which is laid again when
// towers block it; flying enemies take the air path, laid once before any tower stood.
//
// This is the road record and its manager; reading roads from the tile map and laying their
// paths again after tower changes build on top of it.
#include "core/Ref.h"
#include "paths/BuildState.h"
#include "paths/PathCell.h"
#include <map>
#include <memory>
#include <string>

class Road : public eng::Ref {
public:
    explicit Road(const std::string& tag);
    static Road* create(const std::string& tag) { return eng::autoreleased(new Road(tag)); }

    // The name as the map writes it; its integer value is the road's key.
    const std::string& tag() const { return tag_; }
    int key() const { return key_; }

    int getStart() const { return start_; }
    void setStart(int cell) { start_ = cell; }
    int getFinish() const { return finish_; }
    void setFinish(int cell) { finish_ = cell; }

    // Null while the road has none. Setting copies the array (the cells are shared).
    const PathArray* getGroundPath() const { return ground_.get(); }
    void setGroundPath(const PathArray& path) { ground_ = std::make_unique<PathArray>(path); }
    const PathArray* getAirPath() const { return air_.get(); }
    void setAirPath(const PathArray& path) { air_ = std::make_unique<PathArray>(path); }

    bool isAir() const { return air_road_; }
    void setAir(bool a) { air_road_ = a; }
    // Flying units of this road may also cross any cell with a tile (set by spawners).
    bool isSpawnAir() const { return spawnAir_; }
    void setSpawnAir(bool s) { spawnAir_ = s; }
    BuildState getNeedRebuild() const { return needRebuild_; }
    void setNeedRebuild(BuildState s) { needRebuild_ = s; }

    // Checkpoint order number → cell index, ascending; the start is 0 and the finish the
    // last once the road is complete.
    const std::map<int, int>& checkpoints() const { return checkpoints_; }
    void addCheckpoint(int cell, int order) { checkpoints_[order] = cell; }

    bool isValid() const { return start_ >= 0 && finish_ >= 0 && start_ != finish_; }
    // Walking enemies may copy the ground path.
    bool isBuildPath() const;
    // Whether the ground path is still free of towers (false when there is none).
    bool isValidWay() const;

private:
    std::string tag_;
    int key_;
    int start_ = -1, finish_ = -1;
    std::map<int, int> checkpoints_;
    std::unique_ptr<PathArray> ground_, air_;
    bool air_road_ = false, spawnAir_ = false;
    BuildState needRebuild_ = BuildInitial;
};

class RoadMng {
public:
    static RoadMng& getInstance();

    // The road whose key is the integer value of `name`; with `create` a missing one is made.
    Road* getRoad(const std::string& name, bool create = false);
    const std::map<int, eng::RefPtr<Road>>& getAllRoads() const { return roads_; }
    void clear() { roads_.clear(); }

    // The integer value of a road name ("12" → 12, "abc" → 0).
    static int roadKey(const std::string& name);

private:
    RoadMng() = default;
    std::map<int, eng::RefPtr<Road>> roads_;
};
