#include "battle/CollisionPolygon.h"
#include "battle/ScreenMath.h"
#include <algorithm>
#include <cmath>

namespace {
// The shadow of a shape on an axis.
void project(const std::vector<eng::Vec2>& pts, const eng::Vec2& axis, float& lo, float& hi) {
    lo = hi = pts[0].dot(axis);
    for (size_t i = 1; i < pts.size(); ++i) {
        float d = pts[i].dot(axis);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
}

// True when one of the edge normals of `edges` separates the two shapes.
bool separatedByEdgesOf(const std::vector<eng::Vec2>& edges, const std::vector<eng::Vec2>& a,
                        const std::vector<eng::Vec2>& b) {
    size_t n = edges.size();
    if (n < 2) return false;
    for (size_t i = 0; i < n; ++i) {
        eng::Vec2 e = edges[(i + 1) % n] - edges[i];
        float len = e.length();
        if (!(len > 0)) continue; // repeated point: no edge
        eng::Vec2 axis(-e.y / len, e.x / len);
        float minA, maxA, minB, maxB;
        project(a, axis, minA, maxA);
        project(b, axis, minB, maxB);
        float gap = minA < minB ? minB - maxA : minA - maxB;
        if (gap > 0) return true;
    }
    return false;
}

float cutSize(float v) {
    // Toward zero, never negative; the bound keeps the conversion defined.
    if (!(v > 0)) return 0;
    return v < 1e9f ? float(int(v)) : v;
}
} // namespace

CollisionPolygon::CollisionPolygon(int capacity) : capacity_(std::clamp(capacity, 0, kMaxCapacity)) {
    local_.reserve(size_t(capacity_));
}

void CollisionPolygon::addPoint(const eng::Vec2& p) {
    if (int(local_.size()) >= capacity_) return;
    local_.push_back(p);
    reach_ = std::max(reach_, p.length());
    dirty_ = true;
}

void CollisionPolygon::setPos(const eng::Vec2& p) {
    if (p == pos_) return;
    pos_ = p;
    dirty_ = true;
}

void CollisionPolygon::setAngle(float deg) {
    if (deg == angle_) return;
    angle_ = deg;
    dirty_ = true;
}

const std::vector<eng::Vec2>& CollisionPolygon::transformPoints() {
    if (!dirty_) return placed_;
    dirty_ = false;
    eng::Vec2 cs = forAngle(angle_); // clockwise for a positive angle
    float c = cs.x, s = cs.y;
    placed_.resize(local_.size());
    for (size_t i = 0; i < local_.size(); ++i) {
        const eng::Vec2& l = local_[i];
        placed_[i] = pos_ + eng::Vec2(l.x * c - l.y * s, l.x * s + l.y * c);
    }
    if (placed_.empty()) {
        bbox_ = eng::Rect(pos_, eng::Size());
        return placed_;
    }
    float x0 = placed_[0].x, x1 = x0, y0 = placed_[0].y, y1 = y0;
    for (const eng::Vec2& p : placed_) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    bbox_ = eng::Rect(x0, y0, x1 - x0, y1 - y0);
    return placed_;
}

eng::Rect CollisionPolygon::boundingBoxF() {
    transformPoints();
    return bbox_;
}

eng::Rect CollisionPolygon::boundingBox() {
    transformPoints();
    return eng::Rect(bbox_.origin, eng::Size(cutSize(bbox_.size.width), cutSize(bbox_.size.height)));
}

bool CollisionPolygon::isPointInside(CollisionPolygon* other) {
    if (!other) return false;
    const std::vector<eng::Vec2>& a = transformPoints();
    const std::vector<eng::Vec2>& b = other->transformPoints();
    if (a.empty() || b.empty()) return false;
    // Edges that only touch count as intersecting (Rect::intersects is inclusive).
    if (!boundingBox().intersects(other->boundingBox())) return false;
    // Convex shapes are apart exactly when some edge normal of one of them separates them.
    return !separatedByEdgesOf(a, a, b) && !separatedByEdgesOf(b, a, b);
}
