#pragma once
// Lasting effects that towers and projectiles leave on the enemies they hit: a poison that
// deals damage at intervals (and may slow for a while), and a frost that slows and tints.
// Towers keep templates read from their "DoT" elements; each enemy gets its own copy, steps
// it on battle time and drops it when it is done. An enemy carries at most one of each type.
#include "core/Ref.h"
#include "core/Types.h"
#include "data/Xml.h"
#include <vector>

class GameObj;
class Enemy;
class AnimationSprite;

enum DamageOverTimeType : int { DotNone = -1, DotPoison = 0, DotSlow = 1 };

class DamageOverTime : public eng::Ref {
public:
    DamageOverTime() = default;
    // The parameters only: no target, nothing elapsed, not killed.
    DamageOverTime(const DamageOverTime& o)
        : eng::Ref(), lifetime_(o.lifetime_), delay_(o.delay_), slowSpeed_(o.slowSpeed_) {}
    DamageOverTime& operator=(const DamageOverTime&) = delete;
    // Reads "Lifetime", "Delay" and "SlowSpeed".
    explicit DamageOverTime(XmlNode elem);
    // A fresh copy of the template: no target, nothing elapsed, not killed.
    virtual DamageOverTime* clone() const;

    // --- the operations kinds refine ---------------------------------------------------
    // Battle time; nothing once done.
    virtual void update(float dt);
    virtual void setTarget(GameObj* target);
    // Percent of speed taken away now.
    virtual float getSlowSpeed() const { return slowSpeed_; }
    virtual bool isWait() const { return false; }
    virtual int getType() const { return DotNone; }
    // Ends the effect (once): restores what it changed on the target and marks it killed. The
    // enemy drops killed effects at its next update, never while it walks its list.
    virtual void kill();
    // 0 for different types; for equal ones 2 when this one is stronger, 3 when weaker, 1
    // when equal (the base always answers 1).
    virtual int compare(const DamageOverTime* other) const;
    // The figure towers show: the base 0, a poison its damage, a slow its percentage.
    virtual float getPower() const { return 0; }
    // Saved form: one element per effect under parent, named after the type.
    virtual void serialize(XmlNode parent) const;
    virtual void deserialize(XmlNode elem);

    GameObj* getTarget() const { return target_; }
    float elapsedTime() const { return elapsed_; }
    void resetElapsedTime() { elapsed_ = 0; }
    float lifetime() const { return lifetime_; }
    float delay() const { return delay_; }
    void setSlowSpeed(float s) { slowSpeed_ = s; }
    bool isKilled() const { return killed_; }
    // The target is dead, the lifetime is over or the effect was killed.
    bool isDone() const;

protected:
    void readBase(XmlNode elem);
    void writeBase(XmlNode e) const;
    void readSaved(XmlNode e);

    float lifetime_ = 0, delay_ = 0, slowSpeed_ = 0;
    float elapsed_ = 0;
    bool killed_ = false;
    GameObj* target_ = nullptr; // the enemy owns its effects
};

class Poison : public DamageOverTime {
public:
    explicit Poison(XmlNode elem);
    Poison(const Poison& other);
    ~Poison() override;
    DamageOverTime* clone() const override;

    // Ticks once for every whole delay that has passed, however long the step; the first
    // tick comes at elapsed = delay. A delay of 0 ticks once a step.
    void update(float dt) override;
    // Shows the "Efx" picture at the enemy's aim offset.
    void setTarget(GameObj* target) override;
    // Slows only while its elapsed time is at most the slow time.
    float getSlowSpeed() const override;
    int getType() const override { return DotPoison; }
    void kill() override;
    int compare(const DamageOverTime* other) const override;
    float getPower() const override { return damage_; }
    void serialize(XmlNode parent) const override;
    void deserialize(XmlNode elem) override;

    float damage() const { return damage_; }
    float slowTime() const { return slowTime_; }
    float lastTick() const { return lastTick_; }
    AnimationSprite* picture() const { return efx_; }

private:
    void tick();
    void removePicture();

    float damage_ = 0, slowTime_ = 0, lastTick_ = 0;
    XmlNode efxDoc_ = nullptr;       // own copy of the "Efx" element, so saves and copies keep it
    AnimationSprite* efx_ = nullptr; // a child of the target
};

class SlowSpeed : public DamageOverTime {
public:
    static constexpr eng::Color3B kFreezingColor{68, 106, 255};
    explicit SlowSpeed(XmlNode elem);
    SlowSpeed(const SlowSpeed& o) : DamageOverTime(o), freezing_(o.freezing_), fade_(o.fade_) {}
    DamageOverTime* clone() const override;

    // Tints towards the freezing colour over the fade time and back before the end; no blend
    // without a fade time.
    void update(float dt) override;
    // The target's colour now is the one given back at the end.
    void setTarget(GameObj* target) override;
    int getType() const override { return DotSlow; }
    void kill() override;
    int compare(const DamageOverTime* other) const override;
    float getPower() const override { return slowSpeed_; }
    void serialize(XmlNode parent) const override;
    void deserialize(XmlNode elem) override;

    eng::Color3B freezingColor() const { return freezing_; }
    eng::Color3B ownColor() const { return own_; }
    float fadeTime() const { return fade_; }

private:
    eng::Color3B freezing_ = kFreezingColor;
    eng::Color3B own_;
    float fade_ = 0;
    bool ownRestored_ = false; // a saved effect keeps the colour it saved
};

namespace DamageOverTimeFactory {
// A "Poison" or "SlowSpeed" template from its element (autoreleased); null for any other name.
DamageOverTime* newDOTObjFromXml(XmlNode elem);
// Every effect element among the children of a "DoT" element, in order (autoreleased).
std::vector<DamageOverTime*> newDOTListFromXml(XmlNode dot);
} // namespace DamageOverTimeFactory

// A colour between a and b (t in 0 … 1).
eng::Color3B blendColor(eng::Color3B a, eng::Color3B b, float t);
