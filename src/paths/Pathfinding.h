#pragma once
// Best-first search for a cell path on the field: four straight neighbours (East, South,
// West, North), a step costs 10, the estimate is 10 × the Manhattan distance.
//
// The open list is kept in the order a full selection sort by F would leave it after every
// pop, so equally short paths come out exactly as that procedure finds them; see
// Pathfinding.cpp for how that order is kept without sorting the whole list each time.
#include "core/Types.h"
#include "paths/ITraveler.h"
#include "paths/PathCell.h"
#include "paths/SelectionOrder.h"
#include <vector>

class Pathfinding {
public:
    static Pathfinding& getInstance();

    // Finds a way from one cell to another. An idle traveler only learns whether it exists;
    // any other gets the path (without `from`, ending with `to`) through AddPath.
    bool PaveTheWay(ITraveler* traveler, const eng::Vec2& from, const eng::Vec2& to);
    // One record per cell of the traveler's field, all reset.
    void InitField(ITraveler* traveler);
    // Room for n records (grown when needed, never shrunk), every record reset.
    void ClearField(int n);
    // Runs the search from the cells of `open` (consumed) until the goal is taken out.
    bool FindPath(eng::RefArray<OpenCell>& open, ITraveler* traveler, const eng::Vec2& goal);
    // Walks the parent links back from `to` and hands the path to the traveler.
    bool BuildPath(ITraveler* traveler, const eng::Vec2& from, const eng::Vec2& to);
    // The first open cell at that position, or null.
    static OpenCell* findCell(eng::RefArray<OpenCell>& open, const eng::Vec2& pos);

    struct Record {
        int parent = -1;
        int F = 0; // below 1: not reached yet
        int G = 0;
        int H = 0;
    };
    const Record* record(int index) const {
        return index >= 0 && index < fieldSize_ ? &records_[size_t(index)] : nullptr;
    }
    size_t recordCapacity() const { return records_.size(); }

private:
    struct Entry {
        int x, y, idx, parent, F;
    };
    bool search(ITraveler* traveler, const eng::Vec2& goal);
    bool reachable(ITraveler* traveler, const eng::Vec2& from, const eng::Vec2& to);
    void push(const Entry& e);
    void markDirty(int pos);
    void restoreOrder();
    void swapEntries(int a, int b);

    std::vector<Record> records_;
    int fieldSize_ = 0;
    // Open list: live entries are open_[head_ ..]; everything outside dirty_ is in F order.
    std::vector<Entry> open_;
    DirtySet dirty_;
    std::vector<int> openPos_; // position in open_ of each cell's entry, −1 when not open
    size_t head_ = 0;
    // Reachability scratch.
    std::vector<uint8_t> seen_;
    std::vector<int> queue_;
};
