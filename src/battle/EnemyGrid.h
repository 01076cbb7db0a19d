#pragma once
// The world's enemies bucketed by where they stand, so that a search around a point looks at
// the enemies near it instead of the whole list. Each enemy's bucket follows it as it moves
// (GameObj::setPosition), so a lookup always sees the current positions. Lookups answer a
// superset of the enemies in reach, in list order; callers still apply their exact test.
#include "core/Types.h"
#include <vector>

class GameObj;

class EnemyGrid {
public:
    // Points per bucket side, and the extent covered; positions beyond it share the edge
    // buckets (found all the same, only with more neighbours).
    static constexpr float kCell = 64;
    static constexpr int kCols = 48, kRows = 32;

    EnemyGrid();
    ~EnemyGrid();
    EnemyGrid(const EnemyGrid&) = delete;
    EnemyGrid& operator=(const EnemyGrid&) = delete;

    // `serial` orders the enemies as the world's list does (later additions higher).
    void add(GameObj* e, unsigned long serial);
    void remove(GameObj* e);
    void removeAll();
    // The enemy's position changed.
    void moved(GameObj* e);
    // The enemy's collision shape changed.
    void reshaped(GameObj* e);

    // Every enemy whose position may lie within radius of center, in list order.
    void around(const eng::Vec2& center, float radius, std::vector<GameObj*>& out) const;
    // Every enemy whose shape may touch a shape of that reach placed at center, in list order.
    void touching(const eng::Vec2& center, float reach, std::vector<GameObj*>& out) const;
    size_t size() const { return count_; }

private:
    static int column(float x);
    static int row(float y);
    static int cellOf(const eng::Vec2& p);
    void place(GameObj* e);
    void unplace(GameObj* e);

    // What a lookup reads of an enemy, kept in its bucket: most enemies of the buckets looked
    // at are out of reach, and their own memory is then never touched.
    struct Entry {
        eng::Vec2 at;
        unsigned long serial;
        GameObj* enemy;
    };
    std::vector<std::vector<Entry>> cells_;
    size_t count_ = 0;
    // The largest shape reach seen among the enemies since the grid was last empty.
    float maxReach_ = 0;
    mutable std::vector<std::pair<unsigned long, GameObj*>> scratch_;
};
