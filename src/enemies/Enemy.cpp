/*
 * Carries an enemy from its definition through walking, damage and effects to death or the goal,
 * and saves and restores it. Damage enters through setDamage, and the blow that empties the health
 * leads to kill, which announces the death, pays the player and changes state. setState and setDir
 * call applyState and applyDir, which do nothing in Enemy and which GraphEnemy overrides to swap
 * and turn animations. Effects are stepped by update and act on movement through speed.
 * initWithXml must succeed first, because later methods use info_ unchecked.
 */
#include "enemies/Enemy.h"
#include "base/CALog.h"
#include "base/Event.h"
#include "base/EventMng.h"
#include "battle/Field.h"
#include "battle/Game.h"
#include "enemies/EnemyDef.h"
#include "enemies/EnemyFactory.h"
#include "enemies/HealthBar.h"
#include "enemies/Gear.h"
#include "gui/AnimSprites.h"
#include "gui/TCActions.h"
#include "paths/Travelers.h"
#include "sound/RunSoundMng.h"
#include "sound/SoundData.h"
#include "progress/Statistics.h"
#include <algorithm>
#include <cmath>

// The names double as the element names looked up under "States" in a definition, so they must
// match the documents and keep the order of the enum. Out of range gives null.
const char* enemyStateName(int state) {
    static const char* const kNames[EnemyStateCount] = {"Idle", "Run", "Die",   "Resurrect",
                                                        "Fall", "Lie", "Attack"};
    return state >= 0 && state < EnemyStateCount ? kNames[state] : nullptr;
}

// --- Enemy --------------------------------------------------------------------------------

Enemy::~Enemy() {
    // The sound manager is keyed by this pointer, which must not stay registered after the object
    // is gone.
    RunSoundMng::getInstance().stop(this);
}

bool Enemy::initWithXml(XmlNode def) {
    GameObj::initWithXml(def);
    def_ = def;
    Text* n = xml_name(def);
    name_ = n ? n->str() : std::string();
    kind_ = EnemyFactory::kindOf(def);
    // Fails before info_ is filled, so an enemy whose init returned false must not be used.
    if (kind_ < 0) {
        CALog("Enemy: '%s' has no known type", name_.c_str());
        return false;
    }
    info_ = eng::RefPtr<EnemyInfo>::adopt(EnemyInfoMng::getInstance().info(def));
    takenDamage_ = 0;
    dir_ = 0;
    state_ = EnemyIdle;
    reachedGoal_ = false;
    // Lets the same object be initialised again without leaving two bars attached.
    if (healthBar_) healthBar_->removeFromParent();
    healthBar_ = HealthBar::create(def);
    if (healthBar_) {
        addChild(healthBar_, kHealthBarZ);
        healthBar_->setMaxVal(calcHealth());
        healthBar_->setVal(health());
        healthBar_->setVisible(false);
    }
    dieSfx_ = enemyDieSound(def);
    runSfx_ = enemyRunSound(def);
    return true;
}

// The difficulty is applied on each call and not stored: 100 health at a difficulty of 1.5 gives
// 150.
float Enemy::calcHealth() const {
    return info_->getHealth() * Game::getInstance().difficultyVal();
}

// Only the damage taken is stored. A new maximum or difficulty therefore shifts the remaining
// health while the damage stays, and the result does not go below 0.
float Enemy::health() const {
    float h = calcHealth() - takenDamage_;
    return h > 0 ? h : 0.f;
}

void Enemy::setMaxHealth(float h) {
    info_->setHealth(h);
    if (!healthBar_) return;
    healthBar_->setMaxVal(calcHealth());
    // The bar shows the health the enemy has, which the difficulty scales like its maximum.
    bool shown = healthBar_->isVisible();
    healthBar_->setVal(health());
    // Puts the visibility back, so that a change of maximum does not by itself show or hide the
    // bar.
    healthBar_->setVisible(shown);
}

// Percentages of all running effects add up and are limited to 0 … 100. Slows of 30 and 50 leave a
// fifth of the base speed; a sum of 100 or more stops the enemy.
float Enemy::speed() const {
    float s = 0;
    for (const auto& d : dots_)
        if (!d->isDone()) s += d->getSlowSpeed();
    s = std::min(100.f, std::max(0.f, s));
    return info_->getSpeed() * (1 - s / 100);
}

