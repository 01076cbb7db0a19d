/*
 * Runs a tower's level data, its aim-fire-reload cycle, its two timed boosts and its saved state.
 * Each update first advances the boosts, then the turret, then looks for a target if there is
 * none, and fires when the turret is ready and aimed. The turret goes from ready to firing in
 * aiWait and from reloading to ready in aiReload; the step between is left to a kind's aiFire,
 * which is empty in the base class. The index of the current level selects the numbers, effects
 * and pictures, and applyUpgrade must run after it changes. Entering or leaving the field also
 * makes the kept placement answers stale.
 */
#include "towers/Tower.h"
#include "actions/Actions.h"
#include "base/CALog.h"
#include "battle/Field.h"
#include "battle/Game.h"
#include "battle/ScreenMath.h"
#include "data/XmlDB.h"
#include "sound/SoundData.h"
#include "towers/BaseBullet.h"
#include "towers/BulletFactory.h"
#include "towers/CanBuildTower.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

// --- BloodlustSpec ---------------------------------------------------------------------

BloodlustSpec BloodlustSpec::fromXml(XmlNode ability) {
    BloodlustSpec b;
    XmlNode p = xml_child(ability, "Parametars");
    // The definition has to give both multipliers: a missing one reads as 0 and replaces the
    // struct's default of 1.
    b.time = xml_txt_float(xml_child(p, "time"), 0);
    b.reloadMultiplier = xml_txt_float(xml_child(p, "reloadMultiplier"), 0);
    b.damageMultiplier = xml_txt_float(xml_child(p, "dmgMultiplier"), 0);
    XmlNode ani = xml_child(p, "animation");
    b.animationTime = xml_attr_float(ani, "time", 0);
    b.color = xml_attr_color3b(ani, "color", eng::Color3B{255, 255, 255});
    return b;
}

// --- TurretSpr -------------------------------------------------------------------------

TurretSpr* TurretSpr::newFromXml(XmlNode elem) {
    // Until it is autoreleased nothing else owns the sprite, so a failed setup deletes it by hand.
    auto* s = new TurretSpr();
    if (!s->init() || !s->initSprFromXml(elem)) {
        delete s;
        return nullptr;
    }
    return eng::autoreleased(s);
}

// With 8 frames each covers 45 degrees, so 100 degrees gives floor(2.22) = frame 2. The last line
// keeps a quotient that reaches n, such as 360 / 45 = 8, on the last frame.
unsigned TurretSpr::frameForAngle(float angle, unsigned n) {
    if (n == 0) return 0;
    double a = clampAngle(angle);
    unsigned f = unsigned(std::floor(a / (360.0 / n)));
    return f < n ? f : n - 1;
}

bool TurretSpr::setFrameFromAngle(float angle) {
    unsigned n = frameCount();
    if (!animation_ || n == 0) return false;
    unsigned f = frameForAngle(angle, n);
    if (f != currentFrame_) showFrame(f);
    return true;
}

// --- Tower -----------------------------------------------------------------------------

Tower::~Tower() = default;

bool Tower::initWithXml(XmlNode def) {
    if (!GameObj::initWithXml(def)) return false;
    def_ = def;
    name_ = xml_attr_str(def, "name", "Unknown");
    fireStateDelay_ = xml_txt_float(xml_child(def, "FireStateDelay"), 0.1f);
    upgrades_.clear();
    for (XmlNode u = xml_child(def, "Update"); u; u = xml_next(u)) {
        upgrades_.push_back(eng::RefPtr<TowerUpgradeInfo>::adopt(new TowerUpgradeInfo(u)));
        if (upgrades_.back()->info().bullet.empty())
            CALog("Tower %s: level %d names no bullet; it cannot fire", name_.c_str(),
                  int(upgrades_.size()) - 1);
    }
    if (upgrades_.empty()) {
        CALog("Tower %s: no levels", name_.c_str());
        // An empty level keeps levelCount at 1 or more, so the index of the top level,
        // levelCount() - 1, is valid wherever it is used.
        upgrades_.push_back(eng::RefPtr<TowerUpgradeInfo>::adopt(new TowerUpgradeInfo(nullptr)));
    }
    fireSfx_ = SfxRndPlay::create(xml_child(xml_child(def, "Sfx"), "Fire"));
    upgradeIndex_ = 0;
    applyUpgrade();
    return true;
}

