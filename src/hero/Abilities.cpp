/*
 * Builds the three abilities from their elements and carries out their effects. The two tower
 * abilities share one path: addEffect plays the sound, boosts each tower in the given list, puts
 * an animation over it and schedules the emptying of the effect layer. The bomb runs a timed
 * sequence instead, from play through burst to its removal from the world, and a bomb without a
 * parent counts as free for reuse. Each ability keeps its element, since animations and clones are
 * built from it later.
 */
#include "hero/Abilities.h"
#include "actions/Actions.h"
#include "base/CALog.h"
#include "battle/Field.h"
#include "battle/Game.h"
#include "battle/GameObj.h"
#include "battle/World.h"
#include "gui/AnimSprites.h"
#include "gui/TCActions.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include "sound/SoundData.h"
#include "towers/Tower.h"
#include <cfloat>

namespace {

// Marks the pending clean-up action so that clearAfter can find and replace it.
const int kClearTag = 0xAB1;

SfxRndPlay* sfxOf(XmlNode elem, const char* name) {
    return SfxRndPlay::create(xml_child(xml_child(elem, "Sfx"), name));
}

void playSfx(SfxRndPlay* s) {
    if (s) s->play();
}

// The length of an animation: frames x delay per frame.
float aniLength(AnimatedNode* n) {
    eng::Animation* a = n ? n->getAnimation() : nullptr;
    return a ? float(a->frameCount()) * a->getDelayPerUnit() : 0;
}

} // namespace

const char* abilityElementName(int type) {
    switch (type) {
    case AbilityTypeBloodlust:
        return "AbilityBloodlust";
    case AbilityTypeTowerUp:
        return "AbilityTowerUp";
    case AbilityTypeMegaBomb:
        return "AbilityMegaBomb";
    default:
        return nullptr;
    }
}

float AbilityProtocol::worldRadius() const {
    // A radius of 3 with tiles 80 wide gives 3 * 80 * 0.5 = 120 world units.
    return getRadius() * float(Field::getInstance().getTileWidth()) * 0.5f;
}

// --- effect layer ----------------------------------------------------------------------

eng::Node* AbilityEffectLayer::ensure() {
    World* w = Game::getInstance().battleWorld();
    if (!w) return nullptr;
    if (!layer_) layer_ = eng::Node::create();
    // The layer is created once and follows the current battle: when the world has changed, it
    // leaves its old parent before joining the new one.
    if (layer_->getParent() != w) {
        if (layer_->getParent()) layer_->removeFromParent();
        w->addChild(layer_.get(), kWorldZ);
    }
    return layer_.get();
}

// Does nothing without a battle world or an "Ani" child. The end callback is empty, so a sprite
// stays in the layer until clearAfter's timer removes it.
void AbilityEffectLayer::play(XmlNode aniOwner, const eng::Vec2& at) {
    eng::Node* layer = ensure();
    if (!layer || !xml_child(aniOwner, "Ani")) return;
    AnimationSprite* s = AnimationSprite::newSprFromXml(aniOwner);
    if (!s) return;
    s->setPosition(at);
    layer->addChild(s);
    s->play(
        s, [] {}, false);
}

void AbilityEffectLayer::clearAfter(float t) {
    eng::Node* layer = layer_.get();
    if (!layer) return;
    // Only one clean-up is pending at a time. A use at 0 s and another at 3 s, both lasting 5 s,
    // empty the layer at 8 s, so the second set of animations is not cut off at 5 s.
    layer->stopActionByTag(kClearTag);
    // The callback holds its own reference, so the layer stays valid for it even if the owner has
    // gone.
    eng::RefPtr<eng::Node> keep(layer);
    auto* seq = TCSequence::createWithTwoActions(
        eng::DelayTime::create(t > 0 ? t : 0), eng::CallFunc::create([keep] { keep->removeAllChildren(); }));
    seq->setTag(kClearTag);
    layer->runAction(seq);
}

// --- Bloodlust ---------------------------------------------------------------------------

BloodLust* BloodLust::create(XmlNode elem) {
    BloodLust* b = eng::createNode<BloodLust>();
    if (b && !b->initWithXml(elem)) return nullptr;
    return b;
}

bool BloodLust::initWithXml(XmlNode elem) {
    elem_ = elem;
    // The radius is read only here; updateParameters leaves it unchanged.
    radius_ = xml_attr_float(elem, "radius", 0);
    updateParameters(elem);
    sfx_ = sfxOf(elem, "Booster");
    return true;
}

