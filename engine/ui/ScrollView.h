#pragma once
// A clipping scroll view: a container node dragged inside a view rectangle (the scroll view's
// content size). Past the ends the container follows the finger when bounceable and eases
// back to the edge after release; a release in range glides on and slows down.
//
// The container is anchored at its bottom-left corner; its position is the content offset,
// between minContainerOffset() (view size − scaled container size, at most 0) and (0, 0).
#include "scene/Layer.h"

namespace eng {

enum class ScrollDirection { Horizontal, Vertical, Both };

class ScrollView : public Layer {
public:
    static constexpr float kBounceDuration = 0.25f;

    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool init() override;

    void setViewSize(const Size& s);
    const Size& getViewSize() const { return size_; }
    // Replaces the container (a null one gets an empty node).
    void setContainer(Node* container);
    Node* getContainer() const { return container_; }
    void setDirection(ScrollDirection d) { direction_ = d; }
    ScrollDirection getDirection() const { return direction_; }
    void setBounceable(bool b) { bounceable_ = b; }
    bool isBounceable() const { return bounceable_; }
    void setClippingToBounds(bool c) { clipping_ = c; }
    bool isClippingToBounds() const { return clipping_; }

    // The container's scale, kept inside [min, max] (both 1 unless set).
    void setMinScale(float s);
    void setMaxScale(float s);
    float getMinScale() const { return minScale_; }
    float getMaxScale() const { return maxScale_; }
    void setZoomScale(float s);
    float getZoomScale() const;

    // Moves the container; out-of-range offsets are kept (a bounceable view eases them back
    // only after a drag). Stops any glide or bounce.
    void setContentOffset(const Vec2& offset);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return Vec2(0, 0); }

    bool isDragging() const { return touch_ != nullptr; }
    // Gliding or bouncing back after a release.
    bool isMoving() const { return bouncing_ || velocity_ != Vec2(); }

    bool touchBegan(Touch* t) override;
    void touchMoved(Touch* t) override;
    void touchEnded(Touch* t) override;
    void touchCancelled(Touch* t) override;

    void update(float dt) override;
    void visit(Renderer& r, const Affine& parentWorld) override;
    void onEnter() override;
    void onExit() override;

protected:
    Vec2 clampOffset(Vec2 o) const;
    Vec2 masked(Vec2 d) const;
    void release();
    void startBounce();

    Node* container_ = nullptr;
    ScrollDirection direction_ = ScrollDirection::Both;
    bool bounceable_ = true;
    bool clipping_ = true;
    float minScale_ = 1, maxScale_ = 1;

    Touch* touch_ = nullptr;
    Vec2 movedThisFrame_;
    Vec2 dragVelocity_; // of the finger, measured frame by frame
    Vec2 velocity_;     // points per second while gliding
    bool bouncing_ = false;
    float bounceTime_ = 0;
    Vec2 bounceFrom_, bounceTo_;
};

} // namespace eng
