/*
 * Moves the projectiles and deals their damage. newFromXml builds one through initWithXml, which
 * fetches the shared record and adds the picture or particle stream; fire() or heroFire() then
 * sets the shot up, and update() carries it on until kill(). An arrow flies to a point fixed at
 * firing, a bomb follows a curve fixed at firing, a missile aims anew in each update, and a flame
 * turns with its tower. A missile with a trail and a flame with a stream stay in place after
 * kill() until their particles are gone.
 */
#include "towers/Bullets.h"
#include "battle/Game.h"
#include "battle/ScreenMath.h"
#include "battle/World.h"
#include "data/ParticleCache.h"
#include "enemies/Enemy.h"
#include "gui/AnimSprites.h"
#include "towers/Tower.h"
#include <algorithm>
#include <cmath>

namespace {

// Null when the definition is refused, so a half-initialised projectile never reaches the caller.
template <class T> T* makeBullet(XmlNode def) {
    T* b = eng::createNode<T>();
    if (b && !b->initWithXml(def)) return nullptr;
    return b;
}

// The sprite belongs to the owner as its child, and the pointer returned is only for access. A
// definition without an Image gives null, so users of the picture must allow for that. An
// animation of a single frame is not played.
AnimationSprite* addPicture(eng::Node* owner, XmlNode def) {
    XmlNode img = xml_child(def, "Image");
    if (!img) return nullptr;
    AnimationSprite* s = AnimationSprite::newSprFromXml(img);
    if (!s) return nullptr;
    owner->addChild(s);
    if (s->getAnimation() && s->getAnimation()->frameCount() > 1) s->play();
    return s;
}

// Positive when the turn from o through a to b is counter-clockwise, zero when the three are in
// line: (0,0), (1,0), (0,1) gives 1. The products are taken in double to lose less to rounding.
double cross(eng::Vec2 o, eng::Vec2 a, eng::Vec2 b) {
    return double(a.x - o.x) * double(b.y - o.y) - double(a.y - o.y) * double(b.x - o.x);
}

// The convex hull, counter-clockwise.
std::vector<eng::Vec2> hull(std::vector<eng::Vec2> p) {
    // The two passes below need the points ordered by x, then y. Sorting also brings equal points
    // together, which std::unique relies on.
    std::sort(p.begin(), p.end(),
              [](eng::Vec2 a, eng::Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    p.erase(std::unique(p.begin(), p.end()), p.end());
    if (p.size() < 3) return p;
    std::vector<eng::Vec2> h(2 * p.size());
    size_t k = 0;
    // The lower edge, left to right: the last point is dropped while it makes no left turn. The
    // "<= 0" also drops points lying in line with their neighbours.
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    // The upper edge, right to left. The bound t keeps this pass from removing points of the
    // finished lower edge.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0)
            --k;
        h[k++] = p[i - 1];
    }
    // The second pass ends on the starting point again, so the last entry is dropped. A square's
    // corners with a point at its centre leave k at 5 and a hull of 4.
    h.resize(k - 1);
    return h;
}

// The first enemy, along the way from `from` to `to`, that the mover's body touches on that
// way and that the shot can hurt: the body swept along the segment, not only where it ends,
// so a long step passes through nobody.
Enemy* firstTouched(BaseBullet* mover, eng::Vec2 from, eng::Vec2 to, int towerType) {
    CollisionPolygon* body = mover->getPolygon();
    World* world = Game::getInstance().battleWorld();
    if (!body || !world) return nullptr;
    std::vector<eng::Vec2> pts;
    // The mover's own polygon is borrowed to place the body at both ends of the step; the points
    // are copied out before it is moved again.
    for (eng::Vec2 at : {from, to}) {
        body->setPos(at);
        body->setAngle(mover->getRotation());
        const auto& placed = body->transformPoints();
        pts.insert(pts.end(), placed.begin(), placed.end());
    }
    // The hull around both placements covers the ground between them as well.
    std::vector<eng::Vec2> h = hull(pts);
    eng::RefPtr<CollisionPolygon> swept =
        eng::RefPtr<CollisionPolygon>::adopt(new CollisionPolygon(int(std::max<size_t>(h.size(), 1))));
    for (eng::Vec2 p : h)
        swept->addPoint(p);
    // The points are already in field coordinates, so the swept polygon itself must add no offset.
    swept->setPos({0, 0});
    eng::Vec2 dir = to - from;
    Enemy* best = nullptr;
    float bestAlong = 0;
    for (GameObj* o : world->enemies()) {
        auto* e = dynamic_cast<Enemy*>(o);
        if (!e || e->isDead() || !e->isActive() || e->isResistant(towerType) || !e->getPolygon()) continue;
        e->transformPolygon();
        if (!swept->isPointInside(e->getPolygon())) continue;
        // Ranks the enemies by how far along the flight they stand. The product is not divided by
        // the length, as only the order matters: with a step of (10, 0), enemies 3 and 7 ahead
        // score 30 and 70, and the first is chosen. On a tie the one listed earlier stays.
        float along = (e->getPosition() - from).dot(dir);
        if (!best || along < bestAlong) {
            best = e;
            bestAlong = along;
        }
    }
    // Puts the borrowed polygon back to the mover's own position and angle.
    mover->transformPolygon();
    return best;
}

} // namespace

// --- Arrow -----------------------------------------------------------------------------

Arrow* Arrow::newFromXml(XmlNode def) {
    return makeBullet<Arrow>(def);
}
// Initialisation is inherited from Arrow, so a blade's record is requested under the arrow kind;
// the two share one format.
BulletBlade* BulletBlade::newFromXml(XmlNode def) {
    return makeBullet<BulletBlade>(def);
}

bool Arrow::initWithXml(XmlNode def) {
    if (!BaseBullet::initWithXml(def)) return false;
    info_ = static_cast<const BulletArrayInfo*>(BulletInfoMng::getInstance().info(def, BulletKindArrow));
    damage_ = info_ ? info_->damage : 0;
    picture_ = addPicture(this, def);
    // firstTouched needs a body and finds nobody without one, so the bounding box serves when the
    // definition gave no polygon.
    if (!polygon_) createPolygonFromBBox();
    return info_ != nullptr;
}

void Arrow::aimAt(Enemy* enemy) {
    if (!enemy) return;
    // Fixed here for the whole flight: an enemy that walks on is not followed. The rotation is
    // taken from the present position, so the arrow must be placed before it is fired.
    finish_ = enemy->vantagePoint();
    setRotation(clampAngle(getAngleBetweenPoints(finish_, getPosition())));
}

void Arrow::fire(Tower* tower, Enemy* enemy) {
    BaseBullet::fire(tower, enemy);
    aimAt(enemy);
}

void Arrow::heroFire(GameObj* hero, Enemy* enemy, float heroDamage) {
    BaseBullet::heroFire(hero, enemy, heroDamage);
    aimAt(enemy);
}

void Arrow::update(float dt) {
    GameObj::update(dt);
    if (isDead()) return;
    eng::Vec2 from = getPosition();
    float step = dt * (info_ ? info_->speed : 0);
    float left = from.distance(finish_);
    // The test for zero keeps the division below from dividing by nothing. With speed 300 and dt
    // 0.1 the step is 30: at 50 from the finish the arrow covers 0.6 of the way, and at 20 it
    // arrives. A step exactly equal to the distance lands on the finish and counts as arrived in
    // the next update.
    bool arrived = step > left || left == 0;
    eng::Vec2 to = arrived ? finish_ : from + (finish_ - from) * (step / left);
    // Such a shot passes over everyone on its way and, at the finish, hurts the chosen target
    // wherever that target now stands.
    if (!info_ || info_->deception) {
        setPosition(to);
        if (!arrived) return;
        Enemy* t = target_.get();
        setDamage(t, damage_);
        setTargetDoT(t);
        kill();
        explosion(getPosition());
        return;
    }
    // The sweep must come before the move, as it resets the polygon to the position the arrow
    // still has; the polygon is placed again after the move.
    Enemy* hit = firstTouched(this, from, to, towerType_);
    setPosition(to);
    transformPolygon();
    if (hit) {
        // Struck in passing: the damage without the projectile kill event.
        hit->setDamage(damage_);
        setTargetDoT(hit);
        arrived = true;
    }
    // An arrow that reaches its finish without touching anyone still explodes, but hurts nobody.
    if (!arrived) return;
    kill();
    explosion(getPosition());
}

bool Arrow::serialize(XmlNode elem) {
    if (!elem) return false;
    // Saved because it was fixed at firing and cannot be worked out later from a target that has
    // moved.
    xml_set_txt_point(xml_add_child(elem, "finish"), finish_);
    return BaseBullet::serialize(elem);
}

bool Arrow::deserialize(XmlNode elem) {
    if (!elem) return false;
    finish_ = xml_txt_point(xml_child(elem, "finish"), finish_);
    return BaseBullet::deserialize(elem);
}

// --- Bomb ------------------------------------------------------------------------------

Bomb* Bomb::newFromXml(XmlNode def) {
    return makeBullet<Bomb>(def);
}

bool Bomb::initWithXml(XmlNode def) {
    if (!BaseBullet::initWithXml(def)) return false;
    info_ = static_cast<const BulletBombInfo*>(BulletInfoMng::getInstance().info(def, BulletKindBomb));
    damage_ = info_ ? info_->damage : 0;
    picture_ = addPicture(this, def);
    return info_ != nullptr;
}

void Bomb::fire(Tower* tower, Enemy* enemy) {
    BaseBullet::fire(tower, enemy);
    start_ = getPosition();
    // The landing point is settled here and never corrected. With no enemy the flight is zero and
    // the bomb stays where it is until it bursts.
    flight_ = enemy ? enemy->getPosition() - start_ : eng::Vec2();
    state_ = 0;
}

eng::Vec2 Bomb::pointAt(float t) const {
    // A cubic Bezier curve whose inner control points sit at 1/6 and 5/6 of the flight, raised by
    // h. The curve itself reaches only three quarters of that: a level flight of 100 gives h = 30
    // and a peak of 22.5 at t = 0.5.
    float h = std::fabs(0.3f * flight_.length());
    eng::Vec2 p0 = start_, p3 = start_ + flight_;
    eng::Vec2 p1 = start_ + flight_ / 6 + eng::Vec2(0, h);
    eng::Vec2 p2 = start_ + flight_ * (5.f / 6) + eng::Vec2(0, h);
    float u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

float Bomb::burstDamage(float damage, float minDamagePercent, float range, float distance) {
    // The minimum share is kept and the rest fades evenly with distance. Damage 200 with 25
    // percent and range 40 gives 200 at the centre, 125 at 20 and 50 at 40. Beyond the range the
    // result would drop below the minimum, so callers pass only distances within it. A range of 0
    // gives the full damage.
    float m = damage / 100 * minDamagePercent;
    float share = range > 0 ? 100 - distance * 100 / range : 100;
    return m + (damage - m) / 100 * share;
}

void Bomb::burst() {
    World* world = Game::getInstance().battleWorld();
    if (!world || !info_) return;
    eng::Vec2 at = getPosition();
    std::vector<std::pair<Enemy*, float>> hit;
    for (GameObj* o : world->objectsInRadius(at, info_->range, KindEnemy)) {
        auto* e = dynamic_cast<Enemy*>(o);
        if (canHit(e)) hit.emplace_back(e, at.distance(e->getPosition()));
    }
    // Stable, so enemies at equal distance keep the order in which the world gave them.
    std::stable_sort(hit.begin(), hit.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    for (auto& h : hit) {
        // Holds the enemy through both calls, as the damage may kill it before the effects are
        // applied.
        eng::RefPtr<Enemy> keep(h.first);
        setDamage(h.first, burstDamage(damage_, info_->minDamage, info_->range, h.second));
        setTargetDoT(h.first);
    }
}

void Bomb::update(float dt) {
    GameObj::update(dt);
    if (isDead() || isNeedDel()) return;
    // Set by deserialize for a save without a flight; cleared first so that the burst happens
    // once.
    if (burstHere_) {
        burstHere_ = false;
        burst();
        state_ = 1;
        return;
    }
    // The update after the burst: the damage was dealt in the previous one, and now the picture is
    // shown and the bomb removed.
    if (state_ == 1) {
        explosion(getPosition());
        kill();
        return;
    }
    float len = flight_.length();
    float speed = info_ ? info_->speed : 0;
    // Progress comes from the elapsed time, not from added steps, so frame length does not bend
    // the path. A flight of 200 at speed 100 is half done at elapsed 1. A flight of zero length
    // skips the division and counts down as if it were 1 long.
    float t = len > 0 ? elapsed_ * speed / len : elapsed_ * speed;
    t = std::min(1.f, std::max(0.f, t));
    eng::Vec2 before = getPosition();
    eng::Vec2 now = pointAt(t);
    setPosition(now);
    // Two equal points give no direction, so the old rotation is kept.
    if (info_ && info_->orientate && now != before)
        setRotation(clampAngle(getAngleBetweenPoints(now, before)));
    // t was capped at 1, so the bomb stands exactly at the end of its flight when burst() reads
    // its position.
    if (t >= 1) {
        burst();
        state_ = 1;
    }
}

bool Bomb::serialize(XmlNode elem) {
    if (!elem) return false;
    xml_set_txt_point(xml_add_child(elem, "start"), start_);
    xml_set_txt_point(xml_add_child(elem, "flight"), flight_);
    xml_set_txt_int(xml_add_child(elem, "state"), state_);
    return BaseBullet::serialize(elem);
}

bool Bomb::deserialize(XmlNode elem) {
    if (!elem) return false;
    start_ = xml_txt_point(xml_child(elem, "start"), start_);
    // Any value other than 1 counts as flying.
    state_ = xml_txt_int(xml_child(elem, "state"), 0) == 1 ? 1 : 0;
    XmlNode flight = xml_child(elem, "flight");
    // The common fields must be read before the branch below, which takes the restored position as
    // the place to burst. A bomb saved in state 1 needs no flight, since its next update only
    // explodes and removes it.
    bool ok = BaseBullet::deserialize(elem);
    if (flight) {
        flight_ = xml_txt_point(flight, eng::Vec2());
    } else if (state_ == 0) {
        // Older saves lack the flight: it bursts where it is rather than fly back to the muzzle.
        flight_ = eng::Vec2();
        start_ = getPosition();
        burstHere_ = true;
    }
    return ok;
}

// --- Missile ---------------------------------------------------------------------------

Missile* Missile::newFromXml(XmlNode def) {
    return makeBullet<Missile>(def);
}

Missile::~Missile() = default;

bool Missile::initWithXml(XmlNode def) {
    if (!BaseBullet::initWithXml(def)) return false;
    info_ = static_cast<const BulletMissileInfo*>(BulletInfoMng::getInstance().info(def, BulletKindMissile));
    damage_ = info_ ? info_->damage : 0;
    picture_ = addPicture(this, def);
    if (XmlNode p = xml_child(def, "Particle")) {
        trail_ = parseParticleSystemWhithXML(p);
        if (trail_) {
            trail_->setPosition(xml_attr_point(p, "offset", eng::Vec2()));
            // Particles already emitted stay behind in place instead of moving with the missile,
            // which is what makes a trail.
            trail_->setPositionType(eng::ParticleSystemQuad::PositionType::Free);
            addChild(trail_, -1);
        }
    }
    if (!polygon_) createPolygonFromBBox();
    return info_ != nullptr;
}

void Missile::fire(Tower* tower, Enemy* enemy) {
    BaseBullet::fire(tower, enemy);
    if (tower) setRotation(clampAngle(tower->getRotTurret()));
}

void Missile::kill() {
    if (isDead()) return;
    explosion(getPosition());
    dead_ = true;
    if (trail_) trail_->stopSystem();
    if (picture_) {
        picture_->removeFromParent();
        picture_ = nullptr;
    }
    // Let go at once, since the missile may stay for a while until its trail fades and would hold
    // the enemy all that time.
    target_ = nullptr;
    // With a trail, update() deletes the missile when the particle count reaches zero.
    if (!trail_) del();
}

Enemy* Missile::nearestTarget() const {
    float range = info_ ? info_->range : 0;
    for (ITargetEnemy* t : Game::getInstance().searchNumTarget(getPosition(), range, -1, SearchNearest)) {
        auto* e = dynamic_cast<Enemy*>(t);
        if (canHit(e)) return e;
    }
    return nullptr;
}

void Missile::update(float dt) {
    GameObj::update(dt);
    // A missile out of time explodes where it is and hurts nobody. kill() marks it dead, so the
    // block below ends this same update.
    if (!isDead() && info_ && elapsed_ >= info_->lifetime) kill();
    if (isDead()) {
        if (!isNeedDel() && (!trail_ || trail_->getParticleCount() == 0)) del();
        return;
    }
    if (!target_ || target_->isDead()) {
        // A new target is sought only if the definition allows it and the shooter is still there;
        // otherwise the loss of the target ends the missile.
        if (!info_ || !info_->searchNewTarget || !owner_) {
            kill();
            return;
        }
        // The nearest first, passing over those the shot cannot hurt.
        target_ = nearestTarget();
        if (!target_) {
            kill();
            return;
        }
    }
    eng::Vec2 aim = target_->vantagePoint();
    eng::Vec2 at = getPosition();
    if (aim != at) setRotation(clampAngle(getAngleBetweenPoints(aim, at)));
    float step = dt * (info_ ? info_->speed : 0);
    // Stops at the aim point rather than overshoot it. With speed 50 and dt 0.1 the step is 5:
    // from 3 away it hits, from 8 away it flies on and is 3 away.
    if (at.distance(aim) < step) {
        setPosition(aim);
        // A reference of its own, because kill() clears target_.
        eng::RefPtr<Enemy> t = target_;
        setDamage(t.get(), damage_);
        setTargetDoT(t.get());
        kill();
        return;
    }
    setPosition(at + forAngle(getRotation()) * step);
}

bool Missile::serialize(XmlNode elem) {
    return BaseBullet::serialize(elem);
}

// --- BulletFire ------------------------------------------------------------------------

BulletFire* BulletFire::newFromXml(XmlNode def) {
    return makeBullet<BulletFire>(def);
}

bool BulletFire::initWithXml(XmlNode def) {
    if (!BaseBullet::initWithXml(def)) return false;
    const BulletInfo* info = BulletInfoMng::getInstance().info(def, BulletKindFire);
    damage_ = info ? info->damage : 0;
    stream_ = parseParticleSystemWhithXML(xml_child(def, "Particle"));
    if (stream_) {
        stream_->setPositionType(eng::ParticleSystemQuad::PositionType::Free);
        addChild(stream_);
    }
    return true;
}

float BulletFire::emissionAngle() const {
    return stream_ ? stream_->getAngle() : 0;
}

void BulletFire::fire(Tower* tower, Enemy* enemy) {
    BaseBullet::fire(tower, enemy);
    // Set after the base call so that this value is the one that stands.
    activeDot_ = DotToEveryHit;
    // The turret's angle and the emission angle run in opposite senses, hence the minus: a turret
    // at 30 emits at -30.
    if (stream_ && tower) stream_->setAngle(-tower->getRotTurret());
    transformPolygon();
}

void BulletFire::follow() {
    auto* tower = dynamic_cast<Tower*>(owner_.get());
    if (tower && stream_) stream_->setAngle(clampAngle(-tower->getRotTurret()));
    transformPolygon();
}

// The burning area follows the stream's angle, not the node's rotation. The second minus undoes
// the first, so a turret at 30 turns the polygon to 30.
void BulletFire::transformPolygon() {
    if (!polygon_) return;
    polygon_->setPos(getPosition());
    polygon_->setAngle(-emissionAngle());
}

void BulletFire::update(float dt) {
    GameObj::update(dt);
    if (isDead()) {
        if (!isNeedDel() && (!stream_ || stream_->getParticleCount() == 0)) del();
        return;
    }
    // Done before the hit check, so the enemies are tested against where the flame points in this
    // update.
    follow();
    World* world = Game::getInstance().battleWorld();
    if (!world) return;
    // The damage is per second of burning, so a long frame burns no more than short ones.
    float amount = damage_ * dt;
    // Each enemy touched gets the full amount, not a share of it: damage 40 over a frame of 0.05
    // costs each of them 2.
    for (GameObj* o : world->allHitCheckBody(this, nullptr)) {
        auto* e = dynamic_cast<Enemy*>(o);
        if (!canHit(e)) continue;
        eng::RefPtr<Enemy> keep(e);
        setDamage(e, amount);
        setTargetDoT(e);
    }
}

// No explosion here, unlike the missile. A dead flame burns nobody while its last particles fade,
// and update() then deletes it.
void BulletFire::kill() {
    if (isDead()) return;
    dead_ = true;
    if (stream_) stream_->stopSystem();
    if (!stream_) del();
}

bool BulletFire::serialize(XmlNode elem) {
    (void)elem;
    return false;
}
