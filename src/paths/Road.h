#pragma once
// A road: the chain of cells from a start through numbered checkpoints to a finish, with the
// cell paths laid along it. Walking enemies take the ground path, which is laid again when
// towers block it; flying enemies take the air path, laid once before any tower stood.
//
// The roads come from the tile map's object group "Points" (RoadMng::buildRoads):
//   name "start" / "finish": property `group` = road name, optional `air` (non-zero: air road);
//   name "point": one property per road through the cell, road name = checkpoint order.
// Objects with an empty `group` are skipped; keys whose integer value is 0 are not road names.
#include "core/Ref.h"
#include "paths/BuildState.h"
#include "paths/PathCell.h"
#include <map>
#include <memory>
#include <string>

namespace eng {
class TMXTiledMap;
}

class Road : public eng::Ref {
public:
    explicit Road(const std::string& tag);
    static Road* create(const std::string& tag) { return eng::autoreleased(new Road(tag)); }

    // The name as the map writes it; its integer value is the road's key (what castles and
    // the "enemy reached castle" event compare).
    const std::string& tag() const { return tag_; }
    int key() const { return key_; }

    int getStart() const { return start_; }
    void setStart(int cell) { start_ = cell; }
    int getFinish() const { return finish_; }
    void setFinish(int cell) { finish_ = cell; }

    // Null while the road has none. Setting copies the array (the cells are shared), so a path
    // an enemy copied earlier is not changed by a later one.
    const PathArray* getGroundPath() const { return ground_.get(); }
    void setGroundPath(const PathArray& path) { ground_ = std::make_unique<PathArray>(path); }
    const PathArray* getAirPath() const { return air_.get(); }
    void setAirPath(const PathArray& path) { air_ = std::make_unique<PathArray>(path); }

    // Air roads carry flying enemies only and never block tower placement.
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
    // A later call with the same order replaces the cell.
    void addCheckpoint(int cell, int order) { checkpoints_[order] = cell; }

    // Start and finish set and different.
    bool isValid() const { return start_ >= 0 && finish_ >= 0 && start_ != finish_; }
    // Walking enemies may copy the ground path.
    bool isBuildPath() const;
    // Whether the ground path is still free of towers (false when there is none).
    bool isValidWay() const;

    // Completes a road read from the map: the start becomes checkpoint 0, the finish the one
    // after the last (numbered by the count, so with points 1 and 5 it is 3 and comes before
    // point 5), and the first path is laid in flying mode as both air and ground path. An
    // invalid road, or one whose legs cannot be joined, stays without paths.
    void finishCreate();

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

    // The road whose key is the integer value of `name`; with `create` a missing one is made
    // with `name` as its tag.
    Road* getRoad(const std::string& name, bool create = false);
    const std::map<int, eng::RefPtr<Road>>& getAllRoads() const { return roads_; }
    void clear() { roads_.clear(); }

    // "start", "finish" set that cell, "air" the air flag (value ≠ 0); other words do nothing.
    // The road is created when missing.
    void setRoadVal(const std::string& road, const std::string& what, int value);
    void addCheckpoint(const std::string& road, int order, int cell);

    // Replaces the roads with those of the map's "Points" objects and lays their first paths.
    // Cells are the field's, so the field must already hold this map. Also installs the
    // battle's road seam (install()).
    void buildRoads(const eng::TMXTiledMap* map);

    // Lays ground paths again in ground mode (walkable cells no tower occupies), keeping the
    // air paths: BuildAll every road, any other state only the roads whose path a tower now
    // blocks. A road whose path cannot be laid keeps its old one; incomplete roads get none.
    void RebuildRoads(BuildState state);
    // The same with the state as a number, as the battle passes it (3 = BuildAll).
    void RebuildRoads(int state) { RebuildRoads(state == BuildAll ? BuildAll : BuildCheck); }

    // Points the battle rules' road seam (levelSeams().rebuildRoads) at RebuildRoads. Done by
    // buildRoads, so every level that has roads reaches them; callable on its own too.
    static void install();

    // The integer value of a road name ("12" → 12, "abc" → 0).
    static int roadKey(const std::string& name);

    // More objects than any hand-made map holds; the rest of a larger group is ignored.
    static constexpr size_t kMaxObjects = 10000;

private:
    RoadMng() = default;
    std::map<int, eng::RefPtr<Road>> roads_;
};
