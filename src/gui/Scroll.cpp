/*
 * Moves a container of items along one axis and turns positions into item indices and back. Item i
 * is active at -i * span, so positions fall as indices rise. ScrollEx measures a drag between
 * TouchesBegan and TouchesEnded, then either glides to an item or starts a ScrollMover fling whose
 * callback is endMove. Both kinds of motion write the position through setScrollPos, so a running
 * action is stopped before a new position or motion is set.
 */
#include "gui/Scroll.h"
#include "gui/ScrollMover.h"
#include "scene/Director.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

using eng::Node;
using eng::Vec2;

// --- Scroll ---------------------------------------------------------------------------

Scroll* Scroll::create(NewScrollCfg* cfg) {
    auto* s = new Scroll(cfg);
    s->init();
    return eng::autoreleased(s);
}

Scroll::Scroll(NewScrollCfg* cfg) : cfg_(cfg ? cfg : NewScrollCfg::create()) {
    container_ = Node::create();
    addChild(container_);
}

void Scroll::addItem(Node* item) {
    if (item) container_->addChild(item);
}

void Scroll::addItem(Node* item, int z, int tag) {
    if (item) container_->addChild(item, z, tag);
}

Node* Scroll::getItemByTag(int tag) const {
    return container_->getChildByTag(tag);
}

const std::vector<Node*>& Scroll::getItems() const {
    return container_->getChildren();
}

int Scroll::count() const {
    return int(container_->getChildrenCount());
}

// The scroll position and the current item of a ScrollEx stay as they were.
void Scroll::reset() {
    stopAllActions();
    container_->removeAllChildren();
}

void Scroll::setScrollPos(float p) {
    // A non-finite value is dropped, because later drags and glides start from the stored
    // position.
    if (!std::isfinite(p)) return;
    if (horizontal())
        container_->setPositionX(p);
    else
        container_->setPositionY(p);
}

float Scroll::scroll() const {
    return horizontal() ? container_->getPositionX() : container_->getPositionY();
}

float Scroll::spanLength() const {
    const eng::Size& s = cfg_->itemSize;
    return (horizontal() ? s.width : s.height) + itemBorder();
}

Vec2 Scroll::itemOffset() const {
    return horizontal() ? Vec2(spanLength(), 0) : Vec2(0, spanLength());
}

// Ten items with a span of 300 on a screen 768 high give 10.7 * 300 - 384 = 2826, so minPos() is
// -2826.
float Scroll::maxLen() const {
    float h = eng::Director::instance().getWinSize().height;
    float k = h < 1080 ? 0.7f : 2.5f;
    return (float(count()) + k) * spanLength() - h / 2;
}

// Allows half a span beyond either end: with that strip of ten, positions from -2976 to 150.
float Scroll::clampPos(float p) const {
    float half = spanLength() / 2;
    float lo = minPos() - half, hi = maxPos() + half;
    // A strip shorter than half the screen: it stays within half a span of its first item.
    if (lo > hi) lo = hi - 2 * half;
    if (!(p >= lo)) return lo; // also a position that is not a number
    return p > hi ? hi : p;
}

// The end checks come before the finite check, so an infinite position still selects the last or
// first item. In between it rounds: -1000 with a span of 300 is 3.33 spans, so item 3.
int Scroll::posToIdx(float p) const {
    int n = count();
    if (p < minPos()) return n - 1;
    if (p > maxPos()) return 0;
    float span = spanLength();
    if (!(span > 0) || !std::isfinite(p)) return 0;
    float r = std::round(std::fabs(p) / span);
    r = std::min(r, float(n - 1));
    return r < 0 ? 0 : int(r);
}

float Scroll::toStartPos() const {
    return clampPos(-std::numeric_limits<float>::max());
}

// A content height of 600 at y 300 accepts touches from 15 to 585.
bool Scroll::inTouchBand(float y) const {
    float h = getContentSize().height;
    float sy = getPositionY();
    float lower = std::fabs(std::trunc(h / 2 - sy)) + kTouchBand;
    float upper = (h / 2 + sy) - kTouchBand;
    return y >= lower && y <= upper;
}

void Scroll::selectedItem(int i) {
    stopAllActions();
    setScrollPos(posFromItem(i));
}

void Scroll::moveToItem(int i) {
    stopAllActions();
    float target = posFromItem(i);
    float d = target - scroll();
    float span = spanLength();
    float time = span > 0 ? cfg_->movedTime / span * std::fabs(std::trunc(d)) : 0;
    // A distance under one point truncates to zero time, which would be a divisor below, so the
    // strip jumps instead.
    if (!(time >= kEpsilon) || !std::isfinite(time)) {
        setScrollPos(target);
        return;
    }
    // Braking evenly from 2d/t to zero covers exactly d in time t. For d = -144, a span of 72 and
    // movedTime 0.5, the time is 1 s, the deceleration 288 and the starting speed 288.
    float decel = 2 * d / (time * time);
    ScrollMover* m =
        ScrollMover::create(d < 0 ? -1.f : 1.f, std::sqrt(std::fabs(2 * decel * d)), decel, false);
    m->setDestination(target);
    runAction(m);
}

