#pragma once
// The path search's partners. A traveler decides which cells a kind of mover may enter,
// walks a road's checkpoints leg by leg asking the search for each leg, and keeps, or only
// checks, the result.
//  - IdleTraveler only asks whether the road can be walked (towers block it).
//  - CacheRoadTraveler lays and keeps a road's path.
//  - EnemyTraveler owns one enemy's copy of the path and its place on it, and lays it again
//    when towers block the way.
// Cells are field cells (Field); a leg's path excludes its first cell and ends on the next
// checkpoint, which carries the checkpoint's number.
#include "core/Ref.h"
#include "data/Xml.h"
#include "paths/BuildState.h"
#include "paths/ITraveler.h"
#include "paths/ITravelerEnemy.h"
#include "paths/PathCell.h"
#include "paths/Road.h"
#include <string>

class IdleTraveler : public eng::Ref, public ITraveler {
public:
    // The road is looked up (never created) in the road manager; a traveler without a road
    // builds nothing.
    explicit IdleTraveler(const std::string& roadName);
    explicit IdleTraveler(Road* road);
    static IdleTraveler* create(const std::string& roadName) {
        return eng::autoreleased(new IdleTraveler(roadName));
    }

    virtual bool isCanBuildWay();
    // Walks the road's checkpoints numbered `first` and up, leaving from cell `from` (−1: from
    // the first of them, which no leg then reaches). False when a leg cannot be laid.
    virtual bool build(int from, int first);

    bool TraversedCell(const eng::Vec2& cell) override;
    int XYToIdx(const eng::Vec2& cell) override;
    eng::Vec2 IdxToXY(int index) override;
    int Width() override;
    int Height() override;
    void AddPath(PathArray& path) override;
    bool isValidPos(const eng::Vec2& cell) override;
    bool isIdle() override { return true; }

    Road* road() const { return road_.get(); }

protected:
    eng::RefPtr<Road> road_;
};

class CacheRoadTraveler : public IdleTraveler {
public:
    using IdleTraveler::IdleTraveler;
    static CacheRoadTraveler* create(const std::string& roadName) {
        return eng::autoreleased(new CacheRoadTraveler(roadName));
    }

    bool isCanBuildWay() override;
    bool build(int from, int first) override;
    // Lays the whole road from checkpoint 1 on and gives it to the road: the ground path, and
    // the air path too unless setNoRebuildAirPath is on.
    virtual bool build();
    // Lays a way (not idle) and answers its cells, or null when it cannot be laid.
    const PathArray* buildAndGetPoints(int from, int first);

    bool TraversedCell(const eng::Vec2& cell) override;
    void AddPath(PathArray& leg) override;
    bool isIdle() override { return idle_; }

    // Flying mode ignores towers; ground mode is walkable cells no tower occupies.
    void setFlyingMode(bool f) { flying_ = f; }
    bool isFlyingMode() const { return flying_; }
    void setNoRebuildAirPath(bool keep) { keepAirPath_ = keep; }
    bool isNoRebuildAirPath() const { return keepAirPath_; }
    int getNextCheckpoint() const { return nextCheckpoint_; }
    void setNextCheckpoint(int c) { nextCheckpoint_ = c; }
    const PathArray& points() const { return points_; }

protected:
    bool traversed(const eng::Vec2& cell, bool flying);

    PathArray points_;
    int nextCheckpoint_ = 0;
    bool idle_ = false;
    bool flying_ = true;
    bool keepAirPath_ = false;
};

class EnemyTraveler : public CacheRoadTraveler {
public:
    // `enemy` owns the traveler and must outlive it.
    EnemyTraveler(ITravelerEnemy* enemy, const std::string& roadName);
    EnemyTraveler(ITravelerEnemy* enemy, Road* road);
    static EnemyTraveler* create(ITravelerEnemy* enemy, const std::string& roadName) {
        return eng::autoreleased(new EnemyTraveler(enemy, roadName));
    }

    // Does what the state asks (see BuildState), then the state is BuildNone.
    bool build() override;
    bool build(int from, int first) override;
    // Whether a way from the enemy's cell through the remaining checkpoints exists.
    bool isCanBuildWay() override;
    bool TraversedCell(const eng::Vec2& cell) override;

    // Takes the same cells in a new array, from its start.
    void setPath(const PathArray& path);
    // The current path cell's world position / field index; (0, 0) / 0 when finished.
    eng::Vec2 position() const { return at_; }
    int index() const { return atIndex_; }
    // Steps to the next cell; the next checkpoint becomes the first one still ahead.
    void next();
    // The number of the first checkpoint cell from `start` on; the current next checkpoint
    // when none is left; −1 without a path or past its end.
    int findFirstCheckpoint(int start) const;
    bool isFinish() const { return finished_; }
    // Whether no tower stands on the rest of the way (always for a flying enemy).
    bool isValidWay() const;

    BuildState state() const { return state_; }
    void setState(BuildState s) { state_ = s; }
    int pos() const { return pos_; }
    // The world centre of the road's start cell.
    eng::Vec2 getStartPos() const;
    ITravelerEnemy* enemy() const { return enemy_; }

    // Saved form: child "lastCheckpoint" = the next checkpoint. Restoring asks for a new way
    // from where the enemy stands (BuildAll).
    bool serialize(XmlNode e) const;
    bool deserialize(XmlNode e);

private:
    int enemyCell() const;
    bool enemyFlies() const { return enemy_ && enemy_->flying(); }
    // Copies the current cell out of the path after every change of the path or the place on
    // it: an enemy reads it every frame, and the cells lie elsewhere on the heap. A laid cell
    // keeps its position and index.
    void refreshCursor();

    ITravelerEnemy* enemy_;
    int pos_ = 0;
    bool finished_ = true;
    eng::Vec2 at_;
    int atIndex_ = 0;
    BuildState state_ = BuildInitial;
};

// Which cells are known to lie on a valid way, during one tower placement test.
class Track : public eng::Ref {
public:
    // Sized to the field as it is now.
    Track();
    static Track* create() { return eng::autoreleased(new Track()); }

    void clear();
    void setTrack(const PathArray& path);
    bool isVisited(int index) const;

    // The road's ground path is free of towers (false when it has none).
    bool isValidRoadWay(const Road* road) const;
    // The enemy's remaining way is free of towers up to the first cell already known good.
    bool isValidEnemyWay(const ITravelerEnemy* enemy) const;
    // Whether the road (or the enemy's rest of it) can still be laid on the ground; a way
    // found is marked.
    bool isRoadCanBuildWay(Road* road);
    bool isEnemyCanBuildWay(const ITravelerEnemy* enemy);

private:
    std::vector<uint8_t> visited_;
};
