#pragma once
// A convex collision shape: points in the owner's own coordinates, placed by a position and
// a clockwise angle in degrees. The placed points and their bounding rectangle are worked out
// again only after the points, position or angle changed.
#include "core/Ref.h"
#include "core/Types.h"
#include <vector>

class CollisionPolygon : public eng::Ref {
public:
    // Shapes come from content; anything above this many points is ignored.
    static constexpr int kMaxCapacity = 256;

    explicit CollisionPolygon(int capacity);
    static CollisionPolygon* create(int capacity) {
        return eng::autoreleased(new CollisionPolygon(capacity));
    }

    // Appends while there is room; extra points are ignored.
    void addPoint(const eng::Vec2& p);
    int getCount() const { return int(local_.size()); }
    int getCapacity() const { return capacity_; }
    const std::vector<eng::Vec2>& points() const { return local_; }
    // The distance of the farthest point from the shape's origin: wherever the shape is placed
    // and turned, it lies within this circle around its position.
    float reach() const { return reach_; }

    void setPos(const eng::Vec2& p);
    const eng::Vec2& getPos() const { return pos_; }
    void setAngle(float deg);
    float getAngle() const { return angle_; }

    // The placed points (recomputed only when something changed).
    const std::vector<eng::Vec2>& transformPoints();
    // The bounding rectangle of the placed points: exact, and as the overlap pre-check uses
    // it (width and height cut to whole numbers, never negative).
    eng::Rect boundingBoxF();
    eng::Rect boundingBox();

    // Whether the two convex shapes touch or overlap (touching edges count): the bounding
    // rectangles first, then a separating-axis test on the edge normals of both shapes.
    bool isPointInside(CollisionPolygon* other);

private:
    int capacity_;
    std::vector<eng::Vec2> local_, placed_;
    eng::Vec2 pos_;
    float angle_ = 0;
    float reach_ = 0;
    bool dirty_ = false;
    eng::Rect bbox_;
};
