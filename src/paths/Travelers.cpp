/*
 * Lays a road's path leg by leg between its checkpoints, with the field deciding which cells may
 * be entered. Pathfinding asks the traveler about cells and hands each leg back through AddPath;
 * CacheRoadTraveler gathers the legs and gives them world positions. EnemyTraveler adds a cursor
 * over these points and a pending BuildState, which its build() carries out and resets. Track
 * tests whether roads and enemies still have a way and marks the ways it lays, so that enemy
 * checks can stop early. All of them read the shared Field, which must hold the level first.
 */
#include "paths/Travelers.h"
#include "battle/Field.h"
#include "paths/Pathfinding.h"

namespace {
Field& field() {
    return Field::getInstance();
}
} // namespace

// --- IdleTraveler ------------------------------------------------------------------------

IdleTraveler::IdleTraveler(const std::string& roadName) : road_(RoadMng::getInstance().getRoad(roadName)) {}

IdleTraveler::IdleTraveler(Road* road) : road_(road) {}

bool IdleTraveler::isCanBuildWay() {
    return build(-1, 0);
}

// Joins the checkpoints numbered `first` and up, beginning at cell `from`, or at the first of them
// when `from` is -1. With checkpoints 0, 1, 2 on cells 12, 40, 75, build(-1, 0) lays 12 to 40 and
// 40 to 75, while build(33, 2) lays only 33 to 75. With no checkpoint left it succeeds without
// laying anything.
bool IdleTraveler::build(int from, int first) {
    if (!road_) return false;
    // Keep the road alive even if a leg's delivery replaces its paths.
    eng::RefPtr<Road> road = road_;
    int a = from;
    for (const auto& cp : road->checkpoints()) {
        if (cp.first < first) continue;
        int h = cp.second;
        // Two checkpoints on the same cell need no leg, and PaveTheWay would report false for one.
        if (a != -1 && a != h && !Pathfinding::getInstance().PaveTheWay(this, IdxToXY(a), IdxToXY(h)))
            return false;
        a = h;
    }
    return true;
}

bool IdleTraveler::TraversedCell(const eng::Vec2& cell) {
    int i = field().XYToIdx(cell);
    return field().isEmptyCellOfIdx(i) && field().isFreeCellOfIdx(i);
}

int IdleTraveler::XYToIdx(const eng::Vec2& cell) {
    return field().XYToIdx(cell);
}
eng::Vec2 IdleTraveler::IdxToXY(int index) {
    return field().IdxToXY(index);
}
int IdleTraveler::Width() {
    return field().getWidth();
}
int IdleTraveler::Height() {
    return field().getHeight();
}
void IdleTraveler::AddPath(PathArray& path) {
    (void)path;
}
bool IdleTraveler::isValidPos(const eng::Vec2& cell) {
    return field().isValidPos(cell);
}

// --- CacheRoadTraveler -------------------------------------------------------------------

bool CacheRoadTraveler::isCanBuildWay() {
    // With idle_ set, build() neither clears points_ nor converts positions, so the question
    // leaves a laid path in place.
    idle_ = true;
    bool ok = build(-1, 0);
    idle_ = false;
    return ok;
}

// Walking needs a cell both free and empty. Flying drops the emptiness test, and on a spawn-air
// road asks only for a tile.
bool CacheRoadTraveler::traversed(const eng::Vec2& cell, bool flying) {
    int i = field().XYToIdx(cell);
    if (!flying) return field().isFreeCellOfIdx(i) && field().isEmptyCellOfIdx(i);
    if (road_ && road_->isSpawnAir()) return field().gidAtIdx(i) != 0;
    return field().isFreeCellOfIdx(i);
}

bool CacheRoadTraveler::TraversedCell(const eng::Vec2& cell) {
    return traversed(cell, flying_);
}

void CacheRoadTraveler::AddPath(PathArray& leg) {
    if (leg.empty()) return;
    // The last cell of a leg carries its checkpoint number, counted on from the leg before. With
    // nextCheckpoint_ 1, two legs end in 1 and 2; the cells between keep 0.
    int number = points_.empty() ? nextCheckpoint_ : points_.back()->getCheckpoint() + 1;
    for (PathCell* c : leg)
        points_.push_back(c);
    leg.back()->setCheckpoint(number);
}

