#pragma once
// What the path search asks about cells, and where it delivers a path.
#include "core/Types.h"
#include "paths/PathCell.h"

class ITraveler {
public:
    virtual ~ITraveler() = default;
    // May a mover of this kind enter the cell?
    virtual bool TraversedCell(const eng::Vec2& cell) = 0;
    virtual int XYToIdx(const eng::Vec2& cell) = 0;
    virtual eng::Vec2 IdxToXY(int index) = 0;
    virtual int Width() = 0;
    virtual int Height() = 0;
    virtual void AddPath(PathArray& path) = 0;
    virtual bool isValidPos(const eng::Vec2& cell) = 0;
    // An idle traveler only asks whether a way exists.
    virtual bool isIdle() = 0;
};
