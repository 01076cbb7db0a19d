/*
 * Finds a shortest chain of enterable cells between two cells of a traveler's field. PaveTheWay
 * resets the per-cell records, then answers an idle traveler with a breadth-first yes or no; for
 * any other it runs a best-first search, whose parent links BuildPath turns into a path for
 * AddPath. Records, open list and scratch arrays belong to the one shared instance and are
 * overwritten by later calls. InitField has to come before FindPath and BuildPath, which take the
 * field's size from it.
 */
#include "paths/Pathfinding.h"
#include <algorithm>
#include <climits>
#include <cstdlib>

// The open list is kept in the selection sort's order incrementally: between two pops only
// the appended cells and the cells whose F was lowered are out of place (see SelectionOrder.h).

namespace {
// Neighbours enter the open list in this order, so changing it can change which of several equally
// short paths is found.
const int kDx[4] = {1, 0, -1, 0}; // East, South, West, North: rows grow southwards
const int kDy[4] = {0, 1, 0, -1};
} // namespace

Pathfinding& Pathfinding::getInstance() {
    static Pathfinding p;
    return p;
}

void OpenCell::sort(eng::RefArray<OpenCell>& list, size_t count) {
    count = std::min(count, list.size());
    std::vector<OpenCell*> v(list.begin(), list.begin() + long(count));
    for (size_t i = 0; i < count; ++i) {
        size_t best = i;
        for (size_t j = i + 1; j < count; ++j)
            if (v[j]->castFCompare(*v[best]) < 0) best = j;
        std::swap(v[i], v[best]);
    }
    // Rebuild the list in the new order (the same objects, so no reference changes hands).
    std::vector<OpenCell*> rest(list.begin() + long(count), list.end());
    // The list may hold the last reference to a cell, so each one is retained across clear() and
    // released once the list holds it again.
    for (OpenCell* c : v)
        c->retain();
    for (OpenCell* c : rest)
        c->retain();
    list.clear();
    for (OpenCell* c : v) {
        list.push_back(c);
        c->release();
    }
    for (OpenCell* c : rest) {
        list.push_back(c);
        c->release();
    }
}

OpenCell* Pathfinding::findCell(eng::RefArray<OpenCell>& open, const eng::Vec2& pos) {
    for (OpenCell* c : open)
        if (c->getPosition() == pos) return c;
    return nullptr;
}

// Only the first n records are reset. Older ones beyond them stay in memory, but fieldSize_ keeps
// every index check away from them.
void Pathfinding::ClearField(int n) {
    if (n < 0) n = 0;
    if (size_t(n) > records_.size()) records_.resize(size_t(n));
    std::fill(records_.begin(), records_.begin() + n, Record());
    fieldSize_ = n;
}

void Pathfinding::InitField(ITraveler* traveler) {
    if (!traveler) return;
    long n = long(traveler->Width()) * long(traveler->Height());
    // An empty field, or one of 2^26 cells and more, gets size 0; the searches then reject every
    // neighbour.
    ClearField(n > 0 && n < (1L << 26) ? int(n) : 0);
}

// If both cells are the same, an idle traveler gets true, while any other gets an empty path and
// false.
bool Pathfinding::PaveTheWay(ITraveler* traveler, const eng::Vec2& from, const eng::Vec2& to) {
    if (!traveler) return false;
    InitField(traveler);
    // A reachability question needs no path, so any complete search gives its answer.
    if (traveler->isIdle()) return reachable(traveler, from, to);
    eng::RefArray<OpenCell> open;
    open.push_back(OpenCell::create(from, -1, 0));
    // The result can be ignored: BuildPath fails by itself when the goal's record was never
    // reached.
    FindPath(open, traveler, to);
    return BuildPath(traveler, from, to);
}

void Pathfinding::markDirty(int pos) {
    dirty_.mark(pos);
}

void Pathfinding::push(const Entry& e) {
    open_.push_back(e);
    // The flags must cover the new position first, because mark() indexes them without a check.
    dirty_.grow(open_.size());
    int pos = int(open_.size() - 1);
    if (e.idx >= 0 && e.idx < fieldSize_) openPos_[size_t(e.idx)] = pos;
    markDirty(pos);
}

// Moves two entries and keeps openPos_ in step. A cell's position is changed only if it pointed at
// the entry that moved.
void Pathfinding::swapEntries(int a, int b) {
    std::swap(open_[size_t(a)], open_[size_t(b)]);
    const Entry& ea = open_[size_t(a)];
    const Entry& eb = open_[size_t(b)];
    if (ea.idx >= 0 && ea.idx < fieldSize_ && openPos_[size_t(ea.idx)] == b) openPos_[size_t(ea.idx)] = a;
    if (eb.idx >= 0 && eb.idx < fieldSize_ && openPos_[size_t(eb.idx)] == a) openPos_[size_t(eb.idx)] = b;
}

void Pathfinding::restoreOrder() {
    restoreSelectionOrder(
        int(head_), int(open_.size()), dirty_, [this](int p) { return open_[size_t(p)].F; },
        [this](int a, int b) { swapEntries(a, b); });
}

bool Pathfinding::FindPath(eng::RefArray<OpenCell>& open, ITraveler* traveler, const eng::Vec2& goal) {
    if (!traveler) return false;
    open_.clear();
    dirty_.clear();
    head_ = 0;
    openPos_.assign(size_t(fieldSize_), -1);
    // The search pushes a field cell at most once, since its F is at least 10 from then on; with
    // the given cells added, this room is enough.
    open_.reserve(size_t(fieldSize_) + open.size() + 1);
    for (OpenCell* c : open) {
        eng::Vec2 p = c->getPosition();
        push({int(p.x), int(p.y), traveler->XYToIdx(p), c->getParent(), c->getCastF()});
    }
    open.clear();
    return search(traveler, goal);
}

