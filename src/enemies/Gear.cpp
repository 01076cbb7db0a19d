/*
 * Runs a dropped gem from its bounce to its credit. dropAt() places it in the world, and onEnter()
 * starts the animation, the hop action, the countdown and the save listener. A tap or the end of
 * the countdown leads to use(), while leaving the scene or a save event goes straight to
 * collect(). All of these meet in collect(), whose collected_ flag lets just one of them add the
 * bonus.
 */
#include "enemies/Gear.h"
#include "actions/Actions.h"
#include "base/EventMng.h"
#include "base/GamePause.h"
#include "battle/Game.h"
#include "battle/World.h"
#include "data/AtlasMng.h"
#include "data/XmlDB.h"
#include "data/XmlValues.h"
#include "gui/AnimSprites.h"
#include "progress/Profile.h"
#include <cmath>

namespace {
constexpr float kTick = 1.0f / 60;
constexpr float kHopShrink = 0.65f;
constexpr float kFlightTime = 1;
const eng::Vec2 kFlight(0, 1024);
} // namespace

// --- GearJumpBy ------------------------------------------------------------------------

GearJumpBy* GearJumpBy::create(float duration, const eng::Vec2& delta, float height, unsigned jumps) {
    auto* a = new GearJumpBy(duration);
    a->initWithDuration(duration, delta, height, jumps);
    a->autorelease();
    return a;
}

bool GearJumpBy::initWithDuration(float duration, const eng::Vec2& delta, float height, unsigned jumps) {
    duration_ = duration > 0 ? duration : 0;
    delta_ = delta;
    height_ = height;
    // Zero hops would leave the height term at 0 throughout, so at least one is made.
    jumps_ = jumps ? jumps : 1;
    return true;
}

void GearJumpBy::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    start_ = target ? target->getPosition() : eng::Vec2();
    lastSign_ = -1;
}

void GearJumpBy::update(float t) {
    if (!target_) return;
    float whole = 0;
    float f = std::modf(t * float(jumps_), &whole);
    target_->setPosition(
        eng::Vec2(start_.x + delta_.x * t, start_.y + height_ * 4 * f * (1 - f) + delta_.y * t));
    // The sign is -1 in the rising half of a hop and 1 in the falling half. A change back to -1
    // therefore marks a new hop, and a height of 16 becomes 10.4 and then 6.76.
    int s = f - 0.5f > 0 ? 1 : (f - 0.5f < 0 ? -1 : 0);
    if (s != lastSign_ && t != 0) {
        lastSign_ = -lastSign_;
        if (s < 0) height_ *= kHopShrink; // a new hop has begun
    }
}

// --- Gear ------------------------------------------------------------------------------

Gear* Gear::create(XmlNode elem) {
    auto* g = new Gear();
    if (!g->init(elem)) {
        delete g;
        return nullptr;
    }
    g->autorelease();
    return g;
}

bool Gear::init(XmlNode) {
    if (!GameObj::initWithXml(nullptr)) return false;
    XmlNode desc = xml_child(XmlDB::getInstance()->getDoc(XmlDBGame), "Gear");
    radius_ = xml_txt_float(xml_child(desc, "Radius"), 16);
    delay_ = xml_txt_float(xml_child(desc, "Delay"), 1);
    XmlNode jump = xml_child(desc, "Jump");
    jumpTime_ = xml_txt_float(xml_child(jump, "Time"), 1);
    jumpHeight_ = xml_txt_float(xml_child(jump, "Height"), 16);
    jumpCount_ = xml_txt_int(xml_child(jump, "Count"), 3);
    if (XmlNode body = xml_child(desc, "Body")) {
        AtlasMng::getInstance().loadAssets(body); // its "Atlas" children
        if (AnimationSprite* spr = AnimationSprite::newSprFromXml(body)) addChild(spr, 0, kBodyTag);
    }
    return true;
}

Gear* Gear::dropAt(const eng::Vec2& at) {
    World* w = Game::getInstance().battleWorld();
    if (!w) return nullptr;
    Gear* g = create();
    if (!g) return nullptr;
    // Set before the gem joins the world, because entering starts the hop, which takes its start
    // point from the current position.
    g->setPosition(at);
    g->activate();
    w->addChildGem(g, kZOrder);
    return g;
}

void Gear::onEnter() {
    GameObj::onEnter();
    if (collected_) return;
    if (auto* body = dynamic_cast<AnimatedNode*>(getChildByTag(kBodyTag))) body->play();
    schedule(ENG_SCHEDULE(Gear::tick), kTick);
    runAction(GearJumpBy::create(jumpTime_, eng::Vec2(0, 1), jumpHeight_,
                                 unsigned(jumpCount_ > 0 ? jumpCount_ : 1)));
    // The flag pairs each registration with one removal in onExit().
    if (!listening_) {
        AddEventListener(EventSaveAll, this);
        listening_ = true;
    }
}

void Gear::onExit() {
    if (listening_) {
        listening_ = false;
        RemoveEventListener(EventSaveAll, this);
    }
    // Leaving play uncollected (the battle ended): the gem is the player's all the same.
    collect();
    GameObj::onExit();
}

void Gear::tick(float dt) {
    // The countdown runs on real time, so the pause has to be checked here.
    if (IsGamePaused() || collected_) return;
    delay_ -= dt; // real time: a faster game does not hurry the gem
    if (delay_ <= 0) use();
}

// The flag is set before the credit, so a later call returns false and adds nothing. Stopping the
// actions ends the bounce, which would otherwise keep setting positions against the flight.
bool Gear::collect() {
    if (collected_) return false;
    collected_ = true;
    unschedule(ENG_SCHEDULE(Gear::tick));
    stopAllActions();
    Profile::getInstance()->addBonus(1);
    return true;
}

void Gear::use() {
    if (!collect()) return;
    // Started after collect(), which stops all actions and would cancel the flight too.
    runAction(eng::Sequence::create({eng::MoveBy::create(kFlightTime, kFlight),
                                     eng::CallFunc::create(static_cast<GameObj*>(this), &GameObj::kill)}));
}

bool Gear::isCollision(const eng::Vec2& point) const {
    return getPosition().distance(point) <= radius_;
}

bool Gear::processEvent(Event* e) {
    if (!e || e->id != EventSaveAll) return false;
    // A gem already flying up was credited earlier, so it is left to finish and be killed by its
    // own sequence.
    if (collect()) kill();
    return false;
}
