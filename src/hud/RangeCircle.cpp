#include "hud/RangeCircle.h"
#include "battle/Game.h"
#include "battle/GameObj.h"
#include "scene/Node.h"

namespace {
float radius_ = 0;
unsigned shows_ = 0;
} // namespace

namespace rangecircle {

void show(int colour, float r) {
    (void)colour;
    ++shows_;
    radius_ = r;
    if (eng::Node* c = Game::getInstance().towerRange()) c->setVisible(true);
}

void showFor(int colour, GameObj* tower) {
    if (!tower) return;
    show(colour, radius_);
    moveTo(tower->getPosition());
}

void hide() {
    if (eng::Node* c = Game::getInstance().towerRange()) c->setVisible(false);
}

void moveTo(const eng::Vec2& p) {
    if (eng::Node* c = Game::getInstance().towerRange()) c->setPosition(p);
}

float radius() {
    return radius_;
}

bool visible() {
    eng::Node* c = Game::getInstance().towerRange();
    return c && c->isVisible();
}

unsigned shows() {
    return shows_;
}

} // namespace rangecircle