void Enemy::update(float dt) {
    GameObj::update(dt);
    // By index: an effect may add to the list (a kill that attaches nothing still walks it).
    for (size_t i = 0; i < dots_.size(); ++i) {
        // Holds a reference of its own, so the effect survives its update even if the list changes
        // meanwhile.
        eng::RefPtr<DamageOverTime> d = dots_[i];
        if (!d->isDone()) d->update(dt);
    }
    // Removal waits for this second pass so that indices do not shift while effects run. kill
    // comes before erase because an effect that simply ran out still has its tint or picture on
    // the enemy; for one already killed it does nothing.
    for (size_t i = 0; i < dots_.size();) {
        if (dots_[i]->isDone()) {
            dots_[i]->kill();
            dots_.erase(dots_.begin() + long(i));
        } else {
            ++i;
        }
    }
    if (healthBar_) healthBar_->update(dt);
}

void Enemy::onEnter() {
    GameObj::onEnter();
    // A living, active enemy that re-enters the scene while running gets back the sound onExit
    // stopped.
    if (!isDead() && isActive() && state_ == EnemyRun) startRunSound();
}

void Enemy::onExit() {
    stopRunSound();
    GameObj::onExit();
}

// Inactive enemies take no damage. The bar is updated only for survivors, since kill hides it.
void Enemy::setDamage(float amount) {
    if (isDead() || !isActive()) return;
    takenDamage_ += amount;
    if (health() <= 0)
        kill();
    else if (healthBar_)
        healthBar_->setVal(health());
}

void Enemy::kill() {
    // Makes the event, the dropped gear and the payout happen once, however many hits land in the
    // same step.
    if (isDead()) return;
    // Marked first: whatever the kill event sets off sees a dead enemy.
    dead_ = true;
    int payload[2] = {kind_, flying() ? 1 : 0};
    Event e = CreateEvent(EventEnemyKilled, this, payload);
    SendEvent(&e);
    if (info_->isDropGear()) Gear::dropAt(getPosition());
    stopRunSound();
    playDieSound();
    payKill();
    setState(EnemyDie);
    if (healthBar_) healthBar_->setVisible(false);
}

// The score is multiplied by the game's modifier, while the cash is paid as defined.
void Enemy::payKill() {
    Game& g = Game::getInstance();
    g.addPlayerMoney(info_->getCash());
    g.addPlayerScore(info_->getScore() * g.scoreModifier());
    StatisticsCollection::getInstance().killEnemy();
}

// The way out for an enemy that reaches its goal: it pays nothing and does not enter the die
// state. reachedGoal_ keeps a second call from reporting it again.
void Enemy::missingEnemy() {
    if (isDead() || isNeedDel() || reachedGoal_) return;
    reachedGoal_ = true;
    // An enemy that does no damage sends no castle event but is still counted in the statistics.
    if (info_->getDamage() > 0) {
        // Prefers the key of the road actually walked and falls back to the stored name when there
        // is no way or the way has no road.
        int payload[2] = {way_ && way_->road() ? way_->road()->key() : RoadMng::roadKey(roadName_),
                          info_->getDamage()};
        Event e = CreateEvent(EventEnemyReachedCastle, this, payload);
        SendEvent(&e);
    }
    StatisticsCollection::getInstance().missingEnemy();
    stopRunSound();
    del();
}

void Enemy::startRunSound() {
    if (runSfx_) RunSoundMng::getInstance().play(this, runSfx_.get());
}

void Enemy::stopRunSound() {
    RunSoundMng::getInstance().stop(this);
}

void Enemy::playDieSound() {
    if (dieSfx_) dieSfx_->play();
}

void Enemy::setState(int s) {
    if (s == state_) return;
    // Runs before state_ changes, so an override can still read the old state there. Setting the
    // current state again does nothing, so a picture that must be refreshed needs applyState or
    // applyDir directly.
    applyState(s);
    state_ = s;
}

void Enemy::setDir(int d) {
    if (d == dir_) return;
    applyDir(d);
    dir_ = d;
}

// Picks the axis with the larger component: 0 east, 2 south, 4 west, 6 north. (3, -5) gives 2; a
// tie goes to the horizontal, and a zero vector gives 0.
void Enemy::setDirInPoint(const eng::Vec2& v) {
    int d;
    if (std::fabs(v.x) < std::fabs(v.y))
        d = v.y < 0 ? 2 : 6;
    else
        d = v.x < 0 ? 4 : 0;
    setDir(d);
}

