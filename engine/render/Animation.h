#pragma once
// Frame animations: the frame list and the action that shows it on a sprite.
#include "actions/Action.h"
#include "core/Ref.h"
#include "render/SpriteFrame.h"
#include <vector>

namespace eng {

class Sprite;

// An ordered list of frames shown for the same time each; it may hold no frames.
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit);

    void addSpriteFrame(SpriteFrame* frame) { frames_.push_back(frame); }
    void addSpriteFrameWithTexture(Texture2D* tex, const Rect& rect);
    const RefArray<SpriteFrame>& getFrames() const { return frames_; }
    size_t frameCount() const { return frames_.size(); }

    float getDelayPerUnit() const { return delay_; }
    void setDelayPerUnit(float d) { delay_ = d > 0 ? d : 0; }
    // Delay times the frame count.
    float getDuration() const { return delay_ * float(frames_.size()); }
    // Whether an Animate of this animation goes back to the frame shown before, at its end.
    bool getRestoreOriginalFrame() const { return restore_; }
    void setRestoreOriginalFrame(bool r) { restore_ = r; }

protected:
    Animation() = default;
    RefArray<SpriteFrame> frames_;
    float delay_ = 0;
    bool restore_ = false;
};

// Shows the animation's frames on a sprite over the animation's duration. The frame at time t
// is floor(count * t), at most count - 1; the sprite's frame is set only when that index
// changes, and the first update always sets one. With restore-original-frame on, stop() (called
// when the action ends) shows the frame the sprite had at the start.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    Animation* getAnimation() const { return animation_.get(); }
    // Starts as the animation's flag.
    bool getRestoreOriginalFrame() const { return restore_; }
    void setRestoreOriginalFrame(bool r) { restore_ = r; }
    // The index shown last, -1 before the first.
    long lastFrameIndex() const { return lastIndex_; }

protected:
    Animate() = default;
    virtual bool initWithAnimation(Animation* animation);

    RefPtr<Animation> animation_;
    Sprite* sprite_ = nullptr;
    RefPtr<SpriteFrame> original_;
    bool restore_ = false;
    long lastIndex_ = -1;
};

} // namespace eng