// Null for a level outside the list; the getters for the next level rely on this at the top level.
const TowerUpgradeInfo* Tower::getUpgradeInfo(int level) const {
    return level >= 0 && level < levelCount() ? upgrades_[size_t(level)].get() : nullptr;
}
const TowerUpgradeInfo* Tower::getNextUpgradeInfo() const {
    return getUpgradeInfo(upgradeIndex_ + 1);
}
const TowerInfo* Tower::getNextInfo() const {
    const TowerUpgradeInfo* u = getNextUpgradeInfo();
    return u ? &u->info() : nullptr;
}

void Tower::applyUpgrade() {
    const TowerUpgradeInfo* u = getUpgradeInfo(upgradeIndex_);
    if (!u) return;
    info_ = u->info();
    dots_.clear();
    // The tower gets its own copies, so the effects in the level record stay apart from those it
    // hands out.
    for (const auto& d : u->dots())
        dots_.emplace_back(eng::RefPtr<DamageOverTime>::adopt(d->clone()));
    applayGraphFromXml(u->elem());
}

// Swaps the pictures for those of a level. The old sprites are removed before their pointers are
// overwritten, as the tower could not reach them afterwards.
void Tower::applayGraphFromXml(XmlNode update) {
    muzzleOffset_ = xml_txt_point(xml_child(update, "MuzzleOffset"), eng::Vec2());
    if (idle_) idle_->removeFromParent();
    if (fireSpr_) fireSpr_->removeFromParent();
    idle_ = fireSpr_ = nullptr;
    if (XmlNode e = xml_child(update, "Idle")) idle_ = TurretSpr::newFromXml(e);
    if (XmlNode e = xml_child(update, "Fire")) fireSpr_ = TurretSpr::newFromXml(e);
    if (idle_) addChild(idle_, 1);
    if (fireSpr_) addChild(fireSpr_, 1);
    // New sprites know neither state nor angle, and setState and setRotTurret skip unchanged
    // values, so both are applied directly.
    applyState();
    applyRotTurret();
}

// Charges nothing itself. During a tower-up boost the index is already at the top, so the call has
// no effect.
void Tower::upgradeTower() {
    if (!isCanUpgrade()) return;
    ++upgradeIndex_;
    applyUpgrade();
}

// Direct damage plus the power of each effect, taken from the level record, so a running bloodlust
// does not change it.
float Tower::getPowerInUpgrade(int level) const {
    const TowerUpgradeInfo* u = getUpgradeInfo(level);
    if (!u) return 0;
    float p = u->info().damage;
    for (const auto& d : u->dots())
        p += d->getPower();
    return p;
}

// The factor the next level brings: from 20 to 30 gives 1.5. It is 0 at the top level and when the
// current power is 0, which could not be divided by.
float Tower::getPower() const {
    float cur = getCurPower();
    if (!isCanUpgrade() || cur == 0) return 0;
    return getNextPower() / cur;
}

// The format must take exactly one double; text beyond 63 characters is cut off.
std::string Tower::formatPower(const char* format, float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, double(v));
    return buf;
}
std::string Tower::getCurPowerInStr() const {
    return formatPower("%1.0f", getCurPower());
}
std::string Tower::getNextPowerInStr() const {
    return formatPower("%1.0f", getNextPower());
}

// Prices of 70 and 55 at 50 percent give 125 / 100 × 50 = 62.5, returned as 62. Counting up to
// boughtLevel keeps a temporary boost from raising the value.
int Tower::sellValue(double sellPercent) const {
    double sum = 0;
    for (int i = 0; i <= boughtLevel() && i < levelCount(); ++i)
        sum += upgrades_[size_t(i)]->info().price;
    return int(sum / 100 * sellPercent);
}
int Tower::sellValue() const {
    return sellValue(Game::getInstance().options().sellPercent);
}

// The onField_ flag set here tells kill that there is a registration to undo.
void Tower::activate() {
    if (active_) return;
    Field::getInstance().addTower(this);
    onField_ = true;
    GameObj::activate();
    CanBuildTower::fieldChanged();
}

// The flag makes a repeated call skip the field, so the tower is removed from it once.
void Tower::kill() {
    if (onField_) {
        Field::getInstance().removeTower(this);
        onField_ = false;
        CanBuildTower::fieldChanged();
    }
    target_ = nullptr;
    GameObj::kill();
    Game::getInstance().removeGameObj(this);
}

