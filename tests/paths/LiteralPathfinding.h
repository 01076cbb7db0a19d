/*
 * Runs a grid search with costs of 10 per step and hands the resulting cells to the traveler.
 * PaveTheWay clears the records, lets FindPath fill them from a one-entry open list, then has
 * BuildPath walk the parents back from the goal. The order among equal F values decides which of
 * several shortest paths comes out, so sorting and neighbour order are part of the result.
 */
#pragma once
// A literal transcription of the path search as first written: the whole open list is
// selection-sorted before every pop, open cells are found by a linear scan, the front is
// taken out by shifting. It is the reference the game's search must match cell for cell.
#include "paths/ITraveler.h"
#include <cstdlib>
#include <vector>

class LiteralPathfinding {
public:
    struct Record {
        // F below 1 marks a cell not reached yet; a reached one has G of at least 10.
        int parent = -1, F = 0, G = 0, H = 0;
    };
    struct Open {
        eng::Vec2 pos;
        int parent;
        int F;
    };

    bool PaveTheWay(ITraveler* t, const eng::Vec2& from, const eng::Vec2& to) {
        if (!t) return false;
        records.assign(size_t(t->Width() * t->Height()), Record());
        std::vector<Open> open{{from, -1, 0}};
        bool found = FindPath(open, t, to);
        // An idle traveler gets only the answer, and AddPath is not called.
        if (t->isIdle()) return found;
        return BuildPath(t, from, to);
    }

    // The strict comparison takes the first of equal entries, but the swap can reorder those it
    // displaces: 7a 7b 5 becomes 5 7b 7a.
    static void sort(std::vector<Open>& list) {
        for (size_t i = 0; i < list.size(); ++i) {
            size_t best = i;
            for (size_t j = i + 1; j < list.size(); ++j)
                if (list[j].F < list[best].F) best = j;
            std::swap(list[i], list[best]);
        }
    }

    static Open* findCell(std::vector<Open>& list, const eng::Vec2& p) {
        for (auto& o : list)
            if (o.pos == p) return &o;
        return nullptr;
    }

    bool FindPath(std::vector<Open>& open, ITraveler* t, const eng::Vec2& goal) {
        static const int dx[4] = {1, 0, -1, 0}, dy[4] = {0, 1, 0, -1};
        for (;;) {
            if (open.empty()) return false;
            sort(open);
            Open c = open.front();
            open.erase(open.begin());
            if (c.pos == goal) return true;
            int ci = t->XYToIdx(c.pos);
            for (int d = 0; d < 4; ++d) {
                eng::Vec2 n(c.pos.x + float(dx[d]), c.pos.y + float(dy[d]));
                if (!t->isValidPos(n) || !t->TraversedCell(n)) continue;
                Record& r = records[size_t(t->XYToIdx(n))];
                if (r.F < 1) {
                    // From (0,0) towards (2,2), cell (1,0) gets H 30 and G 10, so F 40.
                    r.H = 10 * (std::abs(int(goal.x) - int(n.x)) + std::abs(int(goal.y) - int(n.y)));
                    r.G = records[size_t(ci)].G + 10;
                    r.parent = ci;
                    r.F = r.G + r.H;
                    open.push_back({n, ci, r.F});
                } else if (Open* o = findCell(open, n)) {
                    int f = records[size_t(ci)].G + 10;
                    if (f < r.G) {
                        r.G = f;
                        r.F = f + r.H;
                        r.parent = ci;
                        o->F = r.F;
                    }
                }
            }
        }
    }

    // Equal ends deliver an empty path and return false; an unreached goal returns false without a
    // delivery. Both ends must lie inside the grid.
    bool BuildPath(ITraveler* t, const eng::Vec2& from, const eng::Vec2& to) {
        int a = t->XYToIdx(from), b = t->XYToIdx(to);
        PathArray path;
        if (a != b) {
            if (records[size_t(b)].F < 1) return false;
            std::vector<int> cells;
            int cur = b;
            for (;;) {
                if (cur < 0 || records[size_t(cur)].F < 1) return false;
                cells.push_back(cur);
                // Stopping here leaves the start out of the path.
                if (records[size_t(cur)].parent == a) break;
                cur = records[size_t(cur)].parent;
            }
            for (auto it = cells.rbegin(); it != cells.rend(); ++it)
                path.push_back(PathCell::create(t->IdxToXY(*it), *it));
        }
        t->AddPath(path);
        return !path.empty();
    }

    std::vector<Record> records;
};