void BloodLust::updateParameters(XmlNode elem) {
    // The lookup uses the spelling "Parametars", which has to match the document. A missing value
    // falls back to its default, which for the time and both multipliers is 0.
    XmlNode p = xml_child(elem, "Parametars");
    time_ = xml_txt_float(xml_child(p, "time"), 0);
    reloadMultiplier_ = xml_txt_float(xml_child(p, "reloadMultiplier"), 0);
    dmgMultiplier_ = xml_txt_float(xml_child(p, "dmgMultiplier"), 0);
    XmlNode ani = xml_child(p, "animation");
    animTime_ = xml_attr_float(ani, "time", 0);
    color_ = xml_attr_color3b(ani, "color", eng::Color3B(255, 255, 255));
    height_ = xml_txt_float(xml_child(p, "height"), 40);
}

// --- Tower Up ----------------------------------------------------------------------------

AbilityTowerUp* AbilityTowerUp::create(XmlNode elem) {
    AbilityTowerUp* a = eng::createNode<AbilityTowerUp>();
    if (a && !a->initWithXml(elem)) return nullptr;
    return a;
}

bool AbilityTowerUp::initWithXml(XmlNode elem) {
    elem_ = elem;
    radius_ = xml_attr_float(elem, "radius", 0);
    updateParameters(elem);
    XmlNode sa = xml_child(elem, "ScaleAnimation");
    // Without the element both values are 0; with it, each missing attribute counts as 1.
    scale_ = sa ? xml_attr_float(sa, "scale", 1) : 0;
    scaleTime_ = sa ? xml_attr_float(sa, "time", 1) : 0;
    sfx_ = sfxOf(elem, "Upgrade");
    return true;
}

void AbilityTowerUp::updateParameters(XmlNode elem) {
    XmlNode p = xml_child(elem, "Parametars");
    time_ = xml_txt_float(xml_child(p, "time"), 1);
    height_ = xml_txt_float(xml_child(p, "height"), 40);
}

// --- Mega Bomb ---------------------------------------------------------------------------

MegaBomb* MegaBomb::create(XmlNode elem) {
    MegaBomb* b = eng::createNode<MegaBomb>();
    if (b && !b->initWithXml(elem)) return nullptr;
    return b;
}

bool MegaBomb::initWithXml(XmlNode elem) {
    elem_ = elem;
    radius_ = xml_attr_float(elem, "radius", 0);
    flashTime_ = xml_attr_float(xml_child(xml_child(elem, "Flash"), "ActionFade"), "time", 3);
    sfx_ = sfxOf(elem, "Explosion");
    return true;
}

MegaBomb* MegaBomb::createClone() {
    return MegaBomb::create(elem_);
}

// Walks a chain in which each bomb owns the next. With two bombs busy, a third is created, found
// free on the next pass and returned. A bomb turns busy only when it gets a parent, so add the
// result to the world before asking again, or the same bomb comes back.
MegaBomb* MegaBomb::getNextFreeBomb() {
    MegaBomb* b = this;
    for (;;) {
        if (!b->isInPlay()) return b;
        if (!b->clone_) {
            b->clone_ = createClone();
            if (!b->clone_) return nullptr;
        }
        b = b->clone_.get();
    }
}

