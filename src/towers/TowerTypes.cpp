/*
 * Gives each tower kind its firing behaviour on top of the rotating or static base. The ai methods
 * move a tower between ready, firing and reloading, with state_ 1 while it fires and 0 otherwise,
 * and elapsed_ measures the time spent. Time beyond a threshold goes to addCarry so that it is not
 * lost between steps. Turning towers end their firing by a delay; the lightning and missile towers
 * end it with their animation, and the blades when they run out of targets.
 */
#include "towers/TowerTypes.h"
#include "battle/Explosion.h"
#include "battle/Game.h"
#include "battle/ScreenMath.h"
#include "sound/RunSoundMng.h"
#include "sound/SoundData.h"
#include "towers/BaseBullet.h"

// --- LigthTower ------------------------------------------------------------------------

void LigthTower::aiFire() {
    // With a delay of 0.5 and elapsed_ at 0.53, 0.03 is carried over. The surplus is taken before
    // the state changes.
    if (state_ == 1 && elapsed_ > fireStateDelay_) {
        addCarry(elapsed_ - fireStateDelay_);
        setState(0);
        setTurretState(TurretReloading);
    }
}

bool LigthTower::aiAiming(float t) {
    if (turretState_ == TurretFiring) return false;
    return RotateTower::aiAiming(t);
}

// --- HeavyTower ------------------------------------------------------------------------

bool HeavyTower::initWithXml(XmlNode def) {
    smoke_ = xml_child(def, "ShotSmoke");
    smokeOffset_ = xml_attr_point(smoke_, "offset", eng::Vec2());
    return LigthTower::initWithXml(def);
}

// The x offset runs along the barrel while y is added unrotated. Offsets summing to (24, 12) at
// scale 0.5 give 12 along the barrel and 6 in y.
eng::Vec2 HeavyTower::smokePosition() const {
    eng::Vec2 q = (muzzleOffset_ + smokeOffset_) * getScale();
    return getPosition() + eng::Vec2(0, q.y) + forAngle(getRotTurret()) * q.x;
}

// Smoke is optional: without a "ShotSmoke" element, or without an enemy, the shot goes ahead with
// no puff.
void HeavyTower::fire(Enemy* enemy) {
    if (smoke_ && enemy) {
        if (Explosion* e = Explosion::createFromXml(smoke_)) {
            e->setPosition(smokePosition());
            e->setRotation(getRotTurret());
            e->activate();
            Game::getInstance().addGameObj(e, kBulletZ);
        }
    }
    LigthTower::fire(enemy);
}

// --- IceTower --------------------------------------------------------------------------

void IceTower::setBullet(BaseBullet* b) {
    if (bullet_ && bullet_.get() != b) bullet_->kill();
    bullet_ = b;
}

void IceTower::fire(Enemy* enemy) {
    // If makeShot gives nothing, the current stream stays.
    if (BaseBullet* b = makeShot(enemy)) setBullet(b);
}

void IceTower::aiFire() {
    if (state_ == 1 && elapsed_ > fireStateDelay_) {
        addCarry(elapsed_ - fireStateDelay_);
        setState(0);
        setTurretState(TurretReloading);
        setBullet(nullptr);
    }
}

// The stream is killed here and in kill() too, since a tower leaving mid-shot never reaches the
// end of aiFire.
void IceTower::onExit() {
    setBullet(nullptr);
    RotateTower::onExit();
}

void IceTower::kill() {
    setBullet(nullptr);
    RotateTower::kill();
}

std::string IceTower::getCurPowerInStr() const {
    return formatPower("%1.0f%%", getCurPower());
}
std::string IceTower::getNextPowerInStr() const {
    return formatPower("%1.0f%%", getNextPower());
}

// --- PoisonTower -----------------------------------------------------------------------

bool PoisonTower::suitableTarget(Enemy* enemy) {
    if (!enemy) return false;
    for (const auto& on : enemy->getDoT()) {
        if (!on || on->isDone()) continue;
        for (const auto& mine : dots_) {
            int c = on->compare(mine.get());
            if (c == 1 || c == 2) return false;
        }
    }
    return true;
}

void PoisonTower::update(float dt) {
    // Releases the reference to a dead shot. Unlike the ice tower, this one lets go without
    // killing, so a shot in flight is left to finish.
    if (bullet_ && bullet_->isDead()) bullet_ = nullptr;
    RotateTower::update(dt);
}

void PoisonTower::onExit() {
    bullet_ = nullptr;
    RotateTower::onExit();
}

void PoisonTower::fire(Enemy* enemy) {
    if (BaseBullet* b = makeShot(enemy)) bullet_ = b;
    // The next shot goes to another enemy; with none suitable the tower waits.
    searchTarget();
}

void PoisonTower::aiFire() {
    if (state_ == 1 && elapsed_ > fireStateDelay_) {
        addCarry(elapsed_ - fireStateDelay_);
        setState(0);
        setTurretState(TurretReloading);
    }
}

