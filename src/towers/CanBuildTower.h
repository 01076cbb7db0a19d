#pragma once
// Whether a tower may stand on the cell under a point while the player drags it: the cell
// takes towers, is empty, and — on walkable ground — blocking it leaves every ground road and
// every walking enemy on the field a way to its goal. The answer is kept for the last cell,
// so moving the finger within one cell asks the path check once.
#include "core/Ref.h"
#include "core/Types.h"
#include "paths/Travelers.h"

class CanBuildTower : public eng::Ref {
public:
    static CanBuildTower* create() { return eng::autoreleased(new CanBuildTower()); }

    // A point outside the field answers false and is not kept.
    bool isCanBuildTower(const eng::Vec2& point);
    void resetCache() { lastCell_ = -1; }
    // Whether the last accepted cell lies on walkable ground, so the enemies must re-plan.
    bool needRebuildPath() const { return needRebuild_; }

    // Any kept answer of any checker becomes stale: a tower was made for placement, placed or
    // removed. The tower factory and the towers call it.
    static void fieldChanged() { ++generation(); }

    // The field cell under a world point, or -1 for a point on no cell.
    static int cellAt(const eng::Vec2& point);
    // Whether blocking the cell keeps every pair of its free straight neighbours joined
    // through the eight cells around it: then any way through it has a way around it.
    static bool canStepAround(int cell);

private:
    CanBuildTower() = default;
    static unsigned& generation() {
        static unsigned g = 0;
        return g;
    }
    bool checkPaths(int cell);

    int lastCell_ = -1;
    unsigned lastGeneration_ = 0;
    bool lastResult_ = false;
    bool needRebuild_ = true;
    eng::RefPtr<Track> track_;
    int trackCells_ = -1;
};
