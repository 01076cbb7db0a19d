/*
 * Moves the player's hero, fires at enemies and runs the bomb path. update drives it: it ages the
 * cool-down, calls heroMove to walk towards nextPos_, then attackStep, which fires only at rest.
 * The steering calls just set nextPos_, marks_ and moveToPath_; heroMove acts on them, starting
 * the ability at the first mark and dropping a bomb at each mark if one is free. finishPath then
 * starts the cool-down and announces it by event, and EventHeroAbilityReady makes the ability
 * usable again.
 */
#include "hero/Hero.h"
#include "actions/Actions.h"
#include "base/CALog.h"
#include "base/Directions.h"
#include "base/EventMng.h"
#include "battle/Game.h"
#include "battle/World.h"
#include "data/AtlasMng.h"
#include "hero/AbilityBomb.h"
#include "render/Sprite.h"
#include "sound/SoundData.h"
#include <cmath>

namespace {
const char* const kRingFrame = "bomber/shadow/select.png";
const char* const kMarkFrame = "effects/gui_pointer_denied/r_03.png";
} // namespace

Hero* Hero::newFromXml(XmlNode def) {
    auto* h = new Hero();
    if (!h->init() || !h->initWithXml(def)) {
        delete h;
        return nullptr;
    }
    return eng::autoreleased(h);
}

bool Hero::initWithXml(XmlNode def) {
    // The hero's frames live in their own sheet, loaded with the first hero.
    AtlasMng::getInstance().addSpriteFramesWithFile("Images/bomber.plist");
    AtlasMng::getInstance().addSpriteFramesWithFile("Images/fx.plist");
    if (!SoldierEnemy::initWithXml(def)) return false;
    XmlNode attack = xml_child(def, "Attack");
    attackRate_ = xml_txt_float(xml_child(attack, "rate"), 0);
    damage_ = xml_txt_float(xml_child(attack, "damage"), 0);
    attackRange_ = xml_txt_float(xml_child(attack, "range"), 0);
    fireSfx_ = SfxRndPlay::create(xml_child(xml_child(attack, "Sfx"), "Fire"));
    createAbility(xml_child(def, "Ability"));
    // Starts the hero at rest: with nextPos_ equal to the position, isFinish holds and it does not
    // set off for (0, 0).
    nextPos_ = getPosition();
    // A second init takes the old ring off first, or it would stay as a child that ring_ no longer
    // points to.
    if (ring_) ring_->removeFromParent();
    ring_ = eng::Sprite::createWithSpriteFrameName(kRingFrame);
    if (ring_) {
        ring_->setVisible(false);
        addChild(ring_, -1);
    }
    return true;
}

void Hero::createAbility(XmlNode ability) {
    bombs_.clear();
    int n = xml_attr_int(ability, "bombs", 0);
    cooldown_ = xml_attr_float(ability, "cooldown", 0);
    disBetweenBombs_ = xml_txt_float(xml_child(ability, "DisBetweenBombs"), 0);
    // At most 64 bombs, whatever the attribute says. A failed create leaves one fewer, which also
    // lowers the limit on marks.
    for (int i = 0; i < n && i < 64; ++i)
        if (AbilityBomb* b = AbilityBomb::create(ability)) {
            b->setHeight(getShadowHeight());
            bombs_.emplace_back(b);
        }
}

void Hero::setPosition(const eng::Vec2& p) {
    // Asked before the move, because afterwards the position no longer matches the old nextPos_. A
    // resting hero moved from outside stays at rest; a walking one keeps its goal, which heroMove
    // relies on at every step.
    bool rest = isFinish();
    SoldierEnemy::setPosition(p);
    if (rest) nextPos_ = p;
}

void Hero::onEnter() {
    SoldierEnemy::onEnter();
    AddEventListener(EventHeroSelectionChanged, this);
    AddEventListener(EventHeroAbilityReady, this);
    setState(EnemyRun);
    // A restored hero still cooling down tells the menu how long is left.
    if (announceCooldown_ && cooldownLeft_ > 0) {
        // Cleared first, so entering the scene again does not announce the same cool-down twice.
        announceCooldown_ = false;
        float left = cooldownLeft_;
        Event e = CreateEvent(EventHeroAbilityUsed, this, &left);
        SendEvent(&e);
    }
}

void Hero::onExit() {
    RemoveAllEventListener(this);
    SoldierEnemy::onExit();
}

bool Hero::processEvent(Event* e) {
    if (!e) return false;
    // The hero's own selection events are skipped, and so is one without the bool it must carry.
    if (e->id == EventHeroSelectionChanged && e->sender != this && e->data)
        setSelected(*static_cast<bool*>(e->data));
    else if (e->id == EventHeroAbilityReady) {
        // cooldownLeft_ running out in update does not set this; during play the ability comes
        // back with this event.
        canUseAbility_ = true;
        cooldownLeft_ = 0;
    }
    return false;
}

