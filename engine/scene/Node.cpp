/*
 * Keeps a tree of reference-counted nodes, carries enter, exit and cleanup through it, and draws
 * it in z order under lazily rebuilt transforms. A parent holds one reference on each child, while
 * the child's parent_ is a plain back pointer. Adding to a running parent enters the child at
 * once; removing exits a running child, optionally cleans it up and drops the reference. Actions
 * and timers go to the director's two managers with the node as target, and start paused while the
 * node is not running.
 */
#include "scene/Node.h"
#include "actions/Action.h"
#include "backend/Renderer.h"
#include "input/Touch.h"
#include "scene/Director.h"
#include <algorithm>
#include <cmath>

namespace eng {

namespace {
unsigned long g_arrival = 0;
Scheduler& sched() {
    return Director::instance().getScheduler();
}
ActionManager& actions() {
    return Director::instance().getActionManager();
}
} // namespace

Node* Node::create() {
    return createNode<Node>();
}
NodeRGBA* NodeRGBA::create() {
    return createNode<NodeRGBA>();
}

Node::Node() = default;

Node::~Node() {
    // The director may already be gone at process exit; it then holds no timers of ours.
    if (Director::exists()) {
        actions().removeAllActionsFromTarget(this);
        sched().unscheduleAllForTarget(this);
    }
    // A child may outlive this node through other references, so its back pointer is cleared
    // before the parent's reference goes.
    for (Node* c : children_) {
        c->parent_ = nullptr;
        c->release();
    }
}

void Node::addChild(Node* child) {
    addChild(child, child ? child->z_ : 0, child ? child->tag_ : kInvalidTag);
}
void Node::addChild(Node* child, int z) {
    addChild(child, z, child ? child->tag_ : kInvalidTag);
}

// A null child, one that already has a parent, or the node itself is ignored. onEnter comes last
// so that the child already has its parent and its place in the list.
void Node::addChild(Node* child, int z, int tag) {
    if (!child || child->parent_ || child == this) return;
    child->tag_ = tag;
    insertChild(child, z);
    child->parent_ = this;
    if (running_) child->onEnter();
}

void Node::insertChild(Node* child, int z) {
    child->retain();
    child->z_ = z;
    // The counter is shared by all parents, so a later arrival gets a higher number and sorts
    // after earlier siblings of equal z.
    child->arrival_ = ++g_arrival;
    children_.push_back(child);
    childrenDirty_ = true;
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
    // Exit and cleanup run while parent_ is still set, so their overrides can still reach the
    // parent.
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    // Look the child up again: onExit may have changed the list.
    if (index >= children_.size() || children_[index] != child) {
        auto it = std::find(children_.begin(), children_.end(), child);
        if (it == children_.end()) {
            child->release();
            return;
        }
        index = size_t(it - children_.begin());
    }
    children_.erase(children_.begin() + long(index));
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(child, size_t(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    std::vector<Node*> old;
    // Emptying the list first means that callbacks see no old children, and a child added by one
    // of them lands in the new list and stays. The references move with the pointers and are
    // released below.
    old.swap(children_);
    for (Node* c : old) {
        if (c->running_) c->onExit();
        if (cleanup) c->cleanup();
        c->parent_ = nullptr;
        c->release();
    }
}

void Node::removeFromParent(bool cleanup) {
    // The parent's reference may be the last one, so a caller that needs the node afterwards must
    // hold its own.
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    // The first match in list order wins, so when tags repeat, sorting can change the result.
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    child->z_ = z;
    // A fresh number puts the child last among its equals even when z is unchanged: with A, B and
    // C all at 0, reordering A to 0 gives B, C, A.
    child->arrival_ = ++g_arrival;
    childrenDirty_ = true;
}

void Node::setZOrder(int z) {
    if (parent_)
        parent_->reorderChild(this, z);
    else
        z_ = z;
}

void Node::sortAllChildren() {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

void Node::refreshTransform() const {
    float r = degToRad(rotation_);
    float cs = std::cos(r), sn = std::sin(r);
    // Clockwise rotation in a y-up space, applied after scale, around the anchor point.
    Affine t;
    t.a = cs * scaleX_;
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    Vec2 ap = getAnchorPointInPoints();
    // The translation makes the anchor point land on position_. With size 100 by 50, anchor (0.5,
    // 0.5), scale 2, no rotation and position (200, 100), ap is (50, 25) and the translation is
    // (100, 50), so (50, 25) maps to (200, 100).
    t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
    t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
    local_ = t;
    dirty_ = false;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->nodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyRect(Rect(0, 0, size_.width, size_.height));
}

void Node::onEnter() {
    // Set before the children enter, so that a node added by a child's onEnter is entered by
    // addChild itself; it is not in the copy below.
    running_ = true;
    // Copy: a child's onEnter may add or remove siblings.
    std::vector<Node*> kids(children_);
    for (Node* c : kids)
        c->retain();
    for (Node* c : kids) {
        // An earlier sibling's callback may have removed this child or entered it already.
        if (c->parent_ == this && !c->running_) c->onEnter();
        c->release();
    }
    resumeSchedulerAndActions();
}

void Node::onExit() {
    pauseSchedulerAndActions();
    running_ = false;
    std::vector<Node*> kids(children_);
    for (Node* c : kids)
        c->retain();
    for (Node* c : kids) {
        if (c->parent_ == this && c->running_) c->onExit();
        c->release();
    }
}

void Node::cleanup() {
    stopAllActions();
    // This drops the scheduler's pause flag along with the timers. Timers set later on a node that
    // is not running still start paused, because schedule passes !running_.
    unscheduleAllSelectors();
    std::vector<Node*> kids(children_);
    for (Node* c : kids)
        c->retain();
    for (Node* c : kids) {
        c->cleanup();
        c->release();
    }
}

void Node::visit(Renderer& r, const Affine& parentWorld) {
    // Returning here skips the whole subtree, not just this node.
    if (!visible_) return;
    Affine world = parentWorld.concat(nodeToParentTransform());
    if (children_.empty()) {
        draw(r, world);
        return;
    }
    // The loops below rely on this order: negative z is drawn behind the node, the rest in front.
    // Children at -1, 0 and 2 give -1, the node, 0, 2.
    sortAllChildren();
    // Children are scattered on the heap: fetch the next one while this one is drawn.
    size_t i = 0, n = children_.size();
    for (; i < n && children_[i]->z_ < 0; ++i) {
        if (i + 1 < n) __builtin_prefetch(children_[i + 1]);
        children_[i]->visit(r, world);
    }
    draw(r, world);
    for (; i < children_.size(); ++i) {
        if (i + 1 < children_.size()) __builtin_prefetch(children_[i + 1]);
        children_[i]->visit(r, world);
    }
}

void Node::visit(Renderer& r) {
    visit(r, parent_ ? parent_->nodeToWorldTransform() : Affine::identity());
}

Action* Node::runAction(Action* action) {
    // A node paused on purpose (pauseSchedulerAndActions) keeps new actions paused too.
    if (action) actions().addAction(action, this, !running_ || sched().isTargetPaused(this));
    return action;
}
void Node::stopAllActions() {
    actions().removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    actions().removeAction(action);
}
void Node::stopActionByTag(int tag) {
    actions().removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return actions().getActionByTag(tag, const_cast<Node*>(this));
}
size_t Node::numberOfRunningActions() const {
    return actions().numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

void Node::pauseSchedulerAndActions() {
    sched().pauseTarget(this);
    actions().pauseTarget(this);
}
void Node::resumeSchedulerAndActions() {
    sched().resumeTarget(this);
    actions().resumeTarget(this);
}

void Node::scheduleUpdate(int priority) {
    // The lambda holds a bare this, which the destructor's unscheduleAllForTarget removes in time.
    // The call is virtual, so a subclass's update runs.
    sched().scheduleUpdate(
        this, [this](float dt) { update(dt); }, priority, !running_);
}
void Node::unscheduleUpdate() {
    sched().unscheduleUpdate(this);
}
void Node::schedule(SEL_SCHEDULE sel, float interval) {
    sched().schedule(this, sel, interval, Scheduler::kForever, 0, !running_);
}
void Node::schedule(SEL_SCHEDULE sel, float interval, unsigned times, float delay) {
    sched().schedule(this, sel, interval, times, delay, !running_);
}
void Node::scheduleOnce(SEL_SCHEDULE sel, float delay) {
    // One firing with interval 0: a delay of 0 makes it fire the first time the scheduler reaches
    // it unpaused.
    sched().schedule(this, sel, 0, 1, delay, !running_);
}
void Node::unschedule(SEL_SCHEDULE sel) {
    sched().unschedule(this, sel);
}
bool Node::isScheduled(SEL_SCHEDULE sel) const {
    return sched().isScheduled(const_cast<Node*>(this), sel);
}
void Node::unscheduleAllSelectors() {
    sched().unscheduleAllForTarget(this);
}

} // namespace eng
