#include "battle/EnemyGrid.h"
#include "battle/GameObj.h"
#include <algorithm>
#include <cmath>

namespace {
// Where a position that is not a number is kept: every lookup looks there too, since such a
// position passes some of the callers' tests (a distance that is not a number is not "too far").
const int kLost = EnemyGrid::kCols * EnemyGrid::kRows;

bool isNumber(const eng::Vec2& p) {
    return p.x == p.x && p.y == p.y;
}
} // namespace

EnemyGrid::EnemyGrid() : cells_(size_t(kLost + 1)) {}

EnemyGrid::~EnemyGrid() {
    removeAll();
}

int EnemyGrid::column(float x) {
    float c = std::floor(x / kCell);
    if (!(c >= 0)) return 0;
    return c >= float(kCols - 1) ? kCols - 1 : int(c);
}

int EnemyGrid::row(float y) {
    float r = std::floor(y / kCell);
    if (!(r >= 0)) return 0;
    return r >= float(kRows - 1) ? kRows - 1 : int(r);
}

int EnemyGrid::cellOf(const eng::Vec2& p) {
    return isNumber(p) ? row(p.y) * kCols + column(p.x) : kLost;
}

void EnemyGrid::place(GameObj* e) {
    int cell = cellOf(e->getPosition());
    std::vector<GameObj*>& bucket = cells_[size_t(cell)];
    e->gridCell_ = cell;
    e->gridSlot_ = bucket.size();
    bucket.push_back(e);
    reshaped(e);
}

void EnemyGrid::unplace(GameObj* e) {
    std::vector<GameObj*>& bucket = cells_[size_t(e->gridCell_)];
    GameObj* last = bucket.back();
    bucket[e->gridSlot_] = last;
    last->gridSlot_ = e->gridSlot_;
    bucket.pop_back();
    e->gridCell_ = -1;
}

void EnemyGrid::add(GameObj* e, unsigned long serial) {
    if (!e || e->grid_) return;
    e->grid_ = this;
    e->gridSerial_ = serial;
    place(e);
    ++count_;
}

void EnemyGrid::remove(GameObj* e) {
    if (!e || e->grid_ != this) return;
    unplace(e);
    e->grid_ = nullptr;
    if (--count_ == 0) maxReach_ = 0;
}

void EnemyGrid::removeAll() {
    for (auto& bucket : cells_) {
        for (GameObj* e : bucket) {
            e->grid_ = nullptr;
            e->gridCell_ = -1;
        }
        bucket.clear();
    }
    count_ = 0;
    maxReach_ = 0;
}

void EnemyGrid::reshaped(GameObj* e) {
    CollisionPolygon* poly = e->getPolygon();
    if (!poly) return;
    float r = poly->reach();
    // A shape of unknown size may touch anything.
    maxReach_ = r >= 0 ? std::max(maxReach_, r) : INFINITY;
}

void EnemyGrid::moved(GameObj* e) {
    if (cellOf(e->getPosition()) == e->gridCell_) return;
    unplace(e);
    place(e);
}

void EnemyGrid::around(const eng::Vec2& center, float radius, std::vector<GameObj*>& out) const {
    out.clear();
    if (count_ == 0 || !(radius >= 0)) return;
    // A little wider than the radius: a distance rounded down must not fall outside the box.
    float r = radius * 1.001f + 1;
    int x0 = 0, x1 = kCols - 1, y0 = 0, y1 = kRows - 1;
    if (isNumber(center)) {
        x0 = column(center.x - r);
        x1 = column(center.x + r);
        y0 = row(center.y - r);
        y1 = row(center.y + r);
    }
    scratch_.clear();
    auto take = [this](int cell) {
        for (GameObj* e : cells_[size_t(cell)])
            scratch_.emplace_back(e->gridSerial_, e);
    };
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            take(y * kCols + x);
    take(kLost);
    std::sort(scratch_.begin(), scratch_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    out.reserve(scratch_.size());
    for (const auto& s : scratch_)
        out.push_back(s.second);
}

void EnemyGrid::touching(const eng::Vec2& center, float reach, std::vector<GameObj*>& out) const {
    around(center, reach >= 0 ? reach + maxReach_ + 1 : INFINITY, out);
}
