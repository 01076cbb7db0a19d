#pragma once
// Arrows at the screen's margins pointing at the spawn points that are about to release
// enemies (events 4 and 5). Two groups on one road share one arrow; it goes when both are done.
#include "base/Event.h"
#include "core/Types.h"
#include "data/Xml.h"
#include "scene/Node.h"
#include <vector>

namespace eng {
class Sprite;
}

class Pointer : public eng::Node {
public:
    // Reads the "SpawnPointer" element of the game document.
    static Pointer* create(const eng::Vec2& worldPoint);
    bool initWithPoint(const eng::Vec2& worldPoint, XmlNode cfg);

    eng::Vec2 point() const { return point_; }
    int getRefCount() const { return refs_; }
    void setRefCount(int n) { refs_ = n; }
    // Follows the spawn point on screen: clamped into the margins, turned towards it, faded
    // while the point itself is on screen.
    void updatePos();

    eng::Sprite* arrow() const { return arrow_; }
    // Left, top, right, bottom in screen points.
    float left() const { return left_; }
    float top() const { return top_; }
    float right() const { return right_; }
    float bottom() const { return bottom_; }

private:
    eng::Vec2 point_;
    int refs_ = 1;
    float left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    eng::Sprite* arrow_ = nullptr; // a child
    float scaleMin_ = 0.75f, scaleMax_ = 1, scaleTime_ = 2, fadeTime_ = 1, zone_ = 64;
    int transparency_ = 128;
    bool fading_ = false;
};

class SpawnPointers : public eng::Node, public EventObject {
public:
    static constexpr float kInterval = 1.f / 30;
    static SpawnPointers* create();

    void onEnter() override;
    void onExit() override;
    bool processEvent(Event* e) override;
    void tick(float dt);

    void show(const eng::Vec2& p);
    void hide(const eng::Vec2& p);
    const std::vector<Pointer*>& pointers() const { return pointers_; }

private:
    std::vector<Pointer*> pointers_; // children
};
