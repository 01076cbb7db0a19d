#pragma once
// The cells of a path, and the open cells of the path search.
#include "core/Ref.h"
#include "core/Types.h"

// One cell of a path: its position (cell numbers while searching, the world centre of the
// cell once the path is laid for use), its field index and its road checkpoint (0 = none).
class PathCell : public eng::Ref {
public:
    PathCell(const eng::Vec2& pos, int index) : pos_(pos), index_(index) {}
    static PathCell* create(const eng::Vec2& pos, int index) {
        return eng::autoreleased(new PathCell(pos, index));
    }
    const eng::Vec2& getPosition() const { return pos_; }
    void setPosition(const eng::Vec2& p) { pos_ = p; }
    int index() const { return index_; }
    int getCheckpoint() const { return checkpoint_; }
    void setCheckpoint(int c) { checkpoint_ = c; }

private:
    eng::Vec2 pos_;
    int index_;
    int checkpoint_ = 0;
};

using PathArray = eng::RefArray<PathCell>;

// An entry of the search's open list.
class OpenCell : public eng::Ref {
public:
    OpenCell(const eng::Vec2& pos, int parent, int f) : pos_(pos), parent_(parent), f_(f) {}
    static OpenCell* create(const eng::Vec2& pos, int parent, int f) {
        return eng::autoreleased(new OpenCell(pos, parent, f));
    }
    const eng::Vec2& getPosition() const { return pos_; }
    int getParent() const { return parent_; }
    int getCastF() const { return f_; }
    void setCastF(int f) { f_ = f; }
    // 1, -1 or 0 as this F is greater than, smaller than or equal to the other's.
    int castFCompare(const OpenCell& o) const { return f_ > o.f_ ? 1 : (f_ < o.f_ ? -1 : 0); }
    // Selection sort by F: for each position, the first smallest F of the rest is swapped in.
    static void sort(eng::RefArray<OpenCell>& list, size_t count);

private:
    eng::Vec2 pos_;
    int parent_;
    int f_;
};
