/*
 * Looks up the game's TowerRange afresh for each operation instead of keeping a pointer. Without
 * one, the commands do nothing and the queries give 0 or false.
 */
#include "hud/RangeCircle.h"
#include "battle/Game.h"
#include "battle/GameObj.h"
#include "towers/Tower.h"
#include "towers/TowerRange.h"

namespace {
unsigned shows_ = 0;

TowerRange* circle() {
    return dynamic_cast<TowerRange*>(Game::getInstance().towerRange());
}
} // namespace

namespace rangecircle {

void show(int colour, float r) {
    ++shows_;
    if (TowerRange* c = circle()) c->show(colour, r);
}

void showFor(int colour, GameObj* tower) {
    auto* t = dynamic_cast<Tower*>(tower);
    if (!t) return;
    // Counted only once the cast has succeeded: a null or non-tower argument leaves both circle
    // and count alone.
    ++shows_;
    if (TowerRange* c = circle()) c->show(colour, t);
}

void hide() {
    if (TowerRange* c = circle()) c->hide();
}

void moveTo(const eng::Vec2& p) {
    if (TowerRange* c = circle()) c->setPosition(p);
}

float radius() {
    TowerRange* c = circle();
    return c ? c->getRadius() : 0;
}

bool visible() {
    TowerRange* c = circle();
    return c && c->isVisible();
}

unsigned shows() {
    return shows_;
}

} // namespace rangecircle