// --- ScrollEx ---------------------------------------------------------------------------

namespace {
ScrollEx::Clock& touchClock() {
    static ScrollEx::Clock c;
    return c;
}

int clampIndex(int i, int n) {
    return n <= 0 ? 0 : std::min(std::max(i, 0), n - 1);
}
} // namespace

void ScrollEx::setClock(Clock c) {
    touchClock() = std::move(c);
}

int64_t ScrollEx::now() {
    if (touchClock()) return touchClock()();
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

ScrollEx* ScrollEx::create(NewScrollCfg* cfg) {
    auto* s = new ScrollEx(cfg);
    s->init();
    return eng::autoreleased(s);
}

ScrollEx::ScrollEx(NewScrollCfg* cfg) : Scroll(cfg) {
    setPosition(cfg_->position);
    setContentSize(cfg_->contentSize);
}

// The index is stored before the delegate is called, so the delegate already reads the new one
// from getCurrentItem().
void ScrollEx::setCurrent(int i) {
    if (i == current_) return;
    current_ = i;
    if (delegate_) delegate_->onSetlectedItem(i);
}

void ScrollEx::selectedItem(int i) {
    i = clampIndex(i, count());
    Scroll::selectedItem(i);
    setCurrent(i);
}

void ScrollEx::moveToItem(int i) {
    i = clampIndex(i, count());
    setCurrent(i);
    Scroll::moveToItem(i);
}

// A snapped fling normally rests on its item already, so this mainly updates the current item;
// after a stop at an end of the strip it also glides back.
void ScrollEx::endMove() {
    moveToItem(toItem());
    if (delegate_) delegate_->onScrollEndMove();
}

float ScrollEx::touchY(const eng::Touch* t) const {
    Vec2 p = t->getLocation();
    return parent_ ? parent_->convertToNodeSpace(p).y : p.y;
}

void ScrollEx::TouchesBegan(const eng::TouchSet& touches) {
    if (touches.empty() || !touches.front()) return;
    dist_ = Vec2();
    tracking_ = false;
    // A touch that starts outside the band leaves tracking off, so its later events are ignored
    // and a running motion goes on.
    if (!inTouchBand(touchY(touches.front()))) return;
    stopAllActions();
    touchStart_ = touchLast_ = now();
    tracking_ = true;
}

void ScrollEx::TouchesMoved(const eng::TouchSet& touches) {
    if (touches.empty() || !touches.front() || !tracking_) return;
    eng::Touch* t = touches.front();
    if (!inTouchBand(touchY(t))) {
        // Leaving the band counts as lifting the finger; tracking is then off, so the real lift
        // does nothing more.
        TouchesEnded(touches);
        return;
    }
    Vec2 m = t->getLocation() - t->getPreviousLocation();
    dist_ += m;
    touchLast_ = now();
    setScrollPos(clampPos(scroll() + (horizontal() ? m.x : m.y)));
}

void ScrollEx::TouchesEnded(const eng::TouchSet& touches) {
    if (touches.empty() || !touches.front() || !tracking_) return;
    tracking_ = false;
    eng::Touch* t = touches.front();
    touchLast_ = now();
    dist_ += t->getLocation() - t->getPreviousLocation();
    float d = horizontal() ? dist_.x : dist_.y;
    float len = std::fabs(d);
    double secs = double(touchLast_ - touchStart_) / 1e6;
    // A drag with no measurable duration counts as infinitely fast and is capped below; the zero
    // length case avoids 0 / 0.
    float speed = len == 0 ? 0.f : (secs > 0 ? float(len / secs) : std::numeric_limits<float>::infinity());
    const NewScrollCfg& c = *cfg_;
    // With the default limits, 50 points in 0.2 s (250 per second) is too slow and settles on the
    // nearest item, 50 points in 0.08 s (625) moves one item, and 100 points in 0.1 s (1000)
    // becomes a fling.
    if (len < c.clickingError || speed < c.minSpeed) {
        moveToItem(toItem());
    } else if (len < c.shortTouchLen) {
        // A drag towards negative positions leads to the next item, counted from the current item
        // and not from where the strip is now.
        moveToItem(clampIndex(current_ + (d < 0 ? 1 : -1), count()));
    } else {
        float v = std::min(std::max(speed, c.minSpeed), c.maxSpeed);
        stopAllActions();
        ScrollMover* m = ScrollMover::create(d < 0 ? -1.f : 1.f, v, c.damping, true);
        m->setTargetCallback(this);
        m->setSelector(&ScrollEx::endMove);
        runAction(m);
    }
}
