/*
 * Moves one container node inside a view rectangle by dragging, gliding and bouncing. The touch
 * handlers shift the container at once and add up the movement; update() turns that sum into a
 * speed while a finger is down. release() then picks a bounce or a glide, which later update()
 * calls carry on, and a glide that runs past an edge becomes a bounce when bounceable. container_
 * is used without null checks, so init() has to install one before anything scales or moves it.
 */
#include "ui/ScrollView.h"
#include "backend/Renderer.h"
#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// A glide keeps this share of its speed after one second, and ends below kMinSpeed.
constexpr float kGlideKeepPerSecond = 0.05f;
constexpr float kMinSpeed = 10;
} // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* v = createNode<ScrollView>();
    if (!v) return nullptr;
    v->setViewSize(viewSize);
    if (container) v->setContainer(container);
    return v;
}

bool ScrollView::init() {
    if (!Layer::init()) return false;
    setTouchMode(true);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setContainer(nullptr);
    return true;
}

void ScrollView::setViewSize(const Size& s) {
    setContentSize(s);
}

void ScrollView::setContainer(Node* container) {
    if (!container) container = Node::create();
    // A container that already has a parent is ignored, and the current one stays in place.
    if (container == container_ || container->getParent()) return;
    if (container_) removeChild(container_, true);
    container_ = container;
    container_->setAnchorPoint(Vec2(0, 0));
    container_->setPosition(0, 0);
    container_->setScale(std::clamp(container_->getScaleX(), minScale_, std::max(minScale_, maxScale_)));
    addChild(container_);
}

void ScrollView::setMinScale(float s) {
    minScale_ = s;
    // Passing the current scale through the clamp applies the new limit at once: scale 1 with a
    // new minimum of 2 becomes 2.
    setZoomScale(getZoomScale());
}

void ScrollView::setMaxScale(float s) {
    maxScale_ = s;
    setZoomScale(getZoomScale());
}

void ScrollView::setZoomScale(float s) {
    s = std::clamp(s, minScale_, std::max(minScale_, maxScale_));
    // Written as a negation so that NaN is turned away along with zero and negative scales.
    if (!(s > 0)) return;
    container_->setScale(s);
    // The allowed range shrinks with the scale. View width 100, content 200: at scale 2 the offset
    // may reach -300, at scale 1 only -100, so x = -300 is pulled to -100.
    container_->setPosition(clampOffset(container_->getPosition()));
}

float ScrollView::getZoomScale() const {
    return container_->getScaleX();
}

Vec2 ScrollView::minContainerOffset() const {
    Size c = container_->getContentSize();
    float s = getZoomScale();
    // Content smaller than the view gives 0, not a positive bound, which pins it at (0, 0) and
    // keeps the low bound of clampOffset() from passing the high one.
    return Vec2(std::min(size_.width - c.width * s, 0.0f), std::min(size_.height - c.height * s, 0.0f));
}

Vec2 ScrollView::clampOffset(Vec2 o) const {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    return Vec2(std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y));
}

Vec2 ScrollView::masked(Vec2 d) const {
    if (direction_ == ScrollDirection::Horizontal)
        d.y = 0;
    else if (direction_ == ScrollDirection::Vertical)
        d.x = 0;
    return d;
}

void ScrollView::setContentOffset(const Vec2& offset) {
    bouncing_ = false;
    velocity_ = Vec2();
    container_->setPosition(offset);
}

Vec2 ScrollView::getContentOffset() const {
    return container_->getPosition();
}

bool ScrollView::touchBegan(Touch* t) {
    if (touch_ || !running_ || !t) return false;
    // A hidden ancestor hides this view without changing its own flag, so the whole parent chain
    // is checked.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    if (!Rect(0, 0, size_.width, size_.height).containsPoint(convertTouchToNodeSpace(t))) return false;
    touch_ = t;
    bouncing_ = false;
    velocity_ = dragVelocity_ = movedThisFrame_ = Vec2();
    return true;
}

void ScrollView::touchMoved(Touch* t) {
    if (t != touch_) return;
    Vec2 d = masked(convertToNodeSpace(t->getLocation()) - convertToNodeSpace(t->getPreviousLocation()));
    Vec2 o = container_->getPosition() + d;
    if (!bounceable_) o = clampOffset(o);
    // Counts the distance really moved, after clamping, so pushing against the edge of a view that
    // isn't bounceable builds up no glide speed.
    movedThisFrame_ += o - container_->getPosition();
    container_->setPosition(o);
}

void ScrollView::touchEnded(Touch* t) {
    if (t == touch_) release();
}

void ScrollView::touchCancelled(Touch* t) {
    if (t == touch_) release();
}

void ScrollView::release() {
    touch_ = nullptr;
    Vec2 o = container_->getPosition();
    if (clampOffset(o) != o) {
        startBounce();
        return;
    }
    // This is the speed measured by the last update(), so a finger that rested for a whole frame
    // before lifting starts no glide.
    velocity_ = dragVelocity_;
    if (velocity_.length() < kMinSpeed) velocity_ = Vec2();
}

void ScrollView::startBounce() {
    velocity_ = Vec2();
    bounceFrom_ = container_->getPosition();
    bounceTo_ = clampOffset(bounceFrom_);
    bounceTime_ = 0;
    bouncing_ = bounceFrom_ != bounceTo_;
}

void ScrollView::update(float dt) {
    if (dt <= 0) return;
    if (touch_) {
        dragVelocity_ = movedThisFrame_ / dt;
        movedThisFrame_ = Vec2();
        return;
    }
    if (bouncing_) {
        bounceTime_ += dt;
        float p = std::min(bounceTime_ / kBounceDuration, 1.0f);
        // Fast at first, then slowing: halfway through the time (p = 0.5) the container has
        // covered 0.75 of the way.
        float eased = 1 - (1 - p) * (1 - p);
        container_->setPosition(p >= 1 ? bounceTo_ : bounceFrom_ + (bounceTo_ - bounceFrom_) * eased);
        if (p >= 1) bouncing_ = false;
        return;
    }
    if (velocity_ == Vec2()) return;
    Vec2 o = container_->getPosition() + velocity_ * dt;
    // Raising to the power dt makes the slowdown independent of frame rate: two steps of 0.5 s
    // keep 0.05 of the speed in all, as one step of 1 s does.
    velocity_ = velocity_ * std::pow(kGlideKeepPerSecond, dt);
    if (velocity_.length() < kMinSpeed) velocity_ = Vec2();
    Vec2 in = clampOffset(o);
    if (in != o) {
        if (bounceable_) {
            // The overshoot has to be set first, because startBounce() takes its starting point
            // from the container.
            container_->setPosition(o);
            startBounce();
        } else {
            container_->setPosition(in);
            velocity_ = Vec2();
        }
        return;
    }
    container_->setPosition(o);
}

void ScrollView::visit(Renderer& r, const Affine& parentWorld) {
    if (!visible_) return;
    if (!clipping_) {
        Layer::visit(r, parentWorld);
        return;
    }
    Affine world = parentWorld.concat(nodeToParentTransform());
    r.pushClip(world.applyRect(Rect(0, 0, size_.width, size_.height)));
    Layer::visit(r, parentWorld);
    r.popClip();
}

void ScrollView::onEnter() {
    Layer::onEnter();
    scheduleUpdate();
}

void ScrollView::onExit() {
    // touchBegan() refuses new touches while touch_ is set, so one left over here would block
    // dragging after the view enters again.
    touch_ = nullptr;
    unscheduleUpdate();
    Layer::onExit();
}

} // namespace eng