void Tower::setZ(Tower* tower, int z, bool absolute) {
    if (!tower) return;
    // Adds the cell index to the layer: z 5 on cell 40 becomes 45. A negative index counts as 0,
    // so the tower does not sink below its layer.
    if (!absolute) z += std::max(0, Field::getInstance().screenToIndexCell(tower->getPosition()));
    Game::getInstance().reorderGameObj(tower, z);
    if (!tower->getParent()) tower->setZOrder(z);
}

// The x part of the offset scales the turret's direction and swings round with it; the y part is
// added unrotated, as a fixed height.
eng::Vec2 Tower::getBulletStartPos() const {
    eng::Vec2 side = forAngle(getRotTurret()) * muzzleOffset_.x;
    return getPosition() + eng::Vec2(0, muzzleOffset_.y) + side;
}

bool Tower::targetIsAlive() const {
    return target_ && !target_->isDead() && target_->isActive();
}

void Tower::setRotTurret(float r) {
    if (r == turretRotation_) return;
    turretRotation_ = r;
    applyRotTurret();
}

void Tower::setState(int s) {
    if (s == state_) return;
    state_ = s;
    applyState();
}

// A change restarts elapsed_, so it measures the time spent in the current turret state. Setting
// the same state again leaves the clock running.
void Tower::setTurretState(int s) {
    if (s == turretState_) return;
    turretState_ = s;
    resetElapsedTime();
}

// With a reload of 1 s and a fire delay of 0.1 s, a surplus of 0.04 is kept whole, while 2.5 is
// cut to 1.
void Tower::addCarry(float surplus) {
    // More than one period behind cannot be made up: a tower fires once per period at most.
    float cap = std::max(reloadTime(), fireStateDelay_);
    carry_ = std::min(std::max(0.f, carry_ + surplus), std::max(cap, 0.f));
}

void Tower::setTargetDoT(Enemy* enemy) {
    if (!enemy) return;
    for (const auto& d : dots_)
        enemy->addDoT(d.get());
}

void Tower::update(float dt) {
    // The carried time is used up here and cleared before the turret steps below, which may store
    // a new surplus.
    float t = dt + carry_;
    carry_ = 0;
    // The abilities run on the frame's own time: the carried surplus belongs to the turret.
    updateAbilityTowerUp(dt);
    updateAbilityBloodlust(dt);
    elapsed_ += t;
    if (target_ && !targetIsAlive()) setNewTarget(nullptr);
    // The state is read again for the second check, so a turret that aiFire moves on to reloading
    // can start on its reload in the same step. Both run before the target search, so reloading
    // goes on without a target.
    if (turretState_ == TurretFiring) aiFire();
    if (turretState_ == TurretReloading) aiReload();
    if (searchDelay_ > 0) searchDelay_ -= t;
    if (!targetIsAlive()) {
        // After a search that found nothing the next waits kSearchDelay, so an idle tower does not
        // search the field on every update.
        if (searchDelay_ > 0) return;
        searchTarget();
        if (!targetIsAlive()) {
            searchDelay_ = kSearchDelay;
            return;
        }
    }
    // An enemy out of range ends the step before aiming, so no shot starts; what becomes of the
    // target is left to aiResetTarget.
    if (target_ && getPosition().distance(target_->getPosition()) > info_.range) {
        aiResetTarget();
        return;
    }
    if (aiAiming(t) && turretState_ == TurretReady) aiWait();
}

void Tower::searchTarget() {
    setNewTarget(nullptr);
    std::vector<ITargetEnemy*> found =
        Game::getInstance().searchNumTarget(getPosition(), info_.range, -1, SearchNearest);
    // The candidates come nearest first, so the first one that passes the checks is the target.
    for (ITargetEnemy* t : found) {
        auto* e = dynamic_cast<Enemy*>(t);
        if (!e || e->isResistant(towerType()) || !suitableTarget(e)) continue;
        setNewTarget(e);
        return;
    }
}

// Turns the turret in a single step, so the time plays no part and having a target is enough to
// count as aimed.
bool Tower::aiAiming(float t) {
    (void)t;
    if (!target_) return false;
    setRotTurret(clampAngle(getAngleBetweenPoints(target_->getPosition(), getPosition())));
    return true;
}

