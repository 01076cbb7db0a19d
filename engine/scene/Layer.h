#pragma once
// Full-screen containers: scenes, layers (touch and back key) and the layer multiplexer.
#include "input/Touch.h"
#include "scene/Node.h"
#include <functional>

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

class Layer : public Node, public TargetedTouchDelegate, public StandardTouchDelegate, public KeypadDelegate {
public:
    static Layer* create();
    ~Layer() override;
    bool init() override;

    // Set touches (the default) or one-at-a-time touches by priority.
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Both take effect at once on a registered layer.
    void setTouchMode(bool targeted);
    virtual void setTouchPriority(int p);
    virtual int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool s);
    // Called while running to join the touch dispatcher; subclasses may register their own way.
    virtual void registerWithTouchDispatcher();
    virtual void unregisterFromTouchDispatcher();

    void setKeypadEnabled(bool on);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    bool touchBegan(Touch*) override { return false; }

    void onEnter() override;
    void onExit() override;

protected:
    bool touchEnabled_ = false;
    bool targeted_ = false;
    bool swallows_ = true;
    int touchPriority_ = 0;
    bool keypadEnabled_ = false;
};

class LayerColor : public Layer, public RGBAProtocol {
public:
    static LayerColor* create(const Color4B& c);
    static LayerColor* create(const Color4B& c, float w, float h);
    void setColor(const Color3B& c) override { color_ = c; }
    Color3B getColor() const override { return color_; }
    void setOpacity(uint8_t o) override { opacity_ = o; }
    uint8_t getOpacity() const override { return opacity_; }
    void draw(Renderer& r, const Affine& world) override;

protected:
    Color3B color_;
    uint8_t opacity_ = 255;
};

// Shows one of its layers (pages) at a time.
class LayerMultiplex : public Layer {
public:
    static LayerMultiplex* create();
    static LayerMultiplex* createWithLayer(Node* layer);
    void addLayer(Node* layer);
    // Shows page n instead of the current one (the old one leaves the scene, kept).
    void switchTo(unsigned n);
    // As switchTo, and drops the old page.
    void switchToAndReleaseMe(unsigned n);
    Node* getPage(unsigned n) const { return layers_.at(n); }
    unsigned getPageCount() const { return unsigned(layers_.size()); }
    unsigned getCurrentPage() const { return current_; }

private:
    RefArray<Node> layers_;
    unsigned current_ = 0;
};

} // namespace eng
