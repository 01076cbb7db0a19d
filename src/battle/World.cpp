/*
 * Ticks the battle's objects on battle time and keeps the object list, enemy list, enemy grid and
 * scene graph in step as objects come and go. Additions take effect at once, even during a tick,
 * while removals asked for then wait in a queue that update drains after its loop. Body hits and
 * enemiesAround are answered from the grid through one shared scratch vector, so a query
 * overwrites the previous one's result; objectsInRadius walks the object list instead.
 */
#include "battle/World.h"
#include "base/CALog.h"
#include "base/GameClock.h"
#include "battle/Game.h"
#include <algorithm>

World* World::create() {
    return eng::createNode<World>();
}

bool World::init() {
    if (!eng::Layer::init()) return false;
    setAnchorPoint(eng::Vec2());
    return true;
}

void World::addChildObject(GameObj* obj, int z) {
    if (!obj || obj->getParent() || objects_.contains(obj)) return;
    objects_.push_back(obj);
    ++count_;
    eng::Layer::addChild(obj, z);
}

void World::addChildEnemy(GameObj* enemy, int z) {
    // The same test as in addChildObject, made first: a refusal there would otherwise leave the
    // enemy in the enemy list and the grid but not in the object list.
    if (!enemy || enemy->getParent() || objects_.contains(enemy)) return;
    enemies_.push_back(enemy);
    // Serials rise in the order of the enemy list, starting at 1, and removal does not give them
    // back.
    grid_.add(enemy, ++enemySerial_);
    addChildObject(enemy, z);
}

void World::addGameObj(GameObj* obj, int z) {
    if (obj && obj->objType() == KindEnemy)
        addChildEnemy(obj, z);
    else
        addChildObject(obj, z);
}

void World::removeGameObj(GameObj* obj) {
    if (!obj) return;
    if (ticking_) {
        if (!pendingRemoval_.contains(obj)) pendingRemoval_.push_back(obj);
        return;
    }
    removeNow(obj);
}

void World::removeNow(GameObj* obj) {
    // Holds the object to the end of the function, since the lists may drop the last other
    // references before obj is used again.
    eng::RefPtr<GameObj> keep(obj);
    if (enemies_.remove(obj)) grid_.remove(obj);
    objects_.remove(obj);
    if (obj->getParent() == this) removeChild(obj, true);
    count_ = int(objects_.size());
}

GameObj* World::hitCheckBody(GameObj* obj, GameObj* except) const {
    // Without a shape nothing touches it.
    if (!obj || !obj->getPolygon()) return nullptr;
    grid_.touching(obj->getPosition(), obj->getPolygon()->reach(), near_);
    for (GameObj* e : near_)
        if (!e->isDead() && e != obj && e != except && GameObj::hitCheckBody(obj, e)) return e;
    return nullptr;
}

std::vector<GameObj*> World::allHitCheckBody(GameObj* obj, GameObj* except) const {
    std::vector<GameObj*> out;
    if (!obj || !obj->getPolygon()) return out;
    grid_.touching(obj->getPosition(), obj->getPolygon()->reach(), near_);
    for (GameObj* e : near_)
        if (!e->isDead() && e != obj && e != except && GameObj::hitCheckBody(obj, e)) out.push_back(e);
    return out;
}

bool World::enemiesAround(const eng::Vec2& center, float radius, std::vector<ITargetEnemy*>& out) const {
    // Dead enemies are not filtered out here, unlike in the body checks, and the result is true
    // even when out ends up empty.
    grid_.around(center, radius, near_);
    out.clear();
    out.reserve(near_.size());
    for (GameObj* e : near_)
        out.push_back(e);
    return true;
}

bool World::isEnemyDead() const {
    for (GameObj* e : enemies_)
        if (!e->isDead()) return false;
    return true;
}

std::vector<GameObj*> World::objectsInRadius(const eng::Vec2& center, float radius, int kind) const {
    std::vector<GameObj*> out;
    // The grid is given enemies only, so a search by kind has to walk the whole object list.
    for (GameObj* o : objects_)
        if (o->objType() == kind && center.distance(o->getPosition()) <= radius) out.push_back(o);
    return out;
}

void World::reorderChild(eng::Node* child, int z) {
    eng::Layer::reorderChild(child, z);
    reorderPending_ = true;
}

// At equal z, a unit at y 300 is drawn before one at y 200, which then covers it. Arrival order
// settles full ties.
bool World::zOrderSort(const eng::Node* a, const eng::Node* b) {
    if (a->getZOrder() != b->getZOrder()) return a->getZOrder() < b->getZOrder();
    if (a->getPositionY() != b->getPositionY()) return a->getPositionY() > b->getPositionY();
    if (a->getPositionX() != b->getPositionX()) return a->getPositionX() < b->getPositionX();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}

void World::sortAllChildren() {
    // Added children sort the same way, or a unit added at a shared z would be drawn by
    // arrival rather than by depth.
    if (!reorderPending_ && !childrenDirty_) return;
    reorderPending_ = false;
    childrenDirty_ = false;
    if (children_.size() < 2) return;
    std::stable_sort(children_.begin(), children_.end(), zOrderSort);
}

void World::update(float dt) {
    if (GameClock::getInstance().isPaused()) return;
    float t = Game::gameDt(dt);
    ticking_ = true;
    // The count is read again after every object: objects added now are ticked now.
    for (size_t i = 0; i < size_t(count_) && i < objects_.size(); ++i) {
        GameObj* o = objects_[i];
        if (o->isActive()) o->update(t);
    }
    // Cleared before the drain, so that a removeGameObj called while an object is being removed
    // acts at once instead of joining the queue.
    ticking_ = false;
    while (!pendingRemoval_.empty()) {
        eng::RefPtr<GameObj> o(pendingRemoval_.front());
        pendingRemoval_.removeAt(0);
        removeNow(o.get());
    }
}

void World::garbageCollector(float dt) {
    (void)dt;
    if (ticking_) return;
    for (size_t i = 0; i < objects_.size();) {
        GameObj* o = objects_[i];
        if (!o->isNeedDel()) {
            ++i;
            continue;
        }
        eng::RefPtr<GameObj> keep(o);
        if (enemies_.remove(o)) grid_.remove(o);
        // The index stays put because the next object slides into this slot: with B marked in A,
        // B, C, i remains 1 and C is looked at next.
        objects_.removeAt(i);
        if (o->getParent() == this) removeChild(o, true);
    }
    count_ = int(objects_.size());
}

void World::onEnter() {
    eng::Layer::onEnter();
    schedule(ENG_SCHEDULE(World::update), kTickInterval);
    schedule(ENG_SCHEDULE(World::garbageCollector), kCleanupInterval);
}

void World::onExit() {
    CALog("World::onExit");
    unschedule(ENG_SCHEDULE(World::update));
    unschedule(ENG_SCHEDULE(World::garbageCollector));
    eng::Layer::onExit();
}

std::vector<GameObj*> getObjectsInRadius(const eng::Vec2& center, float radius, int kind) {
    // The cast gives null when there is no world or it is of another type, and the result is then
    // empty.
    auto* w = dynamic_cast<World*>(Game::getInstance().worldObject());
    return w ? w->objectsInRadius(center, radius, kind) : std::vector<GameObj*>{};
}
