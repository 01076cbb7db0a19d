#include "battle/WorldScaler.h"
#include "battle/ScreenMath.h"
#include "battle/World.h"
#include <algorithm>

WorldScaler::WorldScaler(eng::Node* world)
    : world_(world), screen_(getScreenSize()), options_(Game::getInstance().options()) {
    if (eng::Node* map = world ? world->getChildByTag(World::kTagMap) : nullptr) map_ = map->getContentSize();
}

float WorldScaler::minScale() const {
    if (!(screen_.height > 0)) return 0;
    // Whole tenths of the aspect ratio: 1.4 and wider fits the width.
    bool wide = int(10 * screen_.width / screen_.height) > 13;
    float side = wide ? map_.width : map_.height;
    if (!(side > 0)) return 0; // no map: nothing to cover
    return (wide ? screen_.width : screen_.height) / side;
}

float WorldScaler::clamp(float scale) const {
    // Covering the screen wins over the content's maximum when the two disagree.
    return std::max(minScale(), std::min(scale, maxScale()));
}

float WorldScaler::scale(const eng::Touch* t1, const eng::Touch* t2) {
    if (!world_ || !t1 || !t2) return 0;
    float now = toucheToGLPoint(t1).distance(toucheToGLPoint(t2));
    float before = toucheToGLPoint(t1, true).distance(toucheToGLPoint(t2, true));
    if (before == 0 || !(screen_.width > 0)) return 0;
    float sign = options_.scaleInverse ? -1.f : 1.f;
    float next = clamp(world_->getScale() + (now - before) / screen_.width * options_.scaleFactor * sign);
    if (next == world_->getScale()) return 0;
    world_->setScale(next);
    return next;
}