void Enemy::setDirFromAngle(float degrees) {
    // Clockwise, 0 east: screen y grows north, so a clockwise turn goes south.
    float r = degrees * float(M_PI) / 180.f;
    // 90 degrees gives about (0, -1), which is south, direction 2.
    setDirInPoint(eng::Vec2(std::cos(r), -std::sin(r)));
}

void Enemy::applyDir(int dir) {
    (void)dir;
}

void Enemy::applyState(int state) {
    (void)state;
}

// With no picture to fade, the plain enemy goes at once; GraphEnemy lets the corpse lie first.
void Enemy::decompose() {
    del();
}

void Enemy::buildPath() {
    if (way_) way_->build();
}

void Enemy::createWay(const std::string& roadName) {
    roadName_ = roadName;
    // adopt takes over the reference that new created instead of adding another. The road name is
    // kept as well, because saving and missingEnemy read it.
    way_ = eng::RefPtr<EnemyTraveler>::adopt(new EnemyTraveler(this, roadName));
    way_->build();
}

void Enemy::setWay(EnemyTraveler* way) {
    way_ = way;
}

void Enemy::needRebuilPath(bool all) {
    if (way_) way_->setState(all ? BuildAll : BuildCheck);
}

void Enemy::initZ() {
    setZ(this, Field::getInstance().screenToIndexCell(getPosition()), false);
}

// Acts on the enemy passed in, not on this one. A relative z is added to that enemy's baseZ; an
// absolute one, as used for corpses, ignores it.
void Enemy::setZ(Enemy* enemy, int z, bool absolute) {
    if (!enemy) return;
    enemy->setZOrder(absolute ? z : enemy->baseZ() + z);
}

// --- effects ------------------------------------------------------------------------------

DamageOverTime* Enemy::findDoT(int type) const {
    // Done effects stay in the list until the next update, so they are skipped here and do not
    // block a new one.
    for (const auto& d : dots_)
        if (d->getType() == type && !d->isDone()) return d.get();
    return nullptr;
}

DamageOverTime* Enemy::addDoT(const DamageOverTime* effect) {
    if (!effect || isDead()) return nullptr;
    int type = effect->getType();
    DamageOverTime* present = findDoT(type);
    if (present) {
        int c = effect->compare(present);
        // An equally strong slow only restarts the present one. Against a slow of 30, another 30
        // resets its time, 50 replaces it and 20 is ignored.
        if (type == DotSlow && c == 1) {
            present->resetElapsedTime();
            return nullptr;
        }
        // Only a stronger one replaces the present one: an equal poison would restart the
        // present one every hit and never let it tick.
        if ((type != DotPoison && type != DotSlow) || c != 2) return nullptr;
        // Must come before the copy gets its target: the old slow gives the enemy its colour back
        // here, and the new one then records that colour rather than the tint. The killed effect
        // leaves the list at the next update.
        present->kill();
    }
    // The template stays untouched and can serve other enemies.
    eng::RefPtr<DamageOverTime> copy = eng::RefPtr<DamageOverTime>::adopt(effect->clone());
    copy->setTarget(this);
    dots_.push_back(copy);
    Event e = CreateEvent(EventEffectAttached, this, &type);
    SendEvent(&e);
    // dots_ owns the copy; the pointer is good only as long as the effect stays in the list.
    return copy.get();
}

// Ends the effects without erasing them, so it can be called while update walks the list.
void Enemy::killAllDOT() {
    for (const auto& d : dots_)
        d->kill();
}

void Enemy::serializeDoT(XmlNode elem) const {
    XmlNode list = nullptr;
    for (const auto& d : dots_) {
        if (d->isDone()) continue;
        // The "DoT" element is created for the first running effect, so an enemy without any
        // writes none.
        if (!list) list = xml_add_child(elem, "DoT");
        d->serialize(list);
    }
}

void Enemy::deserializeDoT(XmlNode elem) {
    for (XmlNode e = xml_child_first(xml_child(elem, "DoT")); e; e = xml_ordered(e)) {
        // No adopt here: the factory returns an autoreleased object, so the RefPtr must add its
        // own reference, unlike with clone in addDoT.
        eng::RefPtr<DamageOverTime> d(DamageOverTimeFactory::newDOTObjFromXml(e));
        if (!d) continue;
        d->deserialize(e);
        if (d->isKilled()) continue;
        // Comes after deserialize, because a poison builds its picture from the restored
        // description and a slow must already know its saved colour.
        d->setTarget(this);
        dots_.push_back(d);
    }
}

