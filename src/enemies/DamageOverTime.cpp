/*
 * Implements timed effects on an enemy: one deals damage at intervals, the other tints its target,
 * and both report a speed reduction. A template is copied with clone, which carries parameters but
 * no progress; the copy is then given its target, stepped by update until isDone, and ended by
 * kill, which takes back what it put on the target. A saved effect is built by the factory, filled
 * by deserialize and only then given its target, because setTarget uses the restored data.
 */
#include "enemies/DamageOverTime.h"
#include "scene/Director.h"
#include "battle/GameObj.h"
#include "enemies/Enemy.h"
#include "gui/AnimSprites.h"
#include <algorithm>
#include <cstdio>
#include <string>

eng::Color3B blendColor(eng::Color3B a, eng::Color3B b, float t) {
    // Limits t to 0 … 1. A NaN becomes 0, because std::max returns its first argument when the
    // comparison fails.
    t = std::min(1.f, std::max(0.f, t));
    // Adding 0.5 before the cast rounds to nearest: halfway from 255 to 68 is 161.5 and gives 162.
    auto mix = [t](uint8_t x, uint8_t y) { return uint8_t(float(x) + (float(y) - float(x)) * t + 0.5f); };
    return eng::Color3B(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b));
}

namespace {
// Answers from the caller's side: 5 against 3 gives 2, 3 against 5 gives 3, and equal values give
// 1.
int compareBy(float mine, float theirs) {
    if (mine > theirs) return 2;
    if (mine < theirs) return 3;
    return 1;
}
} // namespace

// --- DamageOverTime -------------------------------------------------------------------------

DamageOverTime::DamageOverTime(XmlNode elem) {
    readBase(elem);
}

// Missing elements read 0. An effect without a lifetime is therefore done at once, since 0 elapsed
// already reaches it.
void DamageOverTime::readBase(XmlNode elem) {
    lifetime_ = xml_txt_float(xml_child(elem, "Lifetime"), 0.f);
    delay_ = xml_txt_float(xml_child(elem, "Delay"), 0.f);
    slowSpeed_ = xml_txt_float(xml_child(elem, "SlowSpeed"), 0.f);
}

DamageOverTime* DamageOverTime::clone() const {
    return new DamageOverTime(*this);
}

void DamageOverTime::update(float dt) {
    if (isDone()) return;
    elapsed_ += dt;
}

void DamageOverTime::setTarget(GameObj* target) {
    target_ = target;
}

void DamageOverTime::kill() {
    killed_ = true;
}

int DamageOverTime::compare(const DamageOverTime* other) const {
    if (!other || other->getType() != getType()) return 0;
    return 1;
}

// A missing target does not end an effect. The end of the lifetime is inclusive: at elapsed equal
// to lifetime it is done.
bool DamageOverTime::isDone() const {
    return killed_ || elapsed_ >= lifetime_ || (target_ && target_->isDead());
}

// Parameters are written under the names readBase looks for, so a saved element can also be passed
// to the constructor, as the factory does. Only the progress is an attribute.
void DamageOverTime::writeBase(XmlNode e) const {
    xml_set_attr_float(e, "elapsed", elapsed_);
    xml_set_txt_float(xml_add_child(e, "Lifetime"), lifetime_);
    xml_set_txt_float(xml_add_child(e, "Delay"), delay_);
    xml_set_txt_float(xml_add_child(e, "SlowSpeed"), slowSpeed_);
}

void DamageOverTime::readSaved(XmlNode e) {
    readBase(e);
    elapsed_ = xml_attr_float(e, "elapsed", 0.f);
}

void DamageOverTime::serialize(XmlNode parent) const {
    (void)parent; // the base kind is never attached
}

void DamageOverTime::deserialize(XmlNode elem) {
    readSaved(elem);
}

// --- Poison ---------------------------------------------------------------------------------

Poison::Poison(XmlNode elem) : DamageOverTime(elem) {
    damage_ = xml_txt_float(xml_child(elem, "Damage"), 0.f);
    slowTime_ = xml_txt_float(xml_child(elem, "SlowSpeedTime"), 0.f);
    if (XmlNode efx = xml_child(elem, "Efx")) {
        // Going through text gives this poison a document of its own, which it frees itself and
        // which does not depend on how long the definition lives.
        std::string text = xml_toxml_string(efx);
        efxDoc_ = xml_parse_buffer(text.data(), text.size());
    }
}

// The description is copied in full because each object frees its own in the destructor; sharing
// the pointer would free it twice. The picture is not copied, since it belongs to the other
// poison's target.
Poison::Poison(const Poison& other) : DamageOverTime(other) {
    damage_ = other.damage_;
    slowTime_ = other.slowTime_;
    lastTick_ = 0;
    efx_ = nullptr;
    if (other.efxDoc_) {
        std::string text = xml_toxml_string(other.efxDoc_);
        efxDoc_ = xml_parse_buffer(text.data(), text.size());
    }
}

