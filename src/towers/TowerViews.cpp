/*
 * Handles how towers look and turn. The common part keeps a tint for the idle and fire sprites;
 * the rotating part picks a frame by angle and steps the turret towards its target; the static
 * part swaps sprites and plays their animations. For towers using playOnceOrLoop, the end of the
 * fire animation also moves the tower on to reloading.
 */
#include "towers/TowerViews.h"
#include "battle/ScreenMath.h"
#include <cmath>
#include <cstdlib>

// --- GraphTower ------------------------------------------------------------------------

void GraphTower::setColor(const eng::Color3B& c) {
    color_ = c;
    if (idle_) idle_->setColor(c);
    if (fireSpr_) fireSpr_->setColor(c);
}

eng::Rect GraphTower::boundingBox() const {
    if (!idle_ || !idle_->getSprite()) return Tower::boundingBox();
    eng::Rect r = idle_->getSprite()->boundingBox();
    eng::Vec2 o = getPosition() + idle_->getPosition() + r.origin;
    return eng::Rect(o, eng::Size(r.size.width * getScaleX(), r.size.height * getScaleY()));
}

void GraphTower::applayGraphFromXml(XmlNode update) {
    Tower::applayGraphFromXml(update);
    // Tints again after the graphics are applied, so a colour set earlier carries over to a new
    // level's sprites.
    setColor(color_);
}

// --- RotateTower -----------------------------------------------------------------------

bool RotateTower::initWithXml(XmlNode def) {
    turnSpeed_ = xml_txt_float(xml_child(def, "TurretSpeedRotatio"), 60);
    return GraphTower::initWithXml(def);
}

void RotateTower::applyState() {
    // Without a fire sprite the idle one stays visible while firing, so the tower does not vanish.
    if (idle_) idle_->setVisible(state_ != 1 || !fireSpr_);
    if (fireSpr_) fireSpr_->setVisible(state_ == 1);
    applyRotTurret();
}

void RotateTower::applyRotTurret() {
    if (auto* s = dynamic_cast<TurretSpr*>(shownSprite())) s->setFrameFromAngle(getRotTurret());
}

bool RotateTower::aiAiming(float t) {
    if (!target_) return false;
    float a = getAngleBetweenPoints(target_->getPosition(), getPosition());
    float cur = clampAngle(turretRotation_);
    float goal = clampAngle(a);
    if (cur == goal) return true;
    float d = goal - cur;
    // Takes the shorter way round: a difference of -340 becomes 20.
    if (d > 180) {
        d -= 360;
    } else if (d < -180) {
        d += 360;
    }
    float turn = t * turnSpeed_;
    // The difference is cut to whole degrees, so with 20.9 left a step of 20.5 already snaps.
    // Setting the goal itself, not a sum, lets the exact comparison below succeed.
    if (turn > float(std::abs(int(d))))
        setRotTurret(goal);
    else
        setRotTurret(clampAngle(cur + turn * signf(d)));
    return turretRotation_ == goal;
}

// --- StaticTower -----------------------------------------------------------------------

void StaticTower::applyState() {
    AnimationSprite* shown = shownSprite();
    AnimationSprite* other = shown == idle_ ? fireSpr_ : idle_;
    // The hidden sprite is stopped first, so its animation does not run on unseen.
    if (other && other != shown) {
        other->stop();
        other->setVisible(false);
    }
    if (shown) shown->setVisible(true);
    play(dynamic_cast<TurretSpr*>(shown), state_);
}

void StaticTower::stopFireAni() {
    setTurretState(TurretReloading);
    setState(0);
}

void StaticTower::playOnceOrLoop(TurretSpr* sprite, int state) {
    if (state != 1) {
        if (sprite) sprite->play();
        return;
    }
    // With no frames there would be no end to wait for, and towers with an empty aiFire would stay
    // firing; the shot is ended at once instead.
    if (!sprite || !sprite->getAnimation() || sprite->getAnimation()->frameCount() == 0) {
        stopFireAni();
        return;
    }
    sprite->play(
        this, [this] { stopFireAni(); }, false);
}
