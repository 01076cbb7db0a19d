/*
 * Runs one reusable bomb. playWithPos resets it, adds it to the battle world and starts the fall;
 * a timer then calls burst, which shows the blast, schedules the removal and hurts enemies by
 * distance. Each phase lasts as long as its animation, or no time if there is none. The timers
 * hold a reference to the bomb, while fall_ and blast_ are plain pointers to children and are
 * cleared whenever the children are removed.
 */
#include "hero/AbilityBomb.h"
#include "actions/Actions.h"
#include "battle/Game.h"
#include "battle/World.h"
#include "enemies/Enemy.h"
#include "gui/AnimSprites.h"
#include "gui/TCActions.h"
#include "sound/SoundData.h"

namespace {
float aniLength(AnimatedNode* n) {
    eng::Animation* a = n ? n->getAnimation() : nullptr;
    return a ? float(a->frameCount()) * a->getDelayPerUnit() : 0;
}
} // namespace

AbilityBomb* AbilityBomb::create(XmlNode abilityElem) {
    AbilityBomb* b = eng::createNode<AbilityBomb>();
    if (b && !b->initWithXml(abilityElem)) return nullptr;
    return b;
}

bool AbilityBomb::initWithXml(XmlNode e) {
    elem_ = e;
    XmlNode bomb = xml_child(e, "Bomb");
    damage_ = xml_txt_float(xml_child(bomb, "damage"), 10);
    minDamage_ = xml_txt_float(xml_child(bomb, "minDamage"), 10);
    range_ = xml_txt_float(xml_child(bomb, "range"), 10);
    sfx_ = SfxRndPlay::create(xml_child(xml_child(bomb, "Sfx"), "Explosion"));
    // A bomb without explosion sounds of its own uses those of the ability.
    if (!sfx_ || sfx_->empty()) sfx_ = SfxRndPlay::create(xml_child(xml_child(e, "Sfx"), "Explosion"));
    return true;
}

// Falls linearly from damage_ to minDamage_ percent of it. With damage 200, minDamage 10 and range
// 50, the floor m is 20: distance 0 gives 200, 25 gives 110 and 50 gives 20. The first check also
// prevents a division by a zero range.
float AbilityBomb::damageAt(float distance) const {
    if (range_ <= 0 || distance > range_) return 0;
    float m = damage_ / 100 * minDamage_;
    return m + (damage_ - m) / 100 * (100 - distance * 100 / range_);
}

void AbilityBomb::playWithPos(const eng::Vec2& p) {
    World* w = Game::getInstance().battleWorld();
    if (!w) return;
    // Cancels the burst or removal still pending from an earlier drop, so a bomb in play can be
    // dropped anew.
    stopAllActions();
    removeAllChildren();
    fall_ = blast_ = nullptr;
    if (getParent()) removeFromParent();
    setPosition(p);
    w->addChild(this, kWorldZ);
    fall_ = AnimationSprite::newSprFromXml(xml_child(elem_, "BombAnim"));
    float t = aniLength(fall_);
    if (fall_) {
        fall_->setPosition(eng::Vec2(0, height_));
        addChild(fall_, 1);
        fall_->play(
            fall_, [] {}, false);
        // The bomb node stays on the mark while this child sinks from height_ to it, arriving as
        // the burst timer below runs out.
        fall_->runAction(TCSequence::createWithTwoActions(eng::MoveTo::create(t, eng::Vec2(0, 0)),
                                                          eng::DelayTime::create(0)));
    }
    eng::RefPtr<AbilityBomb> self(this);
    runAction(TCSequence::createWithTwoActions(eng::DelayTime::create(t),
                                               eng::CallFunc::create([self] { self->burst(); })));
}

void AbilityBomb::burst() {
    if (sfx_) sfx_->play();
    if (fall_) fall_->setVisible(false);
    blast_ = AnimationSprite::newSprFromXml(xml_child(elem_, "ExplAnim"));
    float t = aniLength(blast_);
    if (blast_) {
        addChild(blast_, 2);
        blast_->play(
            blast_, [] {}, false);
    }
    eng::RefPtr<AbilityBomb> self(this);
    runAction(TCSequence::createWithTwoActions(eng::DelayTime::create(t), eng::CallFunc::create([self] {
                                                   self->removeAllChildren();
                                                   self->fall_ = self->blast_ = nullptr;
                                                   self->removeFromParent();
                                               })));
    World* w = Game::getInstance().battleWorld();
    if (!w) return;
    // An enemy standing on the mark takes the full blow.
    std::vector<eng::RefPtr<Enemy>> hit;
    // Runs parallel to hit. Targets and distances are gathered before any damage is dealt, so
    // changes to the world's enemy list cannot disturb the loop.
    std::vector<float> dist;
    for (GameObj* o : w->enemies()) {
        auto* e = dynamic_cast<Enemy*>(o);
        if (!e || !e->isActive() || e->isDead()) continue;
        float d = e->getPosition().distance(getPosition());
        if (d > range_) continue;
        hit.emplace_back(e);
        dist.push_back(d);
    }
    // A damage of 110 with a health modifier of 0.5 arrives as 55.
    for (size_t i = 0; i < hit.size(); ++i)
        hit[i]->setDamage(damageAt(dist[i]) * hit[i]->getHealthModifier());
}
