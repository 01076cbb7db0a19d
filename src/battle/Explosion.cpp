/*
 * Ties a game object's life to one run of an animated sprite.
 */
#include "battle/Explosion.h"
#include "gui/AnimSprites.h"

Explosion* Explosion::createWithSprite(AnimatedNode* sprite) {
    Explosion* e = eng::createNode<Explosion>();
    if (e) e->start(sprite);
    return e;
}

Explosion* Explosion::createFromXml(XmlNode elem) {
    return createWithSprite(AnimationSprite::newSprFromXml(elem));
}

void Explosion::start(AnimatedNode* sprite) {
    sprite_ = sprite;
    if (!sprite || !sprite->getAnimation() || sprite->getAnimation()->frameCount() == 0) {
        if (sprite) addChild(sprite);
        // With no sprite, animation or frames, the object ends here instead of waiting for the
        // callback given to play().
        kill();
        return;
    }
    addChild(sprite);
    sprite->play(
        this, [this] { kill(); }, false);
}
