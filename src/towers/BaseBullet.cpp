/*
 * Holds what projectiles share: damage, tower type, damage-over-time effects, a target, the
 * explosion and the saved state. initWithXml() loads the definition's effects, which fire()
 * replaces with the tower's along with damage and type; heroFire() sets only damage and type.
 * canHit(), setDamage() and setTargetDoT() act on one enemy at a time and refuse a dead one.
 */
#include "towers/BaseBullet.h"
#include "base/Event.h"
#include "base/EventMng.h"
#include "battle/Explosion.h"
#include "battle/Game.h"
#include "enemies/Enemy.h"
#include "sound/SoundData.h"
#include "towers/Tower.h"
#include <cstdlib>

BaseBullet::~BaseBullet() = default;

bool BaseBullet::initWithXml(XmlNode def) {
    if (!GameObj::initWithXml(def)) return false;
    def_ = def;
    Text* n = xml_name(def);
    name_ = n ? n->str() : std::string();
    dots_.clear();
    for (DamageOverTime* d : DamageOverTimeFactory::newDOTListFromXml(xml_child(def, "DoT")))
        if (d) dots_.emplace_back(d);
    explElem_ = xml_child(def, "Expl");
    explSfx_ = SfxRndPlay::create(xml_child(xml_child(def, "Sfx"), "Expl"));
    return true;
}

void BaseBullet::onExit() {
    owner_ = nullptr;
    target_ = nullptr;
    GameObj::onExit();
}

void BaseBullet::setTarget(Enemy* e) {
    target_ = e;
}

std::vector<GameObj*> BaseBullet::savedTargets() const {
    return {target_.get()};
}

void BaseBullet::restoreTargets(const std::vector<GameObj*>& targets) {
    // A saved target that is missing or not an enemy leaves the present one in place.
    if (!targets.empty())
        if (auto* e = dynamic_cast<Enemy*>(targets[0])) target_ = e;
}

void BaseBullet::fire(Tower* tower, Enemy* enemy) {
    (void)enemy;
    if (!tower) return;
    damage_ = tower->damage();
    towerType_ = tower->towerType();
    dots_.clear();
    for (const auto& d : tower->dots())
        dots_.emplace_back(eng::RefPtr<DamageOverTime>::adopt(d->clone()));
}

void BaseBullet::heroFire(GameObj* hero, Enemy* enemy, float heroDamage) {
    (void)hero;
    towerType_ = -1;
    float group = enemy ? enemy->getHealthModifier() : 1.f;
    // A hero damage of 10 against a modifier of 1.5 at difficulty 2 gives 30; without an enemy the
    // modifier counts as 1, giving 20.
    damage_ = heroDamage * group * Game::getInstance().difficultyVal();
}

void BaseBullet::explosion(const eng::Vec2& at) {
    if (!explElem_) return;
    Explosion* e = Explosion::createFromXml(explElem_);
    if (!e) return;
    e->setPosition(at);
    e->activate();
    // Placed one step above the shot in z order, so a shot at 5 has its explosion at 6.
    Game::getInstance().addGameObj(e, getZOrder() + 1);
    if (explSfx_) explSfx_->play();
}

void BaseBullet::setDamage(Enemy* enemy, float d) {
    if (!enemy || enemy->isDead()) return;
    enemy->setDamage(d);
    if (enemy->isDead()) {
        int type = bulletType();
        // The event carries the address of a local variable, so a listener must read the type
        // during SendEvent() and not keep the pointer. Dead enemies are turned away above, so one
        // kill is reported once.
        Event e{EventEnemyKilledByProjectile, this, &type};
        SendEvent(&e);
    }
}

void BaseBullet::setTargetDoT(Enemy* enemy) {
    if (!enemy || activeDot_ == DotToNone || enemy->isDead()) return;
    for (const auto& d : dots_)
        enemy->addDoT(d.get());
    // The first-hit mode is used up here, while the every-hit mode stays set for later enemies.
    if (activeDot_ == DotToFirstHit) activeDot_ = DotToNone;
}

bool BaseBullet::canHit(Enemy* e) const {
    return e && !e->isDead() && e->isActive() && !e->isResistant(towerType_);
}

int readActiveDot(XmlNode e, int def) {
    if (!e) return def;
    std::string t = xml_txt_str(e);
    char* end = nullptr;
    long v = std::strtol(t.c_str(), &end, 10);
    // Text that is a number to its last character is taken as a mode, and one out of range falls
    // back to def. Other text is read as a yes or no, where yes means the first hit only.
    if (!t.empty() && end && *end == 0) return v >= DotToNone && v <= DotToEveryHit ? int(v) : def;
    return xml_txt_bool(e, def != DotToNone) ? DotToFirstHit : DotToNone;
}

bool BaseBullet::serialize(XmlNode elem) {
    if (!elem) return false;
    xml_set_attr(elem, "name", name_.c_str());
    xml_set_txt_float(xml_add_child(elem, "damage"), damage_);
    xml_set_txt_int(xml_add_child(elem, "activeDot"), activeDot_);
    // The shooter's effects travel with the shot: a poison arrow restored in flight still
    // poisons what it hits.
    XmlNode list = nullptr;
    for (const auto& d : dots_) {
        if (!d) continue;
        // The list element is created with the first effect, so a shot without effects writes
        // none.
        if (!list) list = xml_add_child(elem, "DoT");
        d->serialize(list);
    }
    return GameObj::serialize(elem);
}

bool BaseBullet::deserialize(XmlNode elem) {
    if (!elem) return false;
    damage_ = xml_txt_float(xml_child(elem, "damage"), damage_);
    activeDot_ = readActiveDot(xml_child(elem, "activeDot"), activeDot_);
    if (XmlNode list = xml_child(elem, "DoT")) {
        // Saved effects replace the loaded ones instead of joining them, which would apply both
        // sets on a hit. Entries that cannot be built or have already run out are left behind.
        dots_.clear();
        for (XmlNode e = xml_child_first(list); e; e = xml_ordered(e)) {
            eng::RefPtr<DamageOverTime> d(DamageOverTimeFactory::newDOTObjFromXml(e));
            if (!d) continue;
            d->deserialize(e);
            if (!d->isKilled()) dots_.push_back(d);
        }
    }
    return GameObj::deserialize(elem);
}
