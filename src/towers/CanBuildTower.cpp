#include "towers/CanBuildTower.h"
#include "battle/Field.h"
#include "battle/Game.h"
#include "paths/ITravelerEnemy.h"
#include "paths/Road.h"
#include <cmath>

namespace {

Field& field() {
    return Field::getInstance();
}

bool groundFree(int x, int y) {
    Field& f = field();
    if (x < 0 || y < 0 || x >= f.getWidth() || y >= f.getHeight()) return false;
    int i = y * f.getWidth() + x;
    return f.isFreeCellOfIdx(i) && f.isEmptyCellOfIdx(i);
}

// Whether the cells of path from `from` on are free apart from `cell`, which they pass
// (stopping early at a cell the tracker already knows to be on an open way).
bool clearApartFrom(const PathArray& path, size_t from, int cell, const Track* known) {
    bool passes = false;
    for (size_t i = from; i < path.size(); ++i) {
        int idx = path[i]->index();
        if (idx == cell) {
            passes = true;
            continue;
        }
        if (known && known->isVisited(idx)) return passes;
        if (!field().isEmptyCellOfIdx(idx)) return false;
    }
    return passes;
}

// The path's cells other than `cell`: each still has a way on when the cell can be stepped
// around.
void markApartFrom(Track& track, const PathArray& path, int cell) {
    PathArray rest;
    for (PathCell* c : path)
        if (c->index() != cell) rest.push_back(c);
    track.setTrack(rest);
}

} // namespace

int CanBuildTower::cellAt(const eng::Vec2& p) {
    const Field& f = field();
    float w = float(f.getWidth() * f.getTileWidth()), h = float(f.getHeight() * f.getTileHeight());
    // The field's own conversion folds points beyond its right and bottom edges onto cell 0.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || p.x < 0 || p.y < 0 || p.x >= w || p.y >= h) return -1;
    return f.screenToIndexCell(p);
}

bool CanBuildTower::canStepAround(int cell) {
    const Field& f = field();
    if (cell < 0 || cell >= f.cellCount()) return false;
    int x = cell % f.getWidth(), y = cell / f.getWidth();
    // Clockwise from north; even entries are the straight neighbours.
    static const int dx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static const int dy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    bool free[8];
    int start = -1;
    for (int i = 0; i < 8; ++i) {
        free[i] = groundFree(x + dx[i], y + dy[i]);
        if (!free[i]) start = i;
    }
    if (start < 0) return true;
    // Runs of free cells around the ring are joined within themselves; count those holding a
    // straight neighbour.
    int runsWithStraight = 0;
    bool inRun = false, runHasStraight = false;
    for (int k = 1; k <= 8; ++k) {
        int i = (start + k) % 8;
        if (free[i]) {
            inRun = true;
            runHasStraight = runHasStraight || i % 2 == 0;
        } else if (inRun) {
            runsWithStraight += runHasStraight;
            inRun = runHasStraight = false;
        }
    }
    return runsWithStraight <= 1;
}

bool CanBuildTower::isCanBuildTower(const eng::Vec2& point) {
    int c = cellAt(point);
    if (c < 0) return false;
    if (c == lastCell_ && lastGeneration_ == generation()) return lastResult_;
    lastCell_ = c;
    lastGeneration_ = generation();
    Field& f = field();
    bool ok;
    if (!f.isCanSetTower(c) || !f.isEmptyCellOfIdx(c)) {
        ok = false;
    } else if (!f.isFreeCellOfIdx(c)) {
        needRebuild_ = false;
        ok = true;
    } else {
        needRebuild_ = true;
        f.markCell(c, true);
        ok = checkPaths(c);
        f.markCell(c, false);
    }
    lastResult_ = ok;
    return ok;
}

bool CanBuildTower::checkPaths(int c) {
    Field& f = field();
    if (!track_ || trackCells_ != f.cellCount()) {
        track_ = eng::RefPtr<Track>::adopt(new Track());
        trackCells_ = f.cellCount();
    }
    Track& track = *track_;
    track.clear();

    // A way through the cell that can be stepped around still exists without it, unless the
    // cell is one the way must reach.
    bool around = canStepAround(c);
    if (around)
        for (const auto& r : RoadMng::getInstance().getAllRoads()) {
            if (!r.second || r.second->isAir()) continue;
            for (const auto& cp : r.second->checkpoints())
                if (cp.second == c) around = false;
        }

    for (const auto& entry : RoadMng::getInstance().getAllRoads()) {
        Road* road = entry.second.get();
        // Air roads carry flyers only, which no tower blocks.
        if (!road || road->isAir()) continue;
        const PathArray* path = road->getGroundPath();
        if (track.isValidRoadWay(road)) {
            track.setTrack(*path);
        } else if (around && path && clearApartFrom(*path, 0, c, nullptr)) {
            markApartFrom(track, *path, c);
        } else if (!track.isRoadCanBuildWay(road)) {
            return false;
        }
    }

    IBattleWorld* world = Game::getInstance().world();
    size_t n = world ? world->enemyCount() : 0;
    for (size_t i = 0; i < n; ++i) {
        ITargetEnemy* target = world->enemyAt(i);
        if (!target || target->targetDead()) continue;
        auto* enemy = dynamic_cast<ITravelerEnemy*>(target);
        if (!enemy || enemy->flying()) continue;
        if (track.isValidEnemyWay(enemy)) continue;
        const EnemyTraveler* way = enemy->getWay();
        if (around && way && !way->isFinish() && clearApartFrom(way->points(), size_t(way->pos()), c, &track))
            continue;
        if (!track.isEnemyCanBuildWay(enemy)) return false;
    }
    return true;
}
