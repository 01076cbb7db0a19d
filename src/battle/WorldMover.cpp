/*
 * Pans the world by a finger's step and limits the new position. Map and screen sizes are read
 * once, in the constructor, while the world's scale is read at each clamp.
 */
#include "battle/WorldMover.h"
#include "base/CALog.h"
#include "battle/ScreenMath.h"
#include "battle/World.h"
#include "gui/ScreenAdapt.h"
#include <algorithm>

WorldMover::WorldMover(eng::Node* world)
    : world_(world), screen_(getScreenSize()), options_(Game::getInstance().options()) {
    if (eng::Node* map = world ? world->getChildByTag(World::kTagMap) : nullptr) map_ = map->getContentSize();
}

namespace {
// Between the two bounds, whichever is smaller.
float between(float v, float a, float b) {
    return clampd(v, std::min(a, b), std::max(a, b));
}
} // namespace

eng::Vec2 WorldMover::clamp(const eng::Vec2& p) const {
    float s = world_ ? world_->getScale() : 1.f;
    float dx = getGlobalDeltaPosition().x;
    // With a map 2000 wide at scale 1, a screen 1000 wide and dx 20, x runs from -1020 to -20. A
    // scaled map smaller than the screen swaps the order of the bounds, which between allows for.
    float xA = -dx, xB = -(map_.width * s - screen_.width + dx);
    float yA = 0, yB = -(map_.height * s - screen_.height);
    CALog("WorldMover::pos %f", double(p.x));
    CALog("WorldMover::minPos %f", double(std::min(xA, xB)));
    CALog("WorldMover::maxPos %f", double(std::max(xA, xB)));
    return eng::Vec2(between(p.x, xA, xB), between(p.y, yA, yB));
}

void WorldMover::move(const eng::Touch* touch) {
    if (!world_ || !touch) return;
    float sign = options_.scrollInverse ? -1.f : 1.f;
    eng::Vec2 step = GetDirInTouch(touch) * (options_.scrollFactor * sign);
    world_->setPosition(clamp(world_->getPosition() + step));
}