// --- saved state --------------------------------------------------------------------------

bool Enemy::serialize(XmlNode elem) {
    if (!elem) return false;
    xml_set_attr(elem, "name", name_.c_str());
    // Saves the health before difficulty; calcHealth applies the difficulty again after loading,
    // so writing the scaled value would count it twice.
    xml_set_txt_float(xml_add_child(elem, "health"), info_->getHealth());
    xml_set_txt_float(xml_add_child(elem, "healthModifier"), info_->getHealthModifier());
    xml_set_txt_float(xml_add_child(elem, "TakeDamage"), takenDamage_);
    xml_set_txt_int(xml_add_child(elem, "Dir"), dir_);
    xml_set_txt_int(xml_add_child(elem, "State"), state_);
    xml_set_txt(xml_add_child(elem, "RoadName"), roadName_.c_str());
    if (way_) way_->serialize(xml_add_child(elem, "Way"));
    serializeDoT(elem);
    return GameObj::serialize(elem);
}

bool Enemy::deserialize(XmlNode elem) {
    if (!elem || !GameObj::deserialize(elem)) return false;
    info_->setHealth(xml_txt_float(xml_child(elem, "health"), info_->getHealth()));
    // Files written before the modifier was saved read as 1.
    info_->setHealthModifier(xml_txt_float(xml_child(elem, "healthModifier"), 1.f));
    takenDamage_ = xml_txt_float(xml_child(elem, "TakeDamage"), 0.f);
    setDir(xml_txt_int(xml_child(elem, "Dir"), 0));
    int s = xml_txt_int(xml_child(elem, "State"), EnemyRun);
    // A state number outside the known range falls back to running.
    setState(s >= 0 && s < EnemyStateCount ? s : EnemyRun);
    roadName_ = xml_txt_str(xml_child(elem, "RoadName"));
    // Drops a way from before the load, so that an enemy saved without one ends up without one.
    way_.reset();
    if (XmlNode w = xml_child(elem, "Way")) {
        // No copy of the road's path: the traveler lays its way again from the enemy's cell
        // through the saved checkpoint.
        way_ = eng::RefPtr<EnemyTraveler>::adopt(new EnemyTraveler(this, roadName_));
        way_->deserialize(w);
        if (!isDead()) buildPath();
    }
    deserializeDoT(elem);
    if (healthBar_) {
        // Placed after health, modifier and damage have been restored, since both values are
        // computed from them.
        healthBar_->setMaxVal(calcHealth());
        healthBar_->setVal(health());
        healthBar_->setVisible(false);
    }
    return true;
}

// --- GraphEnemy ---------------------------------------------------------------------------

bool GraphEnemy::initWithXml(XmlNode def) {
    if (!Enemy::initWithXml(def)) return false;
    // On a second init the old pictures are detached before their references are dropped.
    for (auto& s : states_) {
        if (s) s->removeFromParent();
        s.reset();
    }
    // Tells applyState that no earlier picture needs removing.
    shown_ = -1;
    XmlNode states = xml_child(def, "States");
    for (int i = 0; i < EnemyStateCount; ++i)
        if (XmlNode st = xml_child(states, enemyStateName(i)))
            states_[i] = ObjectState::newObjStateFromXml(st);
    for (int s : requiredStates()) {
        ObjectState* st = states_[s].get();
        bool any = false;
        // A missing state object ends the loop at once and counts as having no animation; one
        // picture in any direction is enough.
        for (int d = 0; st && d < ObjectState::kDirections; ++d)
            any = any || st->getSpr(d);
        if (!any) {
            CALog("Enemy: '%s' has no %s animation", name_.c_str(), enemyStateName(s));
            return false;
        }
    }
    if (shadow_) shadow_->removeFromParent();
    shadow_.reset();
    shadowHeight_ = enemyShadowHeight(def);
    if (XmlNode sh = xml_child(def, "Shadow")) {
        shadow_ = ObjectState::newObjStateFromXml(sh);
        // Drawn under the body and moved with it.
        if (shadow_) addChild(shadow_.get(), -1);
    }
    // Enemy::initWithXml left the state at Idle, so this is a real change and attaches the running
    // picture.
    setState(EnemyRun);
    // Called directly because setDir would ignore a direction equal to dir_; it also turns the new
    // shadow.
    applyDir(dir_);
    // Comes after setState, because boundingBox measures the picture being shown.
    if (!xml_child(def, "Polygon")) createPolygonFromBBox();
    return true;
}

