#pragma once
// The tuning of one item strip, read from its scroll configuration element.
#include "core/Ref.h"
#include "core/Types.h"
#include "data/Xml.h"

class NewScrollCfg : public eng::Ref {
public:
    // Every value at its default.
    static NewScrollCfg* create();
    // From the element's children; an absent element gives the defaults.
    static NewScrollCfg* create(XmlNode elem);
    void initWithXml(XmlNode elem);

    bool horizontal = true;
    eng::Size itemSize{64, 64};
    float itemBorder = 8;
    float itemScale = 1;
    float movedTime = 0.5f; // seconds of a programmed move per item distance
    float minSpeed = 500;   // points per second
    float maxSpeed = 40000;
    float damping = -500;     // points per second squared; its magnitude is used
    float shortTouchLen = 64; // fast drags shorter than this move one item
    float clickingError = 32; // drags shorter than this are no movement
    eng::Size contentSize;
    eng::Vec2 position;
    int offcetItem = 0;
};
