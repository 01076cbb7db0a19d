#pragma once
// The hero's bomb: falls from the hero's height onto its mark, bursts, and hurts every enemy
// within its range, less with distance. Reused: after the burst it leaves the world.
#include "core/Ref.h"
#include "data/Xml.h"
#include "scene/Node.h"

class AnimationSprite;
class SfxRndPlay;

class AbilityBomb : public eng::Node {
public:
    static constexpr int kWorldZ = 511;
    static AbilityBomb* create(XmlNode abilityElem);
    bool initWithXml(XmlNode abilityElem);
    // Drops the bomb at p (world points): into the world, falling, then the burst.
    void playWithPos(const eng::Vec2& p);
    void setHeight(float h) { height_ = h; }
    float getHeight() const { return height_; }
    bool isInPlay() const { return getParent() != nullptr; }
    // The damage at a distance (before the enemy's group modifier): full at the centre,
    // minDamage percent at the edge, nothing beyond.
    float damageAt(float distance) const;
    // Hurts the enemies in range; the fall's end calls it.
    void burst();

    float damage() const { return damage_; }
    float minDamage() const { return minDamage_; }
    float range() const { return range_; }

private:
    XmlNode elem_ = nullptr;
    float damage_ = 10, minDamage_ = 10, range_ = 10, height_ = 0;
    eng::RefPtr<SfxRndPlay> sfx_;
    AnimationSprite* fall_ = nullptr;  // child
    AnimationSprite* blast_ = nullptr; // child
};
