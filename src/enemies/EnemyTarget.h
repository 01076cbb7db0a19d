#pragma once
// A candidate of a target search: an object and its distance, ordered by whole points.
#include "core/Ref.h"
#include <cstddef>
#include <vector>

class EnemyTarget {
public:
    EnemyTarget(eng::Ref* obj, float distance) : obj_(obj), distance_(distance) {}
    eng::Ref* obj() const { return obj_; }
    float distance() const { return distance_; }
    // 1 when this one is further, -1 when nearer, 0 when as far.
    int distanceCompare(const EnemyTarget& other) const;
    // Orders the first count entries by the whole part of their distance; entries with the
    // same whole part keep their order.
    static void sort(std::vector<EnemyTarget>& list, size_t count);

private:
    eng::Ref* obj_;
    float distance_;
};
