#pragma once
// A one-shot effect in the world: an animated sprite played once on the battle clock, after
// which the object kills itself and the world's clean-up takes it. Kind -1; explosions are
// not restored, so only the common saved fields are written.
#include "battle/GameObj.h"

class AnimatedNode;

class Explosion : public GameObj {
public:
    // The sprite becomes the explosion's child and starts at once.
    static Explosion* createWithSprite(AnimatedNode* sprite);
    // From an animated-sprite element; an element without frames kills the explosion at once.
    static Explosion* createFromXml(XmlNode elem);

    AnimatedNode* sprite() const { return sprite_; }

private:
    void start(AnimatedNode* sprite);
    AnimatedNode* sprite_ = nullptr; // a child
};
