#include "enemies/SoldierEnemy.h"
#include "gui/AnimSprites.h"
#include "paths/Travelers.h"
#include "scene/Director.h"
#include <cstdlib>

SoldierEnemy* SoldierEnemy::newFromXml(XmlNode def) {
    auto* e = new SoldierEnemy();
    if (!e->init() || !e->initWithXml(def)) {
        delete e;
        return nullptr;
    }
    return eng::autoreleased(e);
}

void SoldierEnemy::update(float dt) {
    // A corpse, or an enemy already taken off the field, never reaches the castle.
    if (isDead() || isNeedDel()) {
        Enemy::update(dt);
        return;
    }
    if (way_ && way_->isFinish()) {
        if (way_->state() != BuildNone) {
            buildPath();
        } else {
            missingEnemy();
            return;
        }
    }
    Enemy::update(dt);
    float v = speed();
    if (isDead() || isNeedDel() || v <= 0) return;
    move(v * dt);
    // The walk's frames only matter where they are drawn.
    if (!eng::Director::instance().drawsFrames()) return;
    float base = info_->getSpeed();
    if (ObjectState* st = shownState())
        if (base > 0 && st->getSpr(dir_)) st->setFrame(dir_, v / base * dt);
}

void SoldierEnemy::move(float d) {
    // Leg by leg in one call, so a long step passes every cell, checkpoint and the castle in
    // order instead of jumping over them.
    while (way_ && !way_->isFinish()) {
        eng::Vec2 p = way_->position(), at = getPosition();
        float e = at.distance(p);
        if (d <= e) {
            if (e > 0) setPosition(at + (p - at) * (d / e));
            return;
        }
        setPosition(p);
        d -= e;
        way_->next();
        if (way_->state() != BuildNone)
            buildPath();
        else if (!way_->isFinish())
            setDirInPoint(way_->position() - getPosition());
        if (!way_->isFinish()) {
            int want = baseZ() + way_->index();
            if (std::abs(want - getZOrder()) > 1) setZ(this, way_->index(), false);
        }
    }
}

void SoldierEnemy::buildPath() {
    Enemy::buildPath();
    if (way_ && !way_->isFinish()) setDirInPoint(way_->position() - getPosition());
}

void SoldierEnemy::kill() {
    if (isDead()) return;
    GraphEnemy::kill();
    if (shown_ == EnemyIdle) {
        del();
        return;
    }
    playOnce([this] { decompose(); });
}