bool CacheRoadTraveler::build(int from, int first) {
    if (!idle_) points_.clear();
    bool ok = IdleTraveler::build(from, first);
    // The search delivers cell numbers as positions. They become world centres only when all legs
    // are joined; the cells are new from this search, so no path held elsewhere changes.
    if (ok && !idle_)
        for (PathCell* c : points_)
            c->setPosition(field().indexToCenterCell(c->index()));
    return ok;
}

bool CacheRoadTraveler::build() {
    nextCheckpoint_ = 1;
    // A failure returns before either path is set, so the road keeps the ones it had.
    if (!build(-1, 0) || !road_) return false;
    if (!keepAirPath_) road_->setAirPath(points_);
    road_->setGroundPath(points_);
    return true;
}

// The result points at this traveler's own array: it is valid while the traveler lives, and the
// next build changes it.
const PathArray* CacheRoadTraveler::buildAndGetPoints(int from, int first) {
    idle_ = false;
    return build(from, first) ? &points_ : nullptr;
}

// --- EnemyTraveler -----------------------------------------------------------------------

EnemyTraveler::EnemyTraveler(ITravelerEnemy* enemy, const std::string& roadName)
    : CacheRoadTraveler(roadName), enemy_(enemy) {}

EnemyTraveler::EnemyTraveler(ITravelerEnemy* enemy, Road* road) : CacheRoadTraveler(road), enemy_(enemy) {}

bool EnemyTraveler::TraversedCell(const eng::Vec2& cell) {
    return traversed(cell, enemyFlies());
}

// Without an enemy this is -1, which makes build() begin at the first checkpoint asked for.
int EnemyTraveler::enemyCell() const {
    return enemy_ ? field().screenToIndexCell(enemy_->travelerPosition()) : -1;
}

bool EnemyTraveler::build(int from, int first) {
    if (!idle_) pos_ = 0;
    bool ok = CacheRoadTraveler::build(from, first);
    refreshCursor();
    return ok;
}

// Copies the point under the cursor into at_ and atIndex_, so it must run after every change of
// points_ or pos_.
void EnemyTraveler::refreshCursor() {
    finished_ = points_.empty() || pos_ < 0 || size_t(pos_) >= points_.size();
    at_ = finished_ ? eng::Vec2() : points_[size_t(pos_)]->getPosition();
    atIndex_ = finished_ ? 0 : points_[size_t(pos_)]->index();
}

// Carries out the pending state once and sets it back to BuildNone. The result is true even when
// no way could be laid.
bool EnemyTraveler::build() {
    switch (state_) {
    case BuildInitial:
        nextCheckpoint_ = 1;
        if (enemyFlies()) {
            if (points_.empty() && road_ && road_->getAirPath()) setPath(*road_->getAirPath());
        } else if (road_ && road_->isBuildPath()) {
            // The array is copied, so a later relaying of the road does not change this enemy's
            // path.
            setPath(*road_->getGroundPath());
        } else {
            build(-1, 0);
        }
        break;
    case BuildCheck:
        if (!isValidWay()) {
            build(enemyCell(), nextCheckpoint_);
            nextCheckpoint_ = findFirstCheckpoint(pos_);
        }
        break;
    case BuildAll: {
        // The search starts behind the cursor, so a checkpoint at the cursor itself counts as
        // reached. With checkpoint 1 at the cursor and 2 farther on, the new path leads to 2. An
        // empty path gives -1 and the stored number stays, which is what a restored enemy relies
        // on.
        int n = findFirstCheckpoint(pos_ + 1);
        if (n != -1) nextCheckpoint_ = n;
        build(enemyCell(), nextCheckpoint_);
        break;
    }
    case BuildNone:
        break;
    }
    state_ = BuildNone;
    return true;
}

bool EnemyTraveler::isCanBuildWay() {
    idle_ = true;
    bool ok = build(enemyCell(), nextCheckpoint_);
    idle_ = false;
    return ok;
}

void EnemyTraveler::setPath(const PathArray& path) {
    points_ = path;
    pos_ = 0;
    refreshCursor();
}

void EnemyTraveler::next() {
    ++pos_;
    nextCheckpoint_ = findFirstCheckpoint(pos_);
    refreshCursor();
}

