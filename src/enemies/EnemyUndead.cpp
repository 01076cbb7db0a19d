/*
 * Replaces a walker's death with a fall, a rest and a rise while rises are left. The path is
 * kill(), restActivate(), repeated rest(), resurrect() and run(), with the fall and rise
 * animations calling the next step as they end. restActive_ covers the fall and the rest, and
 * restStarted_ only the running timer. The difference between them tells onEnter() that a restored
 * enemy must lie down again.
 */
#include "enemies/EnemyUndead.h"
#include "battle/Game.h"
#include "enemies/EnemyDef.h"
#include "enemies/HealthBar.h"
#include "gui/AnimSprites.h"

EnemyUndead* EnemyUndead::newFromXml(XmlNode def) {
    auto* e = new EnemyUndead();
    if (!e->init() || !e->initWithXml(def)) {
        delete e;
        return nullptr;
    }
    return eng::autoreleased(e);
}

// Fall and resurrect are listed besides run and die because kill() and resurrect() switch to them
// without checking that they exist.
std::vector<int> EnemyUndead::requiredStates() const {
    return {EnemyRun, EnemyDie, EnemyFall, EnemyResurrect};
}

bool EnemyUndead::initWithXml(XmlNode def) {
    if (!SoldierEnemy::initWithXml(def)) return false;
    UndeadInfo u = UndeadInfo::read(def);
    resurrectCount_ = u.resurrectCount;
    restTime_ = u.restTime;
    restElapsed_ = 0;
    restActive_ = false;
    // A repeated init must drop the old headstone, or two would hang on the same enemy.
    if (headstone_) headstone_->removeFromParent();
    headstone_ = nullptr;
    if (XmlNode h = xml_child(def, "Headstone")) {
        headstone_ = Sprite::newSprFromXml(h);
        if (headstone_) {
            headstone_->setVisible(false);
            addChild(headstone_, -2);
        }
    }
    return true;
}

void EnemyUndead::kill() {
    // While it falls or rests further kills are ignored, so they use up no rises. With
    // resurrectCount_ 1, the first kill lowers it to 0 and the next one after the rise is final.
    if (isDead() || restActive_) return;
    if (resurrectCount_ < 1) {
        SoldierEnemy::kill();
        return;
    }
    --resurrectCount_;
    restActive_ = true;
    restElapsed_ = 0;
    stopRunSound();
    playDieSound();
    killAllDOT();
    setColor(eng::Color3B(255, 255, 255));
    setOpacity(255);
    deactivate();
    setState(EnemyFall);
    if (healthBar_) healthBar_->setVisible(false);
    playOnce([this] { restActivate(); });
}

void EnemyUndead::restActivate() {
    setZ(this, kCorpseZ, true);
    if (headstone_) headstone_->setVisible(true);
    restStarted_ = true;
    schedule(ENG_SCHEDULE(EnemyUndead::rest), kRestInterval);
}

// Counts battle time rather than ticks, so the rest follows the game's speed. With restTime_ 2 and
// steps of 1/30 it lasts about 60 ticks.
void EnemyUndead::rest(float dt) {
    float t = Game::gameDt(dt);
    if (t <= 0) return; // paused
    restElapsed_ += t;
    if (restElapsed_ < restTime_) return;
    unschedule(ENG_SCHEDULE(EnemyUndead::rest));
    restStarted_ = false;
    resurrect();
}

void EnemyUndead::resurrect() {
    if (headstone_) headstone_->setVisible(false);
    restActive_ = false;
    initZ();
    setState(EnemyResurrect);
    killAllDOT();
    playOnce([this] { run(); });
    startRunSound();
}

void EnemyUndead::run() {
    // Cleared before health() is read below, so that the bar is given the restored value.
    takenDamage_ = 0;
    if (healthBar_) {
        healthBar_->setVal(health());
        // Must follow setVal(), which shows the bar whenever the value changes.
        healthBar_->setVisible(false);
    }
    activate();
    setState(EnemyRun);
}

void EnemyUndead::onEnter() {
    SoldierEnemy::onEnter();
    // restStarted_ is not saved, so a restored resting enemy arrives with it false. The check also
    // keeps a timer that is already counting from being set up twice.
    if (restActive_ && !restStarted_) {
        deactivate();
        setState(EnemyFall);
        if (healthBar_) healthBar_->setVisible(false);
        showLastFrame();
        restActivate();
    }
}

bool EnemyUndead::serialize(XmlNode elem) {
    if (!elem) return false;
    xml_set_txt_int(xml_add_child(elem, "resurrectCount"), resurrectCount_);
    xml_set_txt_float(xml_add_child(elem, "restTime"), restTime_);
    xml_set_txt_float(xml_add_child(elem, "restElapsedTime"), restElapsed_);
    xml_set_txt_bool(xml_add_child(elem, "restActive"), restActive_);
    return SoldierEnemy::serialize(elem);
}

bool EnemyUndead::deserialize(XmlNode elem) {
    if (!elem) return false;
    // A missing count or rest time keeps the value from the definition, so initWithXml() has to
    // run first.
    resurrectCount_ = xml_txt_int(xml_child(elem, "resurrectCount"), resurrectCount_);
    restTime_ = xml_txt_float(xml_child(elem, "restTime"), restTime_);
    // The rest continues where it stopped: 1.5 saved of a restTime_ of 2 leaves 0.5 to wait.
    restElapsed_ = xml_txt_float(xml_child(elem, "restElapsedTime"), 0.f);
    restActive_ = xml_txt_bool(xml_child(elem, "restActive"), false);
    // The saved damage stays: only a rise gives back full health.
    return SoldierEnemy::deserialize(elem);
}