Poison::~Poison() {
    removePicture();
    xml_free(efxDoc_);
}

DamageOverTime* Poison::clone() const {
    return new Poison(*this);
}

void Poison::setTarget(GameObj* target) {
    // Done before the target changes, so giving a new target, or null, leaves no picture behind on
    // the old one.
    removePicture();
    DamageOverTime::setTarget(target);
    if (!target || !efxDoc_) return;
    efx_ = AnimationSprite::newSprFromXml(efxDoc_);
    if (!efx_) return;
    auto* enemy = dynamic_cast<Enemy*>(target);
    // A target that is not an Enemy has no aim offset, so the picture sits at its origin.
    efx_->setPosition(enemy ? enemy->pureVantagePoint() : eng::Vec2());
    target->addChild(efx_, Enemy::kHealthBarZ - 1);
    // A looping picture starts now and runs on; one that does not loop is played by tick.
    if (efx_->isAniLoop()) efx_->play();
}

void Poison::removePicture() {
    if (!efx_) return;
    efx_->removeFromParent();
    // Cleared so that a later call does nothing; kill, setTarget and the destructor all come
    // through here.
    efx_ = nullptr;
}

void Poison::update(float dt) {
    if (isDone()) return;
    elapsed_ += dt;
    // Handled apart because a delay of 0 would never advance lastTick_ in the loop below.
    if (delay_ <= 0) {
        tick();
        lastTick_ = elapsed_;
        return;
    }
    // One tick for every delay that has passed, none after the lifetime: the damage does
    // not depend on how long the steps are.
    while (!killed_ && lastTick_ + delay_ <= elapsed_ && lastTick_ + delay_ <= lifetime_) {
        // Advances by the delay, not to elapsed_, so the remainder counts towards the next tick.
        // With delay 0.5 and lifetime 2, a single step of 1.2 ticks for 0.5 and 1.0, and the next
        // is due at 1.5.
        lastTick_ += delay_;
        tick();
        // A tick can kill the target, and the remaining ticks of a long step must not hit it
        // again.
        if (target_ && target_->isDead()) break;
    }
}

void Poison::tick() {
    if (target_) target_->setDamage(damage_);
    // Tested after the damage, since that may end this effect and clear efx_.
    if (efx_ && !efx_->isAniLoop()) efx_->play();
}

float Poison::getSlowSpeed() const {
    return elapsed_ > slowTime_ ? 0.f : slowSpeed_;
}

void Poison::kill() {
    if (killed_) return;
    removePicture();
    DamageOverTime::kill();
}

// Only the damage per tick counts; delay and lifetime play no part. The type check comes first
// because the cast relies on it.
int Poison::compare(const DamageOverTime* other) const {
    if (!other || other->getType() != getType()) return 0;
    return compareBy(damage_, static_cast<const Poison*>(other)->damage_);
}

void Poison::serialize(XmlNode parent) const {
    XmlNode e = xml_add_child(parent, "Poison");
    writeBase(e);
    xml_set_attr_float(e, "lastTick", lastTick_);
    xml_set_txt_float(xml_add_child(e, "Damage"), damage_);
    xml_set_txt_float(xml_add_child(e, "SlowSpeedTime"), slowTime_);
    if (efxDoc_) {
        // The picture's description goes along, so a restored poison shows it again.
        xml_set_txt(xml_add_child(e, "Efx"), xml_toxml_string(efxDoc_).c_str());
    }
}

void Poison::deserialize(XmlNode elem) {
    readSaved(elem);
    lastTick_ = xml_attr_float(elem, "lastTick", 0.f);
    damage_ = xml_txt_float(xml_child(elem, "Damage"), 0.f);
    slowTime_ = xml_txt_float(xml_child(elem, "SlowSpeedTime"), 0.f);
    // A saved "Efx" holds the description as text, while the constructor takes the element itself
    // as the description. Its copy is therefore dropped and the text parsed instead.
    xml_free(efxDoc_);
    efxDoc_ = nullptr;
    std::string text = xml_txt_str(xml_child(elem, "Efx"));
    if (!text.empty()) efxDoc_ = xml_parse_buffer(text.data(), text.size());
}

// --- SlowSpeed ------------------------------------------------------------------------------

