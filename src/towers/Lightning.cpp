/*
 * Draws a lightning strike and runs its damage. A bolt starts through fire, which makes the
 * explosion and takes a first short step; after that update keeps the bolt at its source, redraws
 * the jagged line and drains the target. Each live step ends in reproduction, which may start one
 * follow-up bolt whose owner is the enemy just struck. The bolts of a chain share one list of
 * struck enemies, so the chain does not return to one of them.
 */
#include "towers/Lightning.h"
#include "base/CALog.h"
#include "battle/Explosion.h"
#include "battle/Game.h"
#include "core/Random.h"
#include "enemies/Enemy.h"
#include "render/TextureCache.h"
#include "render/Texture2D.h"
#include "sound/SoundData.h"
#include "towers/Tower.h"
#include <algorithm>
#include <cmath>

// --- PLightning ------------------------------------------------------------------------

PLightning* PLightning::createFromXml(XmlNode def) {
    PLightning* p = eng::createNode<PLightning>();
    if (!p) return nullptr;
    XmlNode img = xml_child(def, "Image");
    std::string file = xml_txt_str(xml_child(img, "File"));
    if (!file.empty() && file.find('/') == std::string::npos) file = "Images/" + file;
    // Both rectangles are in texture pixels here; fractions converts them when the shape is
    // filled.
    p->body_ = xml_attr_rect(img, "body", eng::Rect());
    p->point_ = xml_attr_rect(img, "point", eng::Rect());
    // Half the size, but at least 2: size 8 gives 4, size 1 gives 2 and not 0.5.
    p->halfWidth_ = std::max(2.f, xml_attr_float(img, "size", 8) / 2);
    if (!file.empty()) p->texture_ = eng::TextureCache::instance().addImage(file);
    if (!p->texture_) CALog("Lightning: texture \"%s\" did not load", file.c_str());
    p->setBlendMode(eng::BlendMode::Additive);
    return p;
}

// Divides pixel by texture size: x 32 and width 64 in a texture 128 wide become 0.25 and 0.5. The
// early returns also keep a zero texture size out of the division.
eng::Rect PLightning::fractions(const eng::Rect& r) const {
    if (!texture_ || r.size.width == 0 || r.size.height == 0) return eng::Rect();
    float w = float(texture_->getPixelsWide()), h = float(texture_->getPixelsHigh());
    if (w <= 0 || h <= 0) return eng::Rect();
    return eng::Rect(r.origin.x / w, r.origin.y / h, r.size.width / w, r.size.height / h);
}

// Points past kMaxPoints are dropped. Three levels give 8 leaf segments plus the start, exactly 9
// points; with more levels the line would stop short of its end.
void PLightning::pushPoint(eng::Vec2 p) {
    if (int(points_.size()) < kMaxPoints) points_.push_back(p);
}

void PLightning::doFractalLighting(eng::Vec2 from, eng::Vec2 to, int levels, float lev, float dec) {
    points_.clear();
    pushPoint(from);
    // The first sideways shift scales with the distance, so long and short bolts look equally
    // jagged.
    fractA(from, to, levels, 0, from.distance(to) * lev, dec);
    fill();
}

// Midpoint displacement: the middle of a-b is pushed sideways and both halves are split again,
// with the shift multiplied by dec at each level. Only leaves store a point, their end b, and the
// a-side half goes first, so the points come out in order along the line.
void PLightning::fractA(eng::Vec2 a, eng::Vec2 b, int levels, int depth, float disp, float dec) {
    ++depth;
    if (depth > levels) {
        pushPoint(b);
        return;
    }
    eng::Vec2 d = a - b;
    float len = d.length();
    // Coinciding ends have no direction; the zero vector avoids a division by zero and leaves the
    // midpoint where it is.
    eng::Vec2 n = len > 0 ? d / len : eng::Vec2();
    eng::Vec2 perp(-n.y, n.x);
    float g = float(eng::randomU32() & 0x7fffffffu) / 2147483648.f;
    float h = float(eng::randomU32() & 0x7fffffffu) / 2147483648.f;
    // The difference of two random numbers from 0 to 1 lies between -1 and 1 and is mostly near 0,
    // so strong kinks are rarer than slight ones.
    eng::Vec2 mid = (a + b) / 2 + perp * ((g - h) * disp);
    fractA(a, mid, levels, depth, disp * dec, dec);
    fractA(mid, b, levels, depth, disp * dec, dec);
}

void PLightning::fill() {
    clear();
    if (!texture_ || points_.size() < 2) return;
    drawTexturedStrip(points_.data(), points_.size(), halfWidth_ * 2, texture_->handle(), bodyUV(),
                      eng::Color4B(), texture_.get());
    drawTexturedSquare(points_.front(), halfWidth_, texture_->handle(), pointUV(), eng::Color4B(),
                       texture_.get());
    drawTexturedSquare(points_.back(), halfWidth_, texture_->handle(), pointUV(), eng::Color4B(),
                       texture_.get());
}

// --- Lightning -------------------------------------------------------------------------

Lightning* Lightning::newFromXml(XmlNode def) {
    Lightning* l = eng::createNode<Lightning>();
    if (l && !l->initWithXml(def)) return nullptr;
    return l;
}