bool PoisonTower::aiAiming(float t) {
    // The target can become unsuitable while the turret turns, for instance when another tower
    // poisons it, so it is checked again on each call.
    if (target_ && !suitableTarget(target_.get())) searchTarget();
    if (!target_) return false;
    return RotateTower::aiAiming(t);
}

// --- MegaLightingTower -----------------------------------------------------------------

void MegaLightingTower::update(float dt) {
    if (bullet_ && bullet_->isDead()) bullet_ = nullptr;
    StaticTower::update(dt);
}

void MegaLightingTower::onExit() {
    bullet_ = nullptr;
    StaticTower::onExit();
}

void MegaLightingTower::fire(Enemy* enemy) {
    if (BaseBullet* b = makeShot(enemy)) bullet_ = b;
}

// The shot must be made before the target is dropped. aiFire is empty, so the way out of firing is
// the animation's end, through stopFireAni.
void MegaLightingTower::aiWait() {
    setTurretState(TurretFiring);
    fire(target_.get());
    setState(1);
    setNewTarget(nullptr);
}

void MegaLightingTower::aiReload() {
    if (elapsed_ > info_.reload) {
        // Measured before setTurretState: a reload of 2 with elapsed_ at 2.05 carries 0.05 into
        // the ready state.
        float surplus = elapsed_ - info_.reload;
        setTurretState(TurretReady);
        addCarry(surplus);
        setNewTarget(nullptr);
    }
}

// --- BigBoomTower ----------------------------------------------------------------------

void BigBoomTower::aiReload() {
    // Waits for state_ 0 as well, so the launcher is not ready before its firing animation has
    // ended.
    if (elapsed_ > info_.reload && state_ == 0) {
        float surplus = elapsed_ - info_.reload;
        setTurretState(TurretReady);
        addCarry(surplus);
    }
}

// --- TowerBlade ------------------------------------------------------------------------

TowerBlade::~TowerBlade() {
    stopSpin();
}

bool TowerBlade::initWithXml(XmlNode def) {
    spin_ = SfxStepPlay::create(xml_child(xml_child(def, "Sfx"), "FireEx"));
    return StaticTower::initWithXml(def);
}

void TowerBlade::stopSpin() {
    RunSoundMng::getInstance().stop(this);
}

void TowerBlade::kill() {
    stopSpin();
    targets_.clear();
    StaticTower::kill();
}

void TowerBlade::onExit() {
    stopSpin();
    StaticTower::onExit();
}

// Fills targets_ and leaves the base's single target alone. Resistant enemies are left out here,
// so aiFire does not test for them.
void TowerBlade::searchTarget() {
    targets_.clear();
    for (ITargetEnemy* t :
         Game::getInstance().searchNumTarget(getPosition(), info_.range, -1, SearchNearest)) {
        auto* e = dynamic_cast<Enemy*>(t);
        if (e && !e->isResistant(towerType()) && suitableTarget(e)) targets_.emplace_back(e);
    }
}

std::vector<GameObj*> TowerBlade::savedTargets() const {
    std::vector<GameObj*> out = StaticTower::savedTargets();
    for (const auto& e : targets_)
        out.push_back(e.get());
    return out;
}

void TowerBlade::restoreTargets(const std::vector<GameObj*>& targets) {
    StaticTower::restoreTargets(targets);
    targets_.clear();
    // Index 0 is the main target, handled by the base; the rest are the struck enemies. This
    // relies on the base's savedTargets adding exactly one entry.
    for (size_t i = 1; i < targets.size(); ++i)
        if (auto* e = dynamic_cast<Enemy*>(targets[i])) targets_.emplace_back(e);
}

void TowerBlade::aiWait() {
    if (targets_.empty() || state_ == 1) return;
    setTurretState(TurretFiring);
    setState(1);
    // Puts the clock just past the reload so the first strike comes at once: with a reload of 2,
    // 2.01 passes the test in aiFire.
    elapsed_ = info_.reload + 0.01f;
}

void TowerBlade::aiFire() {
    if (targets_.empty()) {
        setTurretState(TurretReady);
        setState(0);
        stopSpin();
        return;
    }
    if (state_ == 1 && elapsed_ > info_.reload) {
        addCarry(elapsed_ - info_.reload);
        // The copy holds its own references, so enemies stay valid and the loop stays intact even
        // if a strike alters targets_.
        std::vector<eng::RefPtr<Enemy>> now = targets_;
        for (const auto& e : now)
            if (!e->isDead() && e->isActive()) Tower::fire(e.get());
        resetElapsedTime();
    }
    // Once the search delay has run out the list is emptied; unless a search refills it, the next
    // aiFire stops the blades.
    if (searchDelay_ <= 0) targets_.clear();
}

void TowerBlade::play(TurretSpr* sprite, int state) {
    if (sprite) sprite->play();
    if (state == 1 && spin_) {
        RunSoundMng::getInstance().stop(this); // one entry per tower, however often it starts
        RunSoundMng::getInstance().play(this, spin_.get());
    }
}