// The number of the first checkpoint at or after `start`. With 6 points, start 6 is allowed and
// keeps the current number, as nothing lies ahead; start 7 or an empty path gives -1.
int EnemyTraveler::findFirstCheckpoint(int start) const {
    if (points_.empty() || start < 0 || size_t(start) > points_.size()) return -1;
    for (size_t i = size_t(start); i < points_.size(); ++i)
        if (points_[i]->getCheckpoint() > 0) return points_[i]->getCheckpoint();
    return nextCheckpoint_;
}

bool EnemyTraveler::isValidWay() const {
    if (isFinish()) return false;
    if (enemyFlies()) return true;
    // Towers on cells already passed do not matter, so the check begins at the cursor.
    for (size_t i = size_t(pos_); i < points_.size(); ++i)
        if (!field().isEmptyCellOfIdx(points_[i]->index())) return false;
    return true;
}

eng::Vec2 EnemyTraveler::getStartPos() const {
    return road_ ? field().indexToCenterCell(road_->getStart()) : eng::Vec2();
}

bool EnemyTraveler::serialize(XmlNode e) const {
    if (!e) return false;
    xml_set_txt_int(xml_add_child(e, "lastCheckpoint"), nextCheckpoint_);
    return true;
}

// Only the checkpoint number is saved, not the path. BuildAll makes the next build() lay a new one
// from the enemy's cell, so the enemy's position has to be restored before that.
bool EnemyTraveler::deserialize(XmlNode e) {
    if (!e) return false;
    nextCheckpoint_ = xml_txt_int(xml_child(e, "lastCheckpoint"), 0);
    state_ = BuildAll;
    return true;
}

// --- Track -------------------------------------------------------------------------------

Track::Track() : visited_(size_t(field().cellCount()), 0) {}

void Track::clear() {
    std::fill(visited_.begin(), visited_.end(), 0);
}

// Adds to the marks already set; only clear() removes them.
void Track::setTrack(const PathArray& path) {
    for (PathCell* c : path)
        if (c->index() >= 0 && size_t(c->index()) < visited_.size()) visited_[size_t(c->index())] = 1;
}

bool Track::isVisited(int index) const {
    return index >= 0 && size_t(index) < visited_.size() && visited_[size_t(index)] != 0;
}

bool Track::isValidRoadWay(const Road* road) const {
    return road && road->isValidWay();
}

// Walks the cells still ahead until one is marked, blocked or the last. The marks must match the
// present field, so clear() is needed once towers have changed.
bool Track::isValidEnemyWay(const ITravelerEnemy* enemy) const {
    if (!enemy) return true;
    const EnemyTraveler* way = enemy->getWay();
    if (!way || way->isFinish() || enemy->flying()) return true;
    const PathArray& cells = way->points();
    for (size_t i = size_t(way->pos()); i < cells.size(); ++i) {
        int idx = cells[i]->index();
        if (isVisited(idx)) return true; // the rest is a way already known to be open
        if (!field().isEmptyCellOfIdx(idx)) return false;
    }
    return true;
}

bool Track::isRoadCanBuildWay(Road* road) {
    if (!road) return false;
    if (road->isAir()) return true;
    // The way is laid in a temporary traveler: the road's own paths stay as they are, and only the
    // marks outlive the call.
    eng::RefPtr<CacheRoadTraveler> t = eng::RefPtr<CacheRoadTraveler>::adopt(new CacheRoadTraveler(road));
    t->setFlyingMode(false);
    const PathArray* cells = t->buildAndGetPoints(-1, 0);
    if (!cells) return false;
    setTrack(*cells);
    return true;
}

bool Track::isEnemyCanBuildWay(const ITravelerEnemy* enemy) {
    const EnemyTraveler* way = enemy ? enemy->getWay() : nullptr;
    if (!way) return true; // nothing to block
    if (!way->road()) return false;
    if (way->road()->isAir()) return true;
    eng::RefPtr<CacheRoadTraveler> t =
        eng::RefPtr<CacheRoadTraveler>::adopt(new CacheRoadTraveler(way->road()));
    t->setFlyingMode(false);
    // Begins at the way's index() and asks only for checkpoints from the next one on, so a blocked
    // stretch behind the enemy does not count.
    const PathArray* cells = t->buildAndGetPoints(way->index(), way->getNextCheckpoint());
    if (!cells) return false;
    setTrack(*cells);
    return true;
}
