#pragma once
// Pinch zoom of the world, always kept so that the map covers the screen. Takes the map's
// size, the screen size and the game options when made (at the start of each battle).
#include "battle/Game.h"
#include "core/Ref.h"
#include "scene/Node.h"

namespace eng {
class Touch;
}

class WorldScaler {
public:
    // The map is the world's tag-1 child (size 0 without one).
    explicit WorldScaler(eng::Node* world);

    // Between the smallest scale at which the map still covers the screen (by width on
    // screens wider than 1.4 : 1, else by height) and the option Map/Scale/Max.
    float clamp(float scale) const;
    float minScale() const;
    float maxScale() const { return options_.scaleMax; }
    // One pinch step of two fingers: the world's new scale, or 0 when it did not change.
    float scale(const eng::Touch* t1, const eng::Touch* t2);

    eng::Size mapSize() const { return map_; }

private:
    eng::RefPtr<eng::Node> world_;
    eng::Size map_;
    eng::Size screen_;
    TouchOptions options_;
};