void Hero::setSelected(bool on) {
    selected_ = on;
    if (ObjectState* s = shadow()) s->setVisible(!on);
    if (ring_) ring_->setVisible(on);
}

// --- walking ----------------------------------------------------------------------------

void Hero::update(float dt) {
    // The hero has no road: nothing here asks for a traveler, so it never reaches a goal.
    Enemy::update(dt);
    if (cooldownLeft_ > 0) cooldownLeft_ = std::max(0.f, cooldownLeft_ - dt);
    float v = speed();
    // moveToPath_ counts as well as distance: a step may end exactly on a mark, which is then
    // handled on the next update with the hero already at nextPos_.
    if (!isDead() && !isNeedDel() && v > 0 && (moveToPath_ || !isFinish())) {
        heroMove(v * dt);
        float base = info_->getSpeed();
        if (ObjectState* st = shownState())
            if (base > 0 && st->getSpr(dir_)) st->setFrame(dir_, v / base * dt);
    }
    attackStep(dt);
}

// Spends the distance d over as many legs as it covers. On the bomb path with the next mark 20
// away and d = 30, the hero lands on it, drops a bomb, turns to the following mark and walks 10
// more. With d = 20 it stops there, and the mark waits for the next call.
void Hero::heroMove(float d) {
    for (;;) {
        eng::Vec2 at = getPosition();
        float e = at.distance(nextPos_);
        if (e > 0) {
            if (d <= e) {
                setPosition(at + (nextPos_ - at) * (d / e));
                return;
            }
            setPosition(nextPos_);
            d -= e;
        }
        if (!moveToPath_) return;
        // On a mark of the bomb path (the first may be where the hero already stands).
        if (!usingAbility_ && !useAbility()) {
            // The ability was not ready: the whole path is dropped and the hero stays at the first
            // mark.
            removeAllBombTargets();
            moveToPath_ = false;
            return;
        }
        if (!marks_.empty()) {
            spawnBomb();
            marks_.front()->removeFromParent();
            marks_.erase(marks_.begin());
        }
        if (marks_.empty()) {
            finishPath();
            return;
        }
        nextPos_ = marks_.front()->getPosition();
        setDirInPoint8(nextPos_ - getPosition());
    }
}

void Hero::finishPath() {
    usingAbility_ = false;
    moveToPath_ = false;
    // The cool-down runs from the last mark, not from the first bomb.
    cooldownLeft_ = cooldown_;
    float t = cooldown_;
    Event e = CreateEvent(EventHeroAbilityUsed, this, &t);
    SendEvent(&e);
}

void Hero::moveToPosition(const eng::Vec2& p) {
    if (usingAbility_ || moveToPath_) return;
    target_.reset();
    nextPos_ = p;
    setDirInPoint8(p - getPosition());
}

// Rounds the angle to the nearest 45 degrees, with y flipped: (10, 0) gives 0, (0, -10) gives 2,
// and (0, 10) gives -90 degrees, so -2, wrapped to 6. A zero vector keeps the current direction.
void Hero::setDirInPoint8(const eng::Vec2& v) {
    if (v.x == 0 && v.y == 0) return;
    double deg = std::atan2(double(-v.y), double(v.x)) * 180.0 / M_PI;
    int a = int(std::lround(deg / 45.0));
    if (a < 0) a += 8;
    if (a >= 8) a -= 8;
    if (a != dir_) {
        applyDir(a);
        dir_ = a;
    }
}

// --- the bomb path ------------------------------------------------------------------------

eng::Vec2 Hero::lastBombTargetPos(const eng::Vec2& p) const {
    return marks_.empty() ? p : marks_.back()->getPosition();
}

void Hero::addBombTarget(const eng::Vec2& p) {
    // One mark per bomb: with three bombs a fourth mark is ignored.
    if (marks_.size() >= bombs_.size()) return;
    World* w = Game::getInstance().battleWorld();
    eng::Sprite* m = eng::Sprite::createWithSpriteFrameName(kMarkFrame);
    if (!w || !m) return;
    m->setPosition(p);
    w->addChild(m, kMarkZ);
    marks_.emplace_back(m);
}

// Undoes the last mark when p lies in the circle that has the last two marks as its diameter. With
// marks at (0, 0) and (40, 0) the centre is (20, 0) and the radius 20, so (30, 0) removes the mark
// and (45, 0) does not.
void Hero::tryRemoveLastBombTarget(const eng::Vec2& p) {
    size_t n = marks_.size();
    if (n < 2) return;
    eng::Vec2 last = marks_[n - 1]->getPosition(), prev = marks_[n - 2]->getPosition();
    eng::Vec2 mid = (last + prev) * 0.5f;
    if (p.distance(mid) > last.distance(mid)) return;
    if (n == 2) {
        removeAllBombTargets();
        return;
    }
    marks_.back()->removeFromParent();
    marks_.pop_back();
}