bool Lightning::initWithXml(XmlNode def) {
    if (!BaseBullet::initWithXml(def)) return false;
    info_ =
        static_cast<const BulletLightningInfo*>(BulletInfoMng::getInstance().info(def, BulletKindLightning));
    if (!info_) return false;
    // These are starting values from the record; reproduction overwrites them on a follow-up bolt
    // with values from its predecessor.
    damage_ = info_->damage;
    reproductionCount_ = info_->reproductionCount;
    reduceDamage_ = info_->reduceDamage;
    towerType_ = TowerMegalighting;
    bolt_ = PLightning::createFromXml(def);
    if (bolt_) addChild(bolt_);
    return true;
}

void Lightning::fire(Tower* tower, Enemy* enemy) {
    BaseBullet::fire(tower, enemy);
    if (enemy) explosion(enemy->getPosition());
    // The first tiny step counts towards the lifetime, so the drain adds up to the damage.
    update(0.001f);
}

void Lightning::explosion(const eng::Vec2& at) {
    if (!explElem_) return;
    Explosion* e = Explosion::createFromXml(explElem_);
    if (!e) return;
    e->setPosition(at);
    e->activate();
    Game::getInstance().addGameObj(e, getZOrder() + kExplosionZ);
    if (explSfx_) explSfx_->play();
}

// A tower's bolt starts at the muzzle, a follow-up bolt at the enemy that owns it. Without either
// owner the origin is used.
eng::Vec2 Lightning::sourcePoint() const {
    if (auto* t = dynamic_cast<Tower*>(owner_.get())) return t->getBulletStartPos();
    if (auto* e = dynamic_cast<Enemy*>(owner_.get())) return e->vantagePoint();
    return eng::Vec2();
}

// With reduceDamage 25, a first bolt of 100 passes on 75, and that one, at generation 1, passes on
// 75 - 0.75 × 26 = 55.5.
float Lightning::chainDamage(float damage, int generation, float reduceDamage) {
    return std::max(0.f, damage - damage / 100 * (float(generation) + reduceDamage));
}

void Lightning::update(float dt) {
    // The time before this step decides whether the bolt is over, so a step that crosses the end
    // still drains its last part. Without a record life is 0 and the method returns before info_
    // is read.
    float before = elapsed_;
    GameObj::update(dt);
    float life = info_ ? info_->lifetime : 0;
    if (before >= life || isDead()) {
        if (!isDead()) kill();
        return;
    }
    eng::Vec2 s = sourcePoint();
    setPosition(s);
    Enemy* target = target_.get();
    rebuild_ += dt;
    if (bolt_ && target && rebuild_ >= info_->rebuildTime) {
        // The node sits at the source, so the line runs from its own origin to the target's
        // offset.
        bolt_->doFractalLighting(eng::Vec2(), target->vantagePoint() - s, 3, info_->fracLev, info_->fracDec);
        rebuild_ = 0;
    }
    if (target && life > 0) {
        // Only the part of the step within the lifetime drains: the total stays the damage.
        float inLife = std::min(dt, life - before);
        // With damage 50 over 0.5 s, a step of 0.1 s starting at 0.45 s counts only 0.05 s and
        // drains 5.
        float amount = inLife * (damage_ / life);
        if (!target->isDead()) dealt_ += amount;
        // Holds the enemy through both calls, even if they make the bolt let go of its target.
        eng::RefPtr<Enemy> keep(target);
        setDamage(target, amount);
        setTargetDoT(target);
    }
    reproduction();
}

// Does nothing before waitSeparation or once the generation reaches the limit: with a count of 3,
// generations 0, 1 and 2 may jump and 3 may not. If no enemy qualifies, the bolt tries again on
// its next step.
void Lightning::reproduction() {
    if (!info_ || !target_ || generation_ >= reproductionCount_ || elapsed_ < info_->waitSeparation) return;
    std::vector<ITargetEnemy*> found =
        Game::getInstance().searchNumTarget(target_->getPosition(), info_->range, -1, SearchRandom);
    // The first bolt creates the list and enters its own target; later bolts receive the same
    // list.
    if (!useTargets_) {
        useTargets_ = std::make_shared<std::vector<eng::RefPtr<Enemy>>>();
        useTargets_->emplace_back(target_.get());
    }
    for (ITargetEnemy* t : found) {
        auto* e = dynamic_cast<Enemy*>(t);
        if (!e || e->isResistant(towerType_)) continue;
        bool used = false;
        for (const auto& u : *useTargets_)
            used = used || u.get() == e;
        if (used) continue;
        Lightning* next = newFromXml(def_);
        if (!next) return;
        next->damage_ = chainDamage(damage_, generation_, reduceDamage_);
        next->reduceDamage_ = reduceDamage_;
        next->reproductionCount_ = reproductionCount_;
        next->generation_ = generation_ + 1;
        next->setOwner(target_.get());
        next->setTarget(e);
        next->activate();
        explosion(e->getPosition());
        setTargetDoT(e);
        useTargets_->emplace_back(e);
        // Must come before the update below, which can itself reach reproduction and would
        // otherwise start a list of its own.
        next->useTargets_ = useTargets_;
        next->update(0.001f);
        Game::getInstance().addGameObj(next, kBulletZ);
        // Ends this bolt's jumping after one success. It has to follow the lines above, which
        // still need the real generation.
        generation_ = reproductionCount_;
        return;
    }
}

bool Lightning::serialize(XmlNode elem) {
    (void)elem;
    return false;
}