void MegaBomb::play(const eng::Vec2& p) {
    // The position must be set before convertToNodeSpace below, which depends on it. Removing the
    // children leaves the old pointers dangling, hence the reset.
    setPosition(p);
    removeAllChildren();
    body_ = burst_ = nullptr;

    // The flash covers the window wherever the world is scrolled or scaled.
    eng::Size win = eng::Director::instance().getWinSize();
    eng::Node* parent = getParent();
    float scale = 1;
    // Multiplies the scales of all ancestors so the flash can undo them. In a world at 0.5, a
    // window 800 wide needs 800 * 2 / 0.5 = 3200 local units, twice the window on screen. A
    // product of zero or less is replaced by 1 to keep the division valid.
    for (eng::Node* n = parent; n; n = n->getParent())
        scale *= n->getScale();
    if (scale <= 0) scale = 1;
    eng::LayerColor* flash = eng::LayerColor::create(eng::Color4B(255, 255, 255, 0), win.width * 2 / scale,
                                                     win.height * 2 / scale);
    flash_ = flash;
    if (flash) {
        eng::Vec2 centre = convertToNodeSpace(eng::Vec2(win.width / 2, win.height / 2));
        // Steps back by half the flash's size, which centres it on the middle of the window.
        flash->setPosition(centre - eng::Vec2(win.width / scale, win.height / scale));
        flash->setOpacity(0);
        addChild(flash, 10);
    }

    AnimationSprite* body = AnimationSprite::newSprFromXml(xml_child(elem_, "Body"));
    if (body) {
        // Anchors the body at its bottom centre, so it stands on the target point.
        if (eng::Sprite* s = body->getSprite()) s->setAnchorPoint(eng::Vec2(0.5f, 0));
        addChild(body, 1);
        body_ = body;
    }
    AnimationSprite* expl = AnimationSprite::newSprFromXml(xml_child(elem_, "Explosion"));
    if (expl) {
        // The explosion is built now, hidden, because its length is needed for the timing below.
        expl->setVisible(false);
        addChild(expl, 2);
        burst_ = expl;
    }
    // The callbacks share this reference, which keeps the bomb alive until the sequence ends, even
    // if it is taken out of the world earlier.
    eng::RefPtr<MegaBomb> self(this);
    float fall = aniLength(body);
    float boom = aniLength(expl);
    if (body)
        body->play(
            body, [] {}, false);
    // The flash fades over its own time; the bomb stays in play until both are over.
    float tail = boom > flashTime_ ? boom : flashTime_;
    // With a fall of 0.8 s, an explosion of 1.2 s and a flash of 3 s, the burst comes at 0.8 s and
    // the removal at 3.8 s. A missing animation counts as 0 s.
    runAction(TCSequence::actions(eng::DelayTime::create(fall),
                                  eng::CallFunc::create([self] { self->burst(); }),
                                  eng::DelayTime::create(tail), eng::CallFunc::create([self] {
                                      self->removeAllChildren();
                                      self->body_ = self->burst_ = self->flash_ = nullptr;
                                      // Losing the parent makes isInPlay false, so getNextFreeBomb
                                      // can hand this bomb out again.
                                      self->removeFromParent();
                                  }),
                                  nullptr));
}

void MegaBomb::burst() {
    if (flash_) {
        // The flash jumps to full opacity at once and then fades to 0 over flashTime_.
        if (auto* rgba = dynamic_cast<eng::RGBAProtocol*>(flash_)) rgba->setOpacity(255);
        flash_->runAction(TCFadeTo::create(flashTime_, 0));
    }
    playSfx(sfx_.get());
    if (body_) body_->setVisible(false);
    if (auto* expl = dynamic_cast<AnimationSprite*>(burst_)) {
        expl->setVisible(true);
        expl->play(
            expl, [] {}, false);
    }
    // Without a world the flash, sound and explosion still run, but nobody is hit.
    World* w = Game::getInstance().battleWorld();
    if (!w) return;
    float r = worldRadius();
    std::vector<GameObj*> hit;
    for (GameObj* o : w->enemies())
        if (o->isActive() && !o->isDead() && o->getPosition().distance(getPosition()) <= r) hit.push_back(o);
    // Kills may add or remove objects: act on the list taken before.
    eng::RefArray<GameObj> keep;
    // Holds a reference to each target, so one that an earlier kill removes is still valid when
    // its turn comes.
    for (GameObj* o : hit)
        keep.push_back(o);
    // Distance plays no part inside the circle: each target takes the largest finite float as
    // damage.
    for (GameObj* o : hit)
        o->setDamage(FLT_MAX);
}

// --- effects on towers -------------------------------------------------------------------

void BloodLust::addEffect(const std::vector<GameObj*>& towers) {
    playSfx(sfx_.get());
    BloodlustSpec boost;
    boost.time = time_;
    boost.reloadMultiplier = reloadMultiplier_;
    boost.damageMultiplier = dmgMultiplier_;
    boost.color = color_;
    boost.animationTime = animTime_;
    for (GameObj* o : towers) {
        auto* t = dynamic_cast<Tower*>(o);
        // Objects in the list that are not towers are skipped.
        if (!t) continue;
        t->useAbilityBloodlust(boost);
        effects_.play(elem_, t->getPosition() + eng::Vec2(0, height_));
    }
    // Runs for an empty list too, so animations still showing from an earlier use stay for another
    // time_ seconds.
    effects_.clearAfter(time_);
}

void AbilityTowerUp::addEffect(const std::vector<GameObj*>& towers) {
    playSfx(sfx_.get());
    for (GameObj* o : towers) {
        auto* t = dynamic_cast<Tower*>(o);
        if (!t) continue;
        // The pulse scale and time are both 0 when the element has no "ScaleAnimation".
        t->useAbilityTowerUp(time_, scale_, scaleTime_);
        effects_.play(elem_, t->getPosition() + eng::Vec2(0, height_));
    }
    effects_.clearAfter(time_);
}
