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
    std::vector<Entry>& bucket = cells_[size_t(cell)];
    e->gridCell_ = cell;
    e->gridSlot_ = bucket.size();
    bucket.push_back(Entry{e->getPosition(), e->gridSerial_, e});
    reshaped(e);
}

void EnemyGrid::unplace(GameObj* e) {
    std::vector<Entry>& bucket = cells_[size_t(e->gridCell_)];
    const Entry& last = bucket.back();
    last.enemy->gridSlot_ = e->gridSlot_;
    bucket[e->gridSlot_] = last;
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
        for (const Entry& en : bucket) {
            en.enemy->grid_ = nullptr;
            en.enemy->gridCell_ = -1;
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
    if (cellOf(e->getPosition()) == e->gridCell_) {
        cells_[size_t(e->gridCell_)][e->gridSlot_].at = e->getPosition();
        return;
    }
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
    // Out of a circle a little wider than the radius, an enemy is out of every caller's reach;
    // a radius so large that its square could overflow keeps the whole box.
    const bool circle = std::isfinite(center.x) && std::isfinite(center.y) && r < 1e15f;
    const float r2 = r * r;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            for (const Entry& en : cells_[size_t(y * kCols + x)]) {
                float dx = en.at.x - center.x, dy = en.at.y - center.y;
                if (!circle || dx * dx + dy * dy <= r2) scratch_.emplace_back(en.serial, en.enemy);
            }
    for (const Entry& en : cells_[size_t(kLost)])
        scratch_.emplace_back(en.serial, en.enemy);
    std::sort(scratch_.begin(), scratch_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    out.reserve(scratch_.size());
    for (const auto& s : scratch_)
        out.push_back(s.second);
}

void EnemyGrid::touching(const eng::Vec2& center, float reach, std::vector<GameObj*>& out) const {
    around(center, reach >= 0 ? reach + maxReach_ + 1 : INFINITY, out);
}
