/*
 * Turns show and hide events for world points into arrow nodes and keeps each one placed as the
 * view moves. SpawnPointers listens between onEnter() and onExit(), holds one Pointer per distinct
 * point and counts the shows still open on it. Its timer calls updatePos() on the pointers, which
 * projects the point to the screen, clamps it to the margins worked out at creation and starts
 * fades. The vector holds plain pointers and the nodes live as children, so list and child tree
 * must change together.
 */
#include "enemies/SpawnPointers.h"
#include "actions/Actions.h"
#include "base/EventMng.h"
#include "battle/Game.h"
#include "battle/ScreenMath.h"
#include "battle/World.h"
#include "data/XmlDB.h"
#include "gui/GuiFactory.h"
#include "gui/ScreenAdapt.h"
#include "gui/TCActions.h"
#include "render/Sprite.h"
#include <algorithm>

namespace {
// Tells the fade apart from the endless scaling action that runs on the same sprite.
constexpr int kFadeTag = 7001;
}

Pointer* Pointer::create(const eng::Vec2& worldPoint) {
    auto* p = new Pointer();
    XmlNode cfg = xml_child(XmlDB::getInstance()->getDoc(XmlDBGame), "SpawnPointer");
    if (!p->init() || !p->initWithPoint(worldPoint, cfg)) {
        delete p;
        return nullptr;
    }
    return eng::autoreleased(p);
}

bool Pointer::initWithPoint(const eng::Vec2& worldPoint, XmlNode cfg) {
    point_ = worldPoint;
    scaleMin_ = actualScreenScale(xml_txt_float(xml_child(cfg, "ScaleMin"), 0.75f));
    scaleMax_ = actualScreenScale(xml_txt_float(xml_child(cfg, "ScaleMax"), 1.f));
    scaleTime_ = xml_txt_float(xml_child(cfg, "ScaleTime"), 2.f);
    // Clamped to 0..255 because updatePos() narrows it to uint8_t.
    transparency_ = std::min(255, std::max(0, xml_txt_int(xml_child(cfg, "Transparency"), 128)));
    fadeTime_ = xml_txt_float(xml_child(cfg, "FadeTime"), 1.f);
    zone_ = xml_txt_float(xml_child(cfg, "Zone"), 64.f);
    // The rectangle is used as four margins: origin is left and top, size is right and bottom.
    eng::Rect border = xml_txt_rect(xml_child(cfg, "Border"), eng::Rect(50, 90, 90, 50));
    eng::Size screen = getScreenSize();
    float dx = getGlobalDeltaPosition().x;
    left_ = actualScreenScale(border.origin.x) - dx;
    top_ = screen.height - actualScreenScale(border.origin.y);
    right_ = screen.width - actualScreenScale(border.size.width) - dx;
    bottom_ = actualScreenScale(border.size.height);
    if (XmlNode a = xml_child(cfg, "RedArrow")) arrow_ = XMLParseSprite(a);
    // An empty sprite stands in when the element gives none, since updatePos() uses arrow_ without
    // a check.
    if (!arrow_) arrow_ = eng::Sprite::create();
    addChild(arrow_);
    arrow_->setScale(scaleMax_);
    // Half the period shrinks and half grows. A period of 0 or less falls back to half a second
    // each way.
    float half = scaleTime_ > 0 ? scaleTime_ / 2 : 0.5f;
    arrow_->runAction(eng::RepeatForever::create(eng::Sequence::createWithTwoActions(
        eng::ScaleTo::create(half, scaleMin_), eng::ScaleTo::create(half, scaleMax_))));
    // Places the arrow at once instead of leaving it at the origin until the first tick.
    updatePos();
    return true;
}