void Hero::removeAllBombTargets() {
    for (auto& m : marks_)
        m->removeFromParent();
    marks_.clear();
}

// Only aims at the first mark. The caller must also set moveToPath_, or heroMove stops there
// without starting the ability.
void Hero::goToUseAbility() {
    if (marks_.empty()) return;
    target_.reset();
    nextPos_ = marks_.front()->getPosition();
    setDirInPoint8(nextPos_ - getPosition());
}

bool Hero::useAbility() {
    if (!canUseAbility_) {
        CALog("Hero::useAbility: not ready");
        return false;
    }
    canUseAbility_ = false;
    stopAllActions();
    stopPictures();
    // An attack cut short never reaches its end: back to running here.
    setState(EnemyRun);
    usingAbility_ = true;
    return true;
}

void Hero::stopPictures() {
    for (int s = 0; s < EnemyStateCount; ++s)
        if (ObjectState* st = stateObject(s))
            for (int d = 0; d < ObjectState::kDirections; ++d)
                if (AnimationSprite* spr = st->getSpr(d)) spr->stop();
}

AbilityBomb* Hero::getBomb() const {
    for (const auto& b : bombs_)
        if (!b->isInPlay()) return b.get();
    return nullptr;
}

void Hero::spawnBomb() {
    AbilityBomb* b = getBomb();
    if (!b) return;
    b->playWithPos(getPosition());
}

// --- attack -------------------------------------------------------------------------------

Enemy* Hero::findTarget() const {
    World* w = Game::getInstance().battleWorld();
    if (!w) return nullptr;
    Enemy* best = nullptr;
    for (GameObj* o : w->enemies()) {
        auto* e = dynamic_cast<Enemy*>(o);
        if (!e || e->isDead() || !e->isActive()) continue;
        if (e->getPosition().distance(getPosition()) >= attackRange_) continue;
        // Strictly less, so of equally weak enemies the first in the list wins.
        if (!best || e->health() < best->health()) best = e;
    }
    return best;
}

void Hero::attackStep(float dt) {
    // Counts while walking too, so a hero that walked for longer than attackRate_ can fire as soon
    // as it stops.
    attackTimer_ += dt;
    if (!isFinish() || usingAbility_) return;
    if (target_) {
        if (target_->isDead() || !target_->isActive()) {
            target_.reset();
        } else {
            setDirInPoint(target_->getPosition() - getHeightPosion());
            if (target_->getPosition().distance(getPosition()) >= attackRange_) target_.reset();
        }
    }
    if (attackTimer_ <= attackRate_ || state() == EnemyAttack) return;
    if (!target_) target_ = findTarget();
    if (!target_) return;
    eng::RefPtr<Enemy> t = target_;
    setDirInPoint(t->getPosition() - getHeightPosion());
    setState(EnemyAttack);
    attackTimer_ = 0;
    fire(t.get());
    target_.reset();
    eng::RefPtr<Hero> self(this);
    playOnce([self] { self->afterAttack(); });
}

void Hero::afterAttack() {
    setState(EnemyRun);
}

eng::Vec2 Hero::getBulletStartPos() const {
    eng::Vec2 d = Directions::typeToDir(dir_);
    double a = std::atan2(double(d.y), double(d.x));
    return getPosition() + eng::Vec2(float(kMuzzle * std::cos(a)), float(-kMuzzle * std::sin(a))) +
           eng::Vec2(0, getShadowHeight());
}

void Hero::fire(Enemy* enemy) {
    if (!enemy) return;
    if (fireSfx_) fireSfx_->play();
    // With damage 10, health modifier 2 and difficulty 1.5, setDamage gets 30.
    float dmg = damage_ * enemy->getHealthModifier() * Game::getInstance().difficultyVal();
    enemy->setDamage(dmg);
}

// --- saved state --------------------------------------------------------------------------

bool Hero::serialize(XmlNode elem) {
    if (!SoldierEnemy::serialize(elem)) return false;
    xml_set_txt_point(xml_add_child(elem, "nextPos"), nextPos_);
    // Kept so a restored hero does not get its bombs back early.
    xml_set_txt_float(xml_add_child(elem, "cooldown"), cooldownLeft_);
    return true;
}

bool Hero::deserialize(XmlNode elem) {
    if (!SoldierEnemy::deserialize(elem)) return false;
    nextPos_ = xml_txt_point(xml_child(elem, "nextPos"), getPosition());
    cooldownLeft_ = std::max(0.f, xml_txt_float(xml_child(elem, "cooldown"), 0));
    // A save made during the bomb run has no cool-down yet, so the ability is ready again. The
    // marks are not saved, which is why the path flags are cleared below.
    canUseAbility_ = cooldownLeft_ <= 0;
    announceCooldown_ = cooldownLeft_ > 0;
    usingAbility_ = moveToPath_ = false;
    return true;
}
