#include "enemies/EnemyTarget.h"
#include <algorithm>

int EnemyTarget::distanceCompare(const EnemyTarget& other) const {
    if (distance_ > other.distance_) return 1;
    if (distance_ < other.distance_) return -1;
    return 0;
}

void EnemyTarget::sort(std::vector<EnemyTarget>& list, size_t count) {
    count = std::min(count, list.size());
    // Stable, unlike the exchange sort it replaces, which could swap equal entries apart.
    std::stable_sort(
        list.begin(), list.begin() + long(count),
        [](const EnemyTarget& a, const EnemyTarget& b) { return long(a.distance()) < long(b.distance()); });
}
