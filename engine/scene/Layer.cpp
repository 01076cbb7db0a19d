/*
 * Sizes scenes and layers to the window, ties a layer's input registrations to its time on stage,
 * draws flat colour and swaps pages. The enabling setters store their flag and touch the
 * dispatchers only while the layer runs; onEnter and onExit join and leave according to the stored
 * flags. LayerMultiplex adds one page at a time as a child, while its array holds on to the
 * others.
 */
#include "scene/Layer.h"
#include "backend/Renderer.h"
#include "scene/Director.h"

namespace eng {

Scene* Scene::create() {
    return createNode<Scene>();
}

bool Scene::init() {
    setContentSize(Director::instance().getWinSize());
    return true;
}

Layer* Layer::create() {
    return createNode<Layer>();
}

Layer::~Layer() {
    // A layer may outlive the director, and asking for the instance then would create a new one.
    if (Director::exists()) {
        // All three roles are removed whatever the flags say, since a subclass may have registered
        // in its own way. The casts pick the overload for each touch role.
        Director::instance().getTouchDispatcher().remove(static_cast<TargetedTouchDelegate*>(this));
        Director::instance().getTouchDispatcher().remove(static_cast<StandardTouchDelegate*>(this));
        Director::instance().getKeypadDispatcher().remove(this);
    }
}

bool Layer::init() {
    setContentSize(Director::instance().getWinSize());
    return true;
}

void Layer::registerWithTouchDispatcher() {
    auto& td = Director::instance().getTouchDispatcher();
    if (targeted_)
        td.addTargeted(this, touchPriority_, swallows_);
    else
        td.addStandard(this, touchPriority_);
}

void Layer::unregisterFromTouchDispatcher() {
    auto& td = Director::instance().getTouchDispatcher();
    td.remove(static_cast<TargetedTouchDelegate*>(this));
    td.remove(static_cast<StandardTouchDelegate*>(this));
}

void Layer::setTouchEnabled(bool on) {
    if (touchEnabled_ == on) return;
    touchEnabled_ = on;
    if (!running_) return;
    if (on)
        registerWithTouchDispatcher();
    else
        unregisterFromTouchDispatcher();
}

void Layer::setTouchPriority(int p) {
    if (touchPriority_ == p) return;
    touchPriority_ = p;
    // A registered handler moves to its new place at once. Registering again updates the
    // entry in place, so touches it has claimed still come to it.
    if (running_ && touchEnabled_) registerWithTouchDispatcher();
}

void Layer::setTouchMode(bool targeted) {
    if (targeted_ == targeted) return;
    bool registered = running_ && touchEnabled_;
    // Leaves under the old mode and joins under the new one, so an override that reads targeted_
    // sees the mode it registered with.
    if (registered) unregisterFromTouchDispatcher();
    targeted_ = targeted;
    if (registered) registerWithTouchDispatcher();
}

void Layer::setSwallowsTouches(bool s) {
    if (swallows_ == s) return;
    swallows_ = s;
    // Only targeted registration carries the swallow flag, so a standard handler has nothing to
    // update.
    if (running_ && touchEnabled_ && targeted_) registerWithTouchDispatcher();
}

void Layer::setKeypadEnabled(bool on) {
    if (keypadEnabled_ == on) return;
    keypadEnabled_ = on;
    if (!running_) return;
    auto& kd = Director::instance().getKeypadDispatcher();
    if (on)
        kd.add(this);
    else
        kd.remove(this);
}

void Layer::onEnter() {
    if (touchEnabled_) registerWithTouchDispatcher();
    if (keypadEnabled_) Director::instance().getKeypadDispatcher().add(this);
    Node::onEnter();
}

void Layer::onExit() {
    if (touchEnabled_) unregisterFromTouchDispatcher();
    if (keypadEnabled_) Director::instance().getKeypadDispatcher().remove(this);
    Node::onExit();
}

LayerColor* LayerColor::create(const Color4B& c) {
    Size s = Director::instance().getWinSize();
    return create(c, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& c, float w, float h) {
    auto* l = createNode<LayerColor>();
    if (!l) return nullptr;
    l->color_ = Color3B(c.r, c.g, c.b);
    l->opacity_ = c.a;
    l->setContentSize(Size(w, h));
    return l;
}

void LayerColor::draw(Renderer& r, const Affine& world) {
    Color4B c(color_.r, color_.g, color_.b, opacity_);
    // Each corner is transformed by itself, so a rotated or skewed layer keeps its shape. The two
    // triangles share the diagonal from p0 to p2.
    Vec2 p0 = world.apply({0, 0}), p1 = world.apply({size_.width, 0});
    Vec2 p2 = world.apply({size_.width, size_.height}), p3 = world.apply({0, size_.height});
    Vertex v[6] = {{p0, c, {}}, {p1, c, {}}, {p2, c, {}}, {p0, c, {}}, {p2, c, {}}, {p3, c, {}}};
    r.drawTriangles(nullptr, v, 6, BlendMode::Normal);
}

LayerMultiplex* LayerMultiplex::create() {
    return createNode<LayerMultiplex>();
}

LayerMultiplex* LayerMultiplex::createWithLayer(Node* layer) {
    auto* m = create();
    if (m && layer) m->addLayer(layer);
    return m;
}

void LayerMultiplex::addLayer(Node* layer) {
    if (!layer) return;
    layers_.push_back(layer);
    // The first page shows at once; later ones wait for a switch.
    if (layers_.size() == 1) {
        current_ = 0;
        addChild(layer);
    }
}

void LayerMultiplex::switchTo(unsigned n) {
    // With no pages every n is refused here, so indexing by current_ below is valid.
    if (n >= layers_.size() || n == current_) return;
    // The array still holds the page, which keeps it alive for a later switch back.
    removeChild(layers_[current_], true);
    current_ = n;
    addChild(layers_[n]);
}

void LayerMultiplex::switchToAndReleaseMe(unsigned n) {
    if (n >= layers_.size() || n == current_) return;
    Node* old = layers_[current_];
    removeChild(old, true);
    // Keeps the old page alive while its slot in the array is replaced.
    old->retain();
    layers_.removeAt(current_);
    // An empty node fills the slot so that other page numbers stay put. Going from page 1 to page
    // 2 of three leaves a blank at 1, page 2 still at 2 and the count at 3.
    layers_.insert(current_, Node::create());
    old->release();
    current_ = n;
    addChild(layers_[n]);
}

} // namespace eng