bool Pathfinding::search(ITraveler* traveler, const eng::Vec2& goal) {
    const int gx = int(goal.x), gy = int(goal.y);
    while (head_ < open_.size()) {
        // Afterwards no position is dirty and the smallest F stands at head_, so head_ can move on
        // without leaving a dirty position behind.
        restoreOrder();
        Entry cur = open_[head_];
        if (cur.idx >= 0 && cur.idx < fieldSize_ && openPos_[size_t(cur.idx)] == int(head_))
            openPos_[size_t(cur.idx)] = -1;
        ++head_;
        if (float(cur.x) == goal.x && float(cur.y) == goal.y) return true;
        int curG = (cur.idx >= 0 && cur.idx < fieldSize_) ? records_[size_t(cur.idx)].G : 0;
        for (int d = 0; d < 4; ++d) {
            eng::Vec2 n(float(cur.x + kDx[d]), float(cur.y + kDy[d]));
            if (!traveler->isValidPos(n) || !traveler->TraversedCell(n)) continue;
            int ni = traveler->XYToIdx(n);
            if (ni < 0 || ni >= fieldSize_) continue;
            Record& r = records_[size_t(ni)];
            if (r.F < 1) {
                // With the goal at (5,1), going from (2,3) east to (3,3) gives H = 10 * (2 + 2) =
                // 40 and, with G = 10, F = 50; going west to (1,3) gives 60 + 10 = 70.
                r.H = 10 * (std::abs(gx - int(n.x)) + std::abs(gy - int(n.y)));
                r.G = curG + 10;
                r.parent = cur.idx;
                r.F = r.G + r.H;
                push({int(n.x), int(n.y), ni, cur.idx, r.F});
            } else if (openPos_[size_t(ni)] >= 0) {
                // A cheaper way to a cell still in the open list: H stays, G, F and parent change,
                // and the entry's copy of F must follow, or the order would be restored from the
                // old key.
                int f = curG + 10;
                if (f < r.G) {
                    r.G = f;
                    r.F = f + r.H;
                    r.parent = cur.idx;
                    int pos = openPos_[size_t(ni)];
                    open_[size_t(pos)].F = r.F;
                    markDirty(pos);
                }
            }
        }
    }
    return false;
}

// Breadth-first search without costs or parent links. It marks cells in seen_ and leaves the
// records as InitField reset them.
bool Pathfinding::reachable(ITraveler* traveler, const eng::Vec2& from, const eng::Vec2& to) {
    if (from == to) return true;
    int target = traveler->XYToIdx(to);
    int start = traveler->XYToIdx(from);
    if (target < 0 || target >= fieldSize_) return false;
    seen_.assign(size_t(fieldSize_), 0);
    queue_.clear();
    // The start cell itself need not be enterable: the search leaves from it.
    queue_.push_back(start);
    if (start >= 0 && start < fieldSize_) seen_[size_t(start)] = 1;
    eng::Vec2 startXY = from;
    for (size_t q = 0; q < queue_.size(); ++q) {
        // The start is taken as it was given, since an index outside the field need not lead back
        // to it.
        eng::Vec2 c = (q == 0) ? startXY : traveler->IdxToXY(queue_[q]);
        for (int d = 0; d < 4; ++d) {
            eng::Vec2 n(float(int(c.x) + kDx[d]), float(int(c.y) + kDy[d]));
            if (!traveler->isValidPos(n) || !traveler->TraversedCell(n)) continue;
            int ni = traveler->XYToIdx(n);
            if (ni < 0 || ni >= fieldSize_ || seen_[size_t(ni)]) continue;
            // Tested after TraversedCell, so a target that cannot be entered is not reachable,
            // just as in search().
            if (ni == target) return true;
            seen_[size_t(ni)] = 1;
            queue_.push_back(ni);
        }
    }
    return false;
}

bool Pathfinding::BuildPath(ITraveler* traveler, const eng::Vec2& from, const eng::Vec2& to) {
    if (!traveler) return false;
    int a = traveler->XYToIdx(from);
    int b = traveler->XYToIdx(to);
    PathArray path;
    if (a != b) {
        if (b < 0 || b >= fieldSize_ || records_[size_t(b)].F < 1) return false;
        std::vector<int> cells;
        int cur = b;
        // Parent links lead back to the start; the cap only guards against a broken chain.
        for (int steps = 0; steps <= fieldSize_; ++steps) {
            if (cur < 0 || cur >= fieldSize_ || records_[size_t(cur)].F < 1) return false;
            cells.push_back(cur);
            int parent = records_[size_t(cur)].parent;
            // The start can be reached again from a neighbour and then has a record of its own, so
            // the walk ends at the link to the start, which itself stays out of the path.
            if (parent == a) break;
            cur = parent;
            if (steps == fieldSize_) return false;
        }
        // The cells were gathered from the goal backwards: with start 7 and goal 10, the list 10,
        // 9, 8 is delivered as 8, 9, 10.
        for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
            auto* cell = new PathCell(traveler->IdxToXY(*it), *it);
            path.push_back(cell);
            cell->release(); // the path holds it
        }
    }
    traveler->AddPath(path);
    return !path.empty();
}
