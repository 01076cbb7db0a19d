/*
 * Builds frame lists and plays them on a sprite. Animate copies the duration and restore flag when
 * it is initialised, so later changes to them on the Animation do not reach it, while frames are
 * read from the shared list at each update. startWithTarget must come first, as update does
 * nothing without a sprite.
 */
#include "render/Animation.h"
#include "render/Sprite.h"
#include <cmath>

namespace eng {

Animation* Animation::create() {
    return autoreleased(new Animation());
}

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit) {
    auto* a = new Animation();
    for (SpriteFrame* f : frames)
        a->addSpriteFrame(f);
    a->setDelayPerUnit(delayPerUnit);
    return autoreleased(a);
}

void Animation::addSpriteFrameWithTexture(Texture2D* tex, const Rect& rect) {
    addSpriteFrame(SpriteFrame::create(tex, rect));
}

Animate* Animate::create(Animation* animation) {
    auto* a = new Animate();
    if (!a->initWithAnimation(animation)) {
        delete a;
        return nullptr;
    }
    return autoreleased(a);
}

Animate::~Animate() = default;

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation) return false;
    animation_ = animation;
    restore_ = animation->getRestoreOriginalFrame();
    float d = animation->getDuration();
    duration_ = d > 0 ? d : 0;
    return true;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    lastIndex_ = -1;
    original_.reset();
    if (sprite_ && restore_) original_ = sprite_->displayFrame();
}

void Animate::update(float t) {
    size_t count = animation_->frameCount();
    if (!sprite_ || count == 0) return;
    float f = std::floor(float(count) * t);
    // With 4 frames, t 0.5 gives index 2, and t 1 gives 4, which is held to 3. Negative t shows
    // frame 0.
    long idx = f >= float(count) ? long(count) - 1 : (f > 0 ? long(f) : 0);
    if (idx == lastIndex_) return;
    lastIndex_ = idx;
    sprite_->setDisplayFrame(animation_->getFrames()[size_t(idx)]);
}

void Animate::stop() {
    // Has to run before the lines below let go of the saved frame and the sprite.
    if (sprite_ && restore_ && original_) sprite_->setDisplayFrame(original_.get());
    original_.reset();
    sprite_ = nullptr;
    ActionInterval::stop();
}

} // namespace eng