void Pointer::updatePos() {
    eng::Vec2 s = Game::getInstance().worldToScreen(point_);
    float dx = getGlobalDeltaPosition().x;
    // The inner max keeps the upper bound from dropping below the lower one when the margins are
    // wider than the screen. With left_ 50, right_ 934 and no delta, a point at x 1200 puts the
    // arrow at 934.
    eng::Vec2 at(std::min(std::max(s.x, left_), std::max(left_, right_)) - dx,
                 std::min(std::max(s.y, bottom_), std::max(bottom_, top_)));
    arrow_->setPosition(at);
    // Equal points give no direction, so the arrow then keeps its last rotation.
    if (s != at) arrow_->setRotation(getAngleBetweenPoints(s, at));
    eng::Size screen = getScreenSize();
    World* w = Game::getInstance().battleWorld();
    // The zone grows and shrinks with the world's zoom: a zone of 64 at scale 0.5 gives 32, so a
    // point at x -20 still counts as on screen and one at -40 does not.
    float r = zone_ * (w ? w->getScale() : 1.f);
    bool onScreen = s.x + r >= 0 && s.x - r <= screen.width && s.y + r >= 0 && s.y - r <= screen.height;
    bool running = arrow_->getActionByTag(kFadeTag) != nullptr;
    // A new fade starts only from full opacity and with none running; otherwise every tick would
    // restart it and it would never finish.
    if (onScreen && arrow_->getOpacity() == 255 && !running) {
        eng::Action* a = eng::FadeTo::create(fadeTime_, uint8_t(transparency_));
        a->setTag(kFadeTag);
        arrow_->runAction(a);
    } else if (!onScreen && arrow_->getOpacity() != 255 && !running) {
        eng::Action* a = eng::FadeTo::create(fadeTime_, 255);
        a->setTag(kFadeTag);
        arrow_->runAction(a);
    }
}

// --- SpawnPointers ------------------------------------------------------------------------

SpawnPointers* SpawnPointers::create() {
    return eng::createNode<SpawnPointers>();
}

void SpawnPointers::onEnter() {
    eng::Node::onEnter();
    schedule(ENG_SCHEDULE(SpawnPointers::tick), kInterval);
    AddEventListener(EventSpawnPointerShow, this);
    AddEventListener(EventSpawnPointerHide, this);
}

void SpawnPointers::onExit() {
    unschedule(ENG_SCHEDULE(SpawnPointers::tick));
    // Undoes the registrations made in onEnter(), which passed this as the listener.
    RemoveAllEventListener(this);
    eng::Node::onExit();
}

bool SpawnPointers::processEvent(Event* e) {
    if (!e || !e->data) return false;
    // The payload is two floats, x then y. They are copied into a Vec2 here because the sender
    // keeps them on its stack.
    const float* p = static_cast<const float*>(e->data);
    if (e->id == EventSpawnPointerShow) show(eng::Vec2(p[0], p[1]));
    if (e->id == EventSpawnPointerHide) hide(eng::Vec2(p[0], p[1]));
    return false;
}

void SpawnPointers::tick(float dt) {
    (void)dt;
    for (Pointer* p : pointers_)
        p->updatePos();
}

void SpawnPointers::show(const eng::Vec2& p) {
    // Exact float comparison works because a group sends the same stored point for show and hide.
    for (Pointer* ptr : pointers_)
        if (ptr->point() == p) {
            ptr->setRefCount(ptr->getRefCount() + 1);
            return;
        }
    Pointer* ptr = Pointer::create(p);
    if (!ptr) return;
    addChild(ptr);
    pointers_.push_back(ptr);
}

void SpawnPointers::hide(const eng::Vec2& p) {
    for (size_t i = 0; i < pointers_.size(); ++i) {
        Pointer* ptr = pointers_[i];
        if (ptr->point() != p) continue;
        ptr->setRefCount(ptr->getRefCount() - 1);
        if (ptr->getRefCount() <= 0) {
            // Leaves the list before the parent lets go of the node, so tick() cannot meet a
            // destroyed pointer.
            pointers_.erase(pointers_.begin() + long(i));
            ptr->removeFromParent();
        }
        return;
    }
}