// The turret state changes first, which restarts its clock and keeps the following updates from
// firing again.
void Tower::aiWait() {
    setTurretState(TurretFiring);
    setState(1);
    fire(target_.get());
}

void Tower::aiReload() {
    if (elapsed_ > reloadTime()) {
        // Has to precede the state change, which resets elapsed_. With a reload of 1 s and 1.04 s
        // elapsed, 0.04 s goes into the next step, so the rate of fire does not depend on the
        // frame length.
        addCarry(elapsed_ - reloadTime());
        setTurretState(TurretReady);
    }
}

BaseBullet* Tower::makeShot(Enemy* enemy) {
    if (!enemy || info_.bullet.empty()) return nullptr;
    BaseBullet* b = BulletFactory::newBullet(info_.bullet);
    if (!b) return nullptr;
    b->setPosition(getBulletStartPos());
    b->setOwner(this);
    b->setTarget(enemy);
    // Position, owner and target are set before this call because a projectile may act inside it:
    // a lightning bolt takes its first step there and reads its owner and target.
    b->fire(this, enemy);
    Game::getInstance().addGameObj(b, kBulletZ);
    ++shots_;
    if (fireSfx_) fireSfx_->play();
    return b;
}

void Tower::fire(Enemy* enemy) {
    makeShot(enemy);
}

// --- abilities ---------------------------------------------------------------------------

void Tower::useAbilityTowerUp(float time, float scale, float scaleTime) {
    // A negative time means no boost is running. Using the ability again during a boost only
    // renews the time; saving the level again would record the top level as the tower's own.
    if (towerUpTime_ < 0) {
        towerUpLevel_ = upgradeIndex_;
        upgradeIndex_ = levelCount() - 1;
        applyUpgrade();
    }
    towerUpTime_ = time;
    // The tag shows whether the pulse is already running, so a renewed boost does not start a
    // second one.
    if (scale > 0 && scaleTime > 0 && !getActionByTag(kPulseTag)) {
        eng::Action* a = eng::RepeatForever::create(eng::Sequence::create(
            {eng::ScaleTo::create(scaleTime, scale), eng::ScaleTo::create(scaleTime, 1.f)}));
        a->setTag(kPulseTag);
        runAction(a);
    }
}

// With four levels and an own level of 1, the boost shows level 3 and its end returns to 1. A time
// of exactly 0 still counts as running; the -1 marks the boost as over.
void Tower::updateAbilityTowerUp(float t) {
    if (towerUpTime_ < 0) return;
    towerUpTime_ -= t;
    if (towerUpTime_ >= 0) return;
    towerUpTime_ = -1;
    upgradeIndex_ = towerUpLevel_;
    applyUpgrade();
    stopActionByTag(kPulseTag);
    // The pulse may stop at any size, so the tower is brought back to normal scale.
    runAction(eng::ScaleTo::create(0.2f, 1.f));
}

// A second use replaces the time and the multipliers instead of adding to them. They act through
// damage() and reloadTime(): a reload of 2 s with multiplier 0.5 becomes 1 s.
void Tower::useAbilityBloodlust(const BloodlustSpec& b) {
    bloodlustTime_ = b.time;
    reloadMultiplier_ = b.reloadMultiplier;
    damageMultiplier_ = b.damageMultiplier;
    if (!getActionByTag(kTintTag) && b.animationTime > 0) {
        eng::Action* a = eng::RepeatForever::create(
            eng::Sequence::create({eng::TintTo::create(b.animationTime, b.color.r, b.color.g, b.color.b),
                                   eng::TintTo::create(b.animationTime, 255, 255, 255)}));
        a->setTag(kTintTag);
        runAction(a);
    }
}

void Tower::updateAbilityBloodlust(float t) {
    // Idle only when the time is used up and both multipliers are 1, so multipliers still in force
    // get reset below even if no time is left.
    if (bloodlustTime_ <= 0 && reloadMultiplier_ == 1 && damageMultiplier_ == 1) return;
    bloodlustTime_ -= t;
    // Ends on reaching 0 too: a time left at exactly 0 would otherwise never end.
    if (bloodlustTime_ > 0) return;
    bloodlustTime_ = 0;
    reloadMultiplier_ = damageMultiplier_ = 1;
    stopActionByTag(kTintTag);
    runAction(eng::TintTo::create(0.2f, 255, 255, 255));
}

