/*
 * Holds a grid of cells that a path search can query, and records what the search hands back.
 * Cells are stored row by row, so the index is y * width + x: on a grid 5 wide, index 7 is (2,1).
 */
#pragma once
// A traveler on a plain grid of open and blocked cells, for path-search tests and benches.
#include "paths/ITraveler.h"
#include <string>
#include <vector>

class GridTraveler : public ITraveler {
public:
    GridTraveler(int w, int h) : w_(w), h_(h), blocked_(size_t(w * h), 0) {}
    // Rows of '.' (open) and '#' (blocked), row 0 first.
    static GridTraveler fromRows(const std::vector<std::string>& rows) {
        // The width comes from row 0, so later rows must be at least that long.
        GridTraveler g(int(rows.empty() ? 0 : rows[0].size()), int(rows.size()));
        for (int y = 0; y < g.h_; ++y)
            for (int x = 0; x < g.w_; ++x)
                g.setBlocked(x, y, rows[size_t(y)][size_t(x)] == '#');
        return g;
    }
    // There is no range check, so the cell must lie inside the grid.
    void setBlocked(int x, int y, bool b) { blocked_[size_t(y * w_ + x)] = b; }
    bool blocked(int x, int y) const { return blocked_[size_t(y * w_ + x)] != 0; }
    void setIdle(bool i) { idle_ = i; }

    bool TraversedCell(const eng::Vec2& c) override { return !blocked(int(c.x), int(c.y)); }
    int XYToIdx(const eng::Vec2& c) override {
        int x = int(c.x), y = int(c.y);
        return (x < 0 || x >= w_ || y < 0 || y >= h_) ? -1 : y * w_ + x;
    }
    eng::Vec2 IdxToXY(int i) override {
        return i < 0 || i >= w_ * h_ ? eng::Vec2(-1, -1) : eng::Vec2(float(i % w_), float(i / w_));
    }
    int Width() override { return w_; }
    int Height() override { return h_; }
    // Only indices are kept, so the cells may be released afterwards. The counter tells an empty
    // path from none delivered.
    void AddPath(PathArray& p) override {
        ++deliveries;
        path.clear();
        for (PathCell* c : p)
            path.push_back(c->index());
    }
    bool isValidPos(const eng::Vec2& c) override {
        return c.x >= 0 && c.x < float(w_) && c.y >= 0 && c.y < float(h_);
    }
    bool isIdle() override { return idle_; }

    std::vector<int> path;
    int deliveries = 0;

private:
    int w_, h_;
    std::vector<uint8_t> blocked_;
    bool idle_ = false;
};
