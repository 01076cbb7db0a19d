#pragma once
// The base of everything that takes part in the battle rules: towers, enemies, projectiles,
// gem drops, the hero, explosions. A node with an activity flag, a death mark, a deletion mark,
// an age, an optional collision polygon and the saved form every object shares.
#include "battle/CollisionPolygon.h"
#include "battle/GameViews.h"
#include "core/Ref.h"
#include "data/Xml.h"
#include "scene/Node.h"
#include <vector>

class EnemyGrid;

// What objType() answers; also the "type" of a saved object.
enum GameObjKind : int {
    KindPlain = -1,
    KindProjectile = 0,
    KindEnemy = 1,
    KindTower = 2,
    KindGem = 3,
    KindHero = 4,
};

// Also an ITargetEnemy, so the target searches run over the world's enemy list as it is.
class GameObj : public eng::Node, public ITargetEnemy {
public:
    static GameObj* create();
    // A plain object from a definition element (its "Scale" and "Polygon").
    static GameObj* newFromXml(XmlNode elem);
    // Resets the marks, the age and the radius, then reads the element.
    virtual bool initWithXml(XmlNode elem);

    // --- the operations subclasses refine ---------------------------------------------
    // The base just deletes the object.
    virtual void kill();
    // The base takes no damage.
    virtual void setDamage(float amount);
    virtual int objType() const { return KindPlain; }
    // The polygon follows the node's position and rotation.
    virtual void transformPolygon();
    virtual void activate() { active_ = true; }
    virtual void deactivate() { active_ = false; }
    // Within the radius of the position; no object sets a radius, so this answers false.
    virtual bool isCollision(const eng::Vec2& point) const;
    // The common saved fields (type, position, rotation, z, zOrder, elapsedTime, isDead,
    // isNeedDel, isActive); subclasses add their own after calling these.
    virtual bool serialize(XmlNode elem);
    virtual bool deserialize(XmlNode elem);
    // The objects this one aims at (the first its main target, null for none), kept across
    // a save as links to their saved elements; the base aims at nothing.
    virtual std::vector<GameObj*> savedTargets() const { return {}; }
    virtual void restoreTargets(const std::vector<GameObj*>& targets) { (void)targets; }
    // Likewise the object that shot this one.
    virtual GameObj* savedOwner() const { return nullptr; }
    virtual void restoreOwner(GameObj* owner) { (void)owner; }
    // The world calls it with battle time; the base ages the object.
    void update(float dt) override;
    // Also keeps an enemy's place in the world's lookup grid.
    using eng::Node::setPosition;
    void setPosition(const eng::Vec2& p) override;

    // --- marks and age -----------------------------------------------------------------
    // Active and not marked for deletion.
    bool isActive() const { return active_ && !needDel_; }
    bool isDead() const { return dead_; }
    bool isNeedDel() const { return needDel_; }
    // Dead, marked for deletion and hidden; the world drops it at its next clean-up.
    void del();
    float elapsedTime() const { return elapsed_; }
    void resetElapsedTime() { elapsed_ = 0; }
    float getRadius() const { return radius_; }

    // The node's vertex z, kept for the saved form (the engine draws in 2D).
    float getVertexZ() const { return vertexZ_; }
    void setVertexZ(float z) { vertexZ_ = z; }

    // --- collision ---------------------------------------------------------------------
    CollisionPolygon* getPolygon() const { return polygon_.get(); }
    void setPolygon(CollisionPolygon* p);
    // Four points from the bounding box, centred on the origin.
    void createPolygonFromBBox();
    // From "Polygon"/"Points" ("x y, x y, …"), replacing any earlier one; without "Polygon"
    // the object keeps none.
    void createPolygonFromXml(XmlNode elem);
    // Whether a's body touches b's; false when either has no polygon.
    static bool hitCheckBody(GameObj* a, GameObj* b);

    // --- as a target -------------------------------------------------------------------
    eng::Vec2 targetPosition() const override { return getPosition(); }
    bool targetActive() const override { return isActive(); }
    bool targetDead() const override { return isDead(); }
    bool targetNeedDel() const override { return isNeedDel(); }
    void targetRebuildPath(bool all) override { (void)all; }

    GameObj() = default;
    ~GameObj() override;

protected:
    void resetMarks();

    bool active_ = false;
    bool dead_ = false;
    bool needDel_ = false;
    float elapsed_ = 0;
    float radius_ = -1;
    float vertexZ_ = 0;
    eng::RefPtr<CollisionPolygon> polygon_;

private:
    friend class EnemyGrid;
    // Where the world's enemy grid keeps this object (no grid: not a listed enemy).
    EnemyGrid* grid_ = nullptr;
    int gridCell_ = -1;
    size_t gridSlot_ = 0;
    unsigned long gridSerial_ = 0;
};