// --- saved state -------------------------------------------------------------------------

bool Tower::serialize(XmlNode elem) {
    if (!elem) return false;
    xml_set_attr_int(elem, "tower", towerType());
    xml_set_txt_float(xml_add_child(elem, "TurretRot"), turretRotation_);
    xml_set_txt_int(xml_add_child(elem, "State"), state_);
    xml_set_txt_int(xml_add_child(elem, "TurretState"), turretState_);
    xml_set_txt_int(xml_add_child(elem, "UpgradeIndex"), upgradeIndex_);
    // Stores the tower's own level beside the shown one, so loading can tell a boosted tower from
    // a bought top level.
    xml_set_txt_int(xml_add_child(elem, "abilityTowerUpLevel"),
                    towerUpTime_ >= 0 ? towerUpLevel_ : upgradeIndex_);
    xml_set_txt_float(xml_add_child(elem, "abilityTowerUpTime"), towerUpTime_);
    xml_set_txt_float(xml_add_child(elem, "abilityBloodlustTime"), bloodlustTime_);
    // The turret's timing: without these a restored tower searches and fires early.
    xml_set_txt_float(xml_add_child(elem, "searchDelay"), searchDelay_);
    xml_set_txt_float(xml_add_child(elem, "carry"), carry_);
    return GameObj::serialize(elem);
}

// Takes only the first entry, matching savedTargets, which supplies one; an entry that is not an
// enemy is ignored.
void Tower::restoreTargets(const std::vector<GameObj*>& targets) {
    if (!targets.empty())
        if (auto* e = dynamic_cast<Enemy*>(targets[0])) setNewTarget(e);
}

// Needs the levels from initWithXml, as the saved indices are clamped to them. The fields are
// written directly, without the setters.
bool Tower::deserialize(XmlNode elem) {
    if (!elem) return false;
    turretRotation_ = xml_txt_float(xml_child(elem, "TurretRot"), 0);
    state_ = xml_txt_int(xml_child(elem, "State"), 0);
    turretState_ = clampi(xml_txt_int(xml_child(elem, "TurretState"), 0), TurretReady, TurretReloading);
    upgradeIndex_ = clampi(xml_txt_int(xml_child(elem, "UpgradeIndex"), 0), 0, levelCount() - 1);
    int ownLevel =
        clampi(xml_txt_int(xml_child(elem, "abilityTowerUpLevel"), upgradeIndex_), 0, levelCount() - 1);
    float upTime = xml_txt_float(xml_child(elem, "abilityTowerUpTime"), -1);
    float lustTime = xml_txt_float(xml_child(elem, "abilityBloodlustTime"), 0);
    searchDelay_ = std::max(0.f, std::min(xml_txt_float(xml_child(elem, "searchDelay"), 0), kSearchDelay));
    carry_ = std::max(0.f, xml_txt_float(xml_child(elem, "carry"), 0));
    bool ok = GameObj::deserialize(elem);
    // Makes useAbilityTowerUp below treat the boost as new and record the current index as the own
    // level. That is why the index is first set back to ownLevel: own level 1 and shown level 3
    // becomes 1, and the ability raises it to 3 again.
    towerUpTime_ = -1;
    if (upTime > 0) {
        upgradeIndex_ = ownLevel;
        XmlNode pulse = xml_child(xml_child(XmlDB::getInstance()->getDoc(XmlDBAbilities), "AbilityTowerUp"),
                                  "ScaleAnimation");
        useAbilityTowerUp(upTime, xml_attr_float(pulse, "scale", 1), xml_attr_float(pulse, "time", 1));
    }
    if (lustTime > 0) {
        BloodlustSpec b = BloodlustSpec::fromXml(
            xml_child(XmlDB::getInstance()->getDoc(XmlDBAbilities), "AbilityBloodlust"));
        useAbilityBloodlust(b);
        // The multipliers and tint come from the abilities document and only the remaining time
        // from the save, so this follows the call, which sets the full duration.
        bloodlustTime_ = lustTime;
    }
    // Loads the numbers, effects and pictures of the restored level and shows the restored state
    // and angle on them.
    applyUpgrade();
    // The loader activates it.
    active_ = false;
    return ok;
}
