#pragma once
// One-finger pan of the world, never showing anything outside the map. Takes the map's size,
// the screen size and the game options when made (at the start of each battle).
#include "battle/Game.h"
#include "core/Ref.h"
#include "scene/Node.h"

namespace eng {
class Touch;
}

class WorldMover {
public:
    // The map is the world's tag-1 child (size 0 without one).
    explicit WorldMover(eng::Node* world);

    // p limited to the positions at which the map, at the world's scale, covers the screen.
    eng::Vec2 clamp(const eng::Vec2& p) const;
    // Moves the world by the finger's last step (times the scroll factor), clamped.
    void move(const eng::Touch* touch);

private:
    eng::RefPtr<eng::Node> world_;
    eng::Size map_;
    eng::Size screen_;
    TouchOptions options_;
};