SlowSpeed::SlowSpeed(XmlNode elem) : DamageOverTime(elem) {
    freezing_ = xml_txt_color3b(xml_child(elem, "FreezingColor"), kFreezingColor);
    float f = xml_txt_float(xml_child(elem, "FadeTime"), 0.f);
    // A third of the lifetime at most keeps fade-in and fade-out apart. With lifetime 6 and
    // FadeTime 5 the fade is 2: in until 2, full tint until 4, out until 6.
    fade_ = std::min(std::max(f, 0.f), lifetime_ / 3);
    if (!(fade_ >= 0)) fade_ = 0; // NaN
}

DamageOverTime* SlowSpeed::clone() const {
    return new SlowSpeed(*this);
}

void SlowSpeed::setTarget(GameObj* target) {
    DamageOverTime::setTarget(target);
    if (ownRestored_) return;
    // Reads whatever colour the target shows at this moment, so an earlier slow must have been
    // killed first; otherwise its tint would be recorded as the target's own colour.
    if (auto* c = dynamic_cast<eng::RGBAProtocol*>(target)) own_ = c->getColor();
}

void SlowSpeed::update(float dt) {
    if (isDone()) return;
    // Time advances before the early returns below, so the effect ends on schedule even when
    // nothing is painted.
    elapsed_ += dt;
    // Without a fade time the colour never changes (and nothing is divided by it); where
    // nothing is drawn the tint is not worth painting.
    if (fade_ <= 0 || !eng::Director::instance().drawsFrames()) return;
    auto* c = dynamic_cast<eng::RGBAProtocol*>(target_);
    if (!c) return;
    // With lifetime 6 and fade 2, elapsed 1 is halfway into the tint (1 / 2), and elapsed 5 is
    // halfway back ((5 - 4) / 2).
    eng::Color3B want;
    if (elapsed_ >= lifetime_ - fade_)
        want = blendColor(freezing_, own_, (elapsed_ - (lifetime_ - fade_)) / fade_);
    else if (elapsed_ < fade_)
        want = blendColor(own_, freezing_, elapsed_ / fade_);
    else // fully tinted in between, whatever the last fade-in step reached
        want = freezing_;
    // Most frames of a long slow keep the same tint: repainting every sprite each frame is
    // a large share of a crowded battle's tick.
    eng::Color3B now = c->getColor();
    if (now.r != want.r || now.g != want.g || now.b != want.b) c->setColor(want);
}

void SlowSpeed::kill() {
    // Without this guard a second call would paint the old colour over one set since, for instance
    // by a newer slow.
    if (killed_) return;
    if (auto* c = dynamic_cast<eng::RGBAProtocol*>(target_)) c->setColor(own_);
    DamageOverTime::kill();
}

int SlowSpeed::compare(const DamageOverTime* other) const {
    if (!other || other->getType() != getType()) return 0;
    return compareBy(slowSpeed_, other->getPower());
}

void SlowSpeed::serialize(XmlNode parent) const {
    XmlNode e = xml_add_child(parent, "SlowSpeed");
    writeBase(e);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d %d %d", freezing_.r, freezing_.g, freezing_.b);
    xml_set_txt(xml_add_child(e, "FreezingColor"), buf);
    std::snprintf(buf, sizeof buf, "%d %d %d", own_.r, own_.g, own_.b);
    // The target may be tinted when it is saved, so its real colour has to travel with the effect.
    xml_set_attr(e, "ownColor", buf);
    xml_set_txt_float(xml_add_child(e, "FadeTime"), fade_);
}

void SlowSpeed::deserialize(XmlNode elem) {
    readSaved(elem);
    freezing_ = xml_txt_color3b(xml_child(elem, "FreezingColor"), kFreezingColor);
    fade_ = std::min(std::max(xml_txt_float(xml_child(elem, "FadeTime"), 0.f), 0.f), lifetime_ / 3);
    own_ = xml_attr_color3b(elem, "ownColor", eng::Color3B(255, 255, 255));
    // Tells the setTarget call that follows to keep the saved colour instead of reading the
    // target's.
    ownRestored_ = true;
}

// --- factory ----------------------------------------------------------------------------------

namespace DamageOverTimeFactory {

// The result is autoreleased, so a caller that wants to keep it must take its own reference.
DamageOverTime* newDOTObjFromXml(XmlNode elem) {
    Text* n = xml_name(elem);
    if (!n) return nullptr;
    if (n->str() == "Poison") return eng::autoreleased(new Poison(elem));
    if (n->str() == "SlowSpeed") return eng::autoreleased(new SlowSpeed(elem));
    return nullptr;
}

std::vector<DamageOverTime*> newDOTListFromXml(XmlNode dot) {
    std::vector<DamageOverTime*> out;
    for (XmlNode e = xml_child_first(dot); e; e = xml_ordered(e))
        if (DamageOverTime* d = newDOTObjFromXml(e)) out.push_back(d);
    return out;
}

} // namespace DamageOverTimeFactory
