#pragma once
// The camera's opening move: on event 3 (camera start) the world glides to the map's left
// edge and bottom at the level's zoom. Lives in the world; built from the level's
// "CameraControl" element ("Time" and "Scale" children).
#include "base/Event.h"
#include "data/Xml.h"
#include "scene/Node.h"

class CameraControl : public eng::Node, public EventObject {
public:
    static CameraControl* createFromXml(XmlNode elem);
    bool initWithXml(XmlNode elem);

    // Nothing for a negative duration; otherwise the parent (the world) scales to the target
    // scale and moves to minus the target position, both over the duration.
    void start();
    // Event 3 starts the move and goes no further.
    bool processEvent(Event* e) override;
    void onEnter() override;
    void onExit() override;

    float duration() const { return duration_; }
    float targetScale() const { return scale_; }
    // (x of the global delta, 0), taken when built.
    eng::Vec2 targetPosition() const { return target_; }

private:
    float duration_ = -1;
    float scale_ = 1;
    eng::Vec2 target_;
};
