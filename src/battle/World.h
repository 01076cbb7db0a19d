#pragma once
// The battle world: one layer holding the tile map, the castles and every game object. It
// ticks the active objects on battle time, drops the dead ones every 2 s (never during a
// tick, so the tick walks its arrays by index) and draws its children in depth order.
//
// Fixed children (added by the level): tile map z 1 tag 1, range indicator z 2 tag 5, camera
// controller z -10, destination marker z 3, hero z 512.
#include "battle/EnemyGrid.h"
#include "battle/GameObj.h"
#include "battle/GameViews.h"
#include "scene/Layer.h"
#include <vector>

class World : public eng::Layer, public IBattleWorld {
public:
    static constexpr int kTagMap = 1;
    static constexpr int kTagTowerRange = 5;
    static constexpr float kTickInterval = 1.f / 60;
    static constexpr float kCleanupInterval = 2.f;

    static World* create();
    bool init() override;

    // --- game objects: appended to the object list, counted, added to the graph at z -------
    void addChildTower(GameObj* tower, int z) { addChildObject(tower, z); }
    void addChildGem(GameObj* gem, int z) { addChildObject(gem, z); }
    void addChildLabel(GameObj* label, int z) { addChildObject(label, z); }
    void addChildObject(GameObj* obj, int z);
    // Also appended to the enemy list.
    void addChildEnemy(GameObj* enemy, int z);
    // By kind: enemies to both lists, everything else to the object list.
    void addGameObj(GameObj* obj, int z);
    // Plain nodes go to the scene graph only; a game object given as a GameObj is listed.
    using eng::Layer::addChild;
    void addChild(GameObj* obj, int z) { addChildObject(obj, z); }
    // Out of both lists and the graph with clean-up; during a tick this waits for the tick's end.
    void removeGameObj(GameObj* obj);

    const eng::RefArray<GameObj>& enemies() const { return enemies_; }
    const eng::RefArray<GameObj>& gameObjects() const { return objects_; }
    int objectCount() const { return count_; }

    // The first enemy in list order that is not dead, is neither obj nor except, and whose
    // body touches obj; null when none does.
    GameObj* hitCheckBody(GameObj* obj, GameObj* except) const;
    // All such enemies, in list order.
    std::vector<GameObj*> allHitCheckBody(GameObj* obj, GameObj* except) const;
    // No enemies, or every one dead.
    bool isEnemyDead() const;
    // The objects of that kind within radius of center (distance 0 included), in list order.
    std::vector<GameObj*> objectsInRadius(const eng::Vec2& center, float radius, int kind) const;

    // Changes the z-order and asks for the depth sort before the next draw.
    void reorderChild(eng::Node* child, int z) override;
    bool isReorderPending() const { return reorderPending_; }
    // Lower z first; equal z: higher y first (further back); equal y: lower x first.
    static bool zOrderSort(const eng::Node* a, const eng::Node* b);
    // The depth sort, when a reorder or an added child asks for it.
    void sortAllChildren() override;

    // One tick of frame time dt: nothing while paused; otherwise every active object gets
    // the battle time, including objects added during the tick.
    void update(float dt) override;
    // Drops every object marked for deletion.
    void garbageCollector(float dt);

    void onEnter() override;
    void onExit() override;

    // --- IBattleWorld ------------------------------------------------------------------
    size_t enemyCount() const override { return enemies_.size(); }
    ITargetEnemy* enemyAt(size_t i) const override { return enemies_.at(i); }
    bool enemiesAround(const eng::Vec2& center, float radius, std::vector<ITargetEnemy*>& out) const override;

private:
    void removeNow(GameObj* obj);

    eng::RefArray<GameObj> enemies_;
    eng::RefArray<GameObj> objects_;
    eng::RefArray<GameObj> pendingRemoval_; // asked for during a tick
    // After the lists: emptied before they release their objects.
    EnemyGrid grid_;
    unsigned long enemySerial_ = 0;
    mutable std::vector<GameObj*> near_;
    int count_ = 0;
    bool reorderPending_ = false;
    bool ticking_ = false;
};

// The objects of a kind around a point in the game's current world (empty without one).
std::vector<GameObj*> getObjectsInRadius(const eng::Vec2& center, float radius, int kind);