// Init fails without these two; any other state may lack a picture, and stateObject then returns
// null.
std::vector<int> GraphEnemy::requiredStates() const {
    return {EnemyRun, EnemyDie};
}

ObjectState* GraphEnemy::stateObject(int state) const {
    return state >= 0 && state < EnemyStateCount ? states_[state].get() : nullptr;
}

void GraphEnemy::onEnter() {
    Enemy::onEnter();
    applyDir(dir_);
}

void GraphEnemy::onExit() {
    Enemy::onExit();
}

void GraphEnemy::kill() {
    // Tested here as well, because after Enemy::kill the enemy is dead whether or not this call
    // did it.
    if (isDead()) return;
    Enemy::kill();
    removeShadow();
}

void GraphEnemy::removeShadow() {
    if (shadow_) shadow_->setVisible(false);
}

void GraphEnemy::applyDir(int dir) {
    if (ObjectState* st = shownState()) st->setDirection(dir);
    if (shadow_) shadow_->setDirection(dir);
}

// Only the current state's object is a child of the enemy. The others stay owned by states_ and
// can be attached again.
void GraphEnemy::applyState(int state) {
    if (ObjectState* now = shownState()) now->removeFromParent();
    if (ObjectState* next = stateObject(state)) {
        addChild(next, 0);
        // applyDir turns only the shown object, so one coming back may still face an old
        // direction.
        next->setDirection(dir_);
        next->setPosition(eng::Vec2(0, shadowHeight_));
    }
    shown_ = state;
}

void GraphEnemy::playOnce(std::function<void()> done) {
    ObjectState* st = shownState();
    AnimationSprite* s = st ? st->getSpr(dir_) : nullptr;
    if (!s || !s->getAnimation() || !s->getSprite()) {
        // With nothing to play, done runs straight away, so a sequence waiting for the animation
        // still continues.
        done();
        return;
    }
    s->play(this, std::move(done), false);
}

void GraphEnemy::showLastFrame() {
    ObjectState* st = shownState();
    if (AnimationSprite* s = st ? st->getSpr(dir_) : nullptr) s->setLastFrame();
}

void GraphEnemy::decompose() {
    setZ(this, kCorpseZ, true);
    if (ObjectState* st = shownState())
        if (AnimationSprite* s = st->getSpr(dir_)) s->stopAllActions();
    // Clears the node's running actions first, so that none of them interferes with the sequence
    // started below.
    stopAllActions();
    float lie = info_->lieWithTime(), fade = info_->fadeTime();
    // Lies still, fades to opacity 0, then deletes the enemy. Negative times count as 0, and the
    // closing nullptr ends the argument list.
    runAction(TCSequence::actions(TCIntervalAction::create(lie > 0 ? lie : 0),
                                  TCFadeTo::create(fade > 0 ? fade : 0, 0),
                                  eng::CallFunc::create([this] { del(); }), nullptr));
}

eng::Rect GraphEnemy::boundingBox() const {
    ObjectState* st = shownState();
    AnimationSprite* s = nullptr;
    // Takes the first direction that has a picture rather than the current one, so turning does
    // not change which sprite is measured.
    for (int d = 0; st && !s && d < ObjectState::kDirections; ++d)
        s = st->getSpr(d);
    if (!s || !s->getSprite()) return Enemy::boundingBox();
    eng::Rect r = s->getSprite()->boundingBox();
    // Moves the sprite's box by the enemy's position and by the height at which applyState places
    // the body.
    r.origin = r.origin + getPosition() + eng::Vec2(0, shadowHeight_);
    return r;
}

// Colours hidden states too, so a tint outlasts a change of state; the shadow keeps its colour.
void GraphEnemy::setColor(const eng::Color3B& c) {
    for (auto& s : states_)
        if (s) s->setColor(c);
}

// setColor treats all states alike, so the first one present speaks for them; without any the
// answer is white.
eng::Color3B GraphEnemy::getColor() const {
    for (auto& s : states_)
        if (s) return s->getColor();
    return eng::Color3B(255, 255, 255);
}

// Unlike the colour, the opacity also reaches the shadow.
void GraphEnemy::setOpacity(uint8_t o) {
    for (auto& s : states_)
        if (s) s->setOpacity(o);
    if (shadow_) shadow_->setOpacity(o);
}

uint8_t GraphEnemy::getOpacity() const {
    for (auto& s : states_)
        if (s) return s->getOpacity();
    return 255;
}
