#pragma once
// The scene-graph node.
#include "core/Ref.h"
#include "core/Types.h"
#include "scene/Scheduler.h"
#include <string>
#include <vector>

namespace eng {

class Action;
class Renderer;
class Touch;

// Colour and opacity, for any node that opts in; fade and tint actions act through it.
class RGBAProtocol {
public:
    virtual ~RGBAProtocol() = default;
    virtual void setColor(const Color3B& c) = 0;
    virtual Color3B getColor() const = 0;
    virtual void setOpacity(uint8_t o) = 0;
    virtual uint8_t getOpacity() const = 0;
};

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // --- children --------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int z);
    virtual void addChild(Node* child, int z, int tag);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    void setParent(Node* p) { parent_ = p; }
    virtual void reorderChild(Node* child, int z);
    // Sorts by z, then by order of arrival; subclasses may sort their own way.
    virtual void sortAllChildren();
    void markChildrenDirty() { childrenDirty_ = true; }

    // --- properties ------------------------------------------------------
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    int getZOrder() const { return z_; }
    void setZOrder(int z);
    unsigned long getOrderOfArrival() const { return arrival_; }
    void setOrderOfArrival(unsigned long a) { arrival_ = a; }

    virtual void setPosition(const Vec2& p) {
        position_ = p;
        dirty_ = true;
    }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

    virtual void setAnchorPoint(const Vec2& a) {
        anchor_ = a;
        dirty_ = true;
    }
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }

    virtual void setContentSize(const Size& s) {
        size_ = s;
        dirty_ = true;
    }
    const Size& getContentSize() const { return size_; }

    virtual void setScale(float s) {
        scaleX_ = scaleY_ = s;
        dirty_ = true;
    }
    virtual void setScaleX(float s) {
        scaleX_ = s;
        dirty_ = true;
    }
    virtual void setScaleY(float s) {
        scaleY_ = s;
        dirty_ = true;
    }
    // The uniform scale; meaningful when x and y agree (x is returned otherwise).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, clockwise.
    virtual void setRotation(float deg) {
        rotation_ = deg;
        dirty_ = true;
    }
    float getRotation() const { return rotation_; }

    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    bool isRunning() const { return running_; }

    void* getUserData() const { return userData_; }
    void setUserData(void* d) { userData_ = d; }
    Ref* getUserObject() const { return userObject_.get(); }
    void setUserObject(Ref* o) { userObject_ = o; }

    // --- transforms ------------------------------------------------------
    const Affine& nodeToParentTransform() const {
        if (dirty_) refreshTransform();
        return local_;
    }
    Affine parentToNodeTransform() const { return nodeToParentTransform().inverse(); }
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& world) const { return worldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(const Vec2& local) const { return nodeToWorldTransform().apply(local); }
    // Relative to the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& world) const {
        return convertToNodeSpace(world) - getAnchorPointInPoints();
    }
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The content rectangle in the parent's coordinates.
    virtual Rect boundingBox() const;

    // --- life cycle ------------------------------------------------------
    // Called when the node joins a running scene (also when added to a running parent).
    virtual void onEnter();
    virtual void onExit();
    // Stops all actions and timers of this node and its children.
    virtual void cleanup();

    // --- drawing ---------------------------------------------------------
    // Draws the node and its children under the parent's world transform. A node that is not
    // a child may be visited too (a widget drawing a sprite it holds).
    virtual void visit(Renderer& r, const Affine& parentWorld);
    // Visits under the transform of the node's actual parent chain.
    void visit(Renderer& r);
    // Draws this node alone with the given world transform.
    virtual void draw(Renderer& r, const Affine& world) {
        (void)r;
        (void)world;
    }

    // --- actions ---------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t numberOfRunningActions() const;
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- timers ----------------------------------------------------------
    virtual void update(float dt) { (void)dt; }
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    void schedule(SEL_SCHEDULE sel, float interval = 0);
    void schedule(SEL_SCHEDULE sel, float interval, unsigned times, float delay);
    void scheduleOnce(SEL_SCHEDULE sel, float delay);
    void unschedule(SEL_SCHEDULE sel);
    bool isScheduled(SEL_SCHEDULE sel) const;
    void unscheduleAllSelectors();

protected:
    void refreshTransform() const;
    void insertChild(Node* child, int z);
    void detachChild(Node* child, size_t index, bool cleanup);

    // What a frame reads first, packed together so that a visit touches few cache lines.
    bool visible_ = true;
    bool running_ = false;
    bool childrenDirty_ = false;
    mutable bool dirty_ = true;
    int z_ = 0;
    std::vector<Node*> children_;
    mutable Affine local_;
    float rotation_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    Node* parent_ = nullptr;
    int tag_ = kInvalidTag;
    unsigned long arrival_ = 0;
    void* userData_ = nullptr;
    RefPtr<Ref> userObject_;

private:
    friend class ActionManager;
    // This node's running actions, oldest first, linked through the actions.
    Action* firstAction_ = nullptr;
    Action* lastAction_ = nullptr;
    size_t actionCount_ = 0;
};

// A node with its own colour and opacity.
class NodeRGBA : public Node, public RGBAProtocol {
public:
    static NodeRGBA* create();
    void setColor(const Color3B& c) override { color_ = c; }
    Color3B getColor() const override { return color_; }
    void setOpacity(uint8_t o) override { opacity_ = o; }
    uint8_t getOpacity() const override { return opacity_; }

protected:
    Color3B color_;
    uint8_t opacity_ = 255;
};

template <class T> T* createNode() {
    T* n = new T();
    if (n->init()) return autoreleased(n);
    delete n;
    return nullptr;
}

} // namespace eng
