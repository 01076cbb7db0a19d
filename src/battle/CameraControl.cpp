#include "battle/CameraControl.h"
#include "actions/Actions.h"
#include "base/EventMng.h"
#include "battle/WorldScaler.h"
#include "gui/ScreenAdapt.h"

CameraControl* CameraControl::createFromXml(XmlNode elem) {
    CameraControl* c = eng::createNode<CameraControl>();
    if (c) c->initWithXml(elem);
    return c;
}

bool CameraControl::initWithXml(XmlNode elem) {
    duration_ = xml_txt_float(xml_child(elem, "Time"), -1.f);
    scale_ = xml_txt_float(xml_child(elem, "Scale"), 1.f);
    target_ = eng::Vec2(getGlobalDeltaPosition().x, 0);
    return true;
}

void CameraControl::start() {
    // NaN counts as negative: no move.
    if (!(duration_ >= 0)) return;
    eng::Node* world = getParent();
    if (!world) return;
    // The level's zoom, limited as a pinch is: the map covers the screen at the end of the move.
    world->runAction(eng::ScaleTo::create(duration_, WorldScaler(world).clamp(scale_)));
    world->runAction(eng::MoveTo::create(duration_, eng::Vec2(-target_.x, -target_.y)));
}

bool CameraControl::processEvent(Event* e) {
    if (!e || e->id != EventCameraStart) return false;
    start();
    return true;
}

void CameraControl::onEnter() {
    eng::Node::onEnter();
    AddEventListener(EventCameraStart, this);
}

void CameraControl::onExit() {
    RemoveEventListener(EventCameraStart, this);
    eng::Node::onExit();
}
