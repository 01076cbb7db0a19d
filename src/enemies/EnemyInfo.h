#pragma once
// One enemy's numeric parameters, read from its definition element, and the cache that reads
// each definition once. Every live enemy keeps its own copy, so a group's health change stays
// with the enemies of that group.
#include "core/Ref.h"
#include "core/Types.h"
#include "data/Xml.h"
#include "enemies/EnemyKinds.h"
#include <bitset>
#include <cstdint>
#include <functional>
#include <unordered_map>

class EnemyInfo : public eng::Ref {
public:
    // Defaults of a definition without the element.
    static constexpr float kHealth = 100.f;
    static constexpr float kSpeed = 40.f;
    static constexpr double kCash = 1.0;
    static constexpr double kScore = 1.0;
    static constexpr int kDamage = 1;
    static constexpr float kLieWithTime = 2.f;
    static constexpr float kFadeTime = 1.f;
    static constexpr float kDropGear = 2.f;

    // Reads the definition element; an absent element gives every default.
    explicit EnemyInfo(XmlNode def);
    // A full copy: resistances and health modifier included.
    explicit EnemyInfo(const EnemyInfo* other);

    float getHealth() const { return health_; }
    void setHealth(float v) { health_ = v; }
    float getSpeed() const { return speed_; }
    void setSpeed(float v) { speed_ = v; }
    double getCash() const { return cash_; }
    void setCash(double v) { cash_ = v; }
    double getScore() const { return score_; }
    void setScore(double v) { score_ = v; }
    // 0 or less costs the castle nothing.
    int getDamage() const { return damage_; }
    void setDamage(int v) { damage_ = v; }
    float lieWithTime() const { return lieWithTime_; }
    float fadeTime() const { return fadeTime_; }
    bool flying() const { return flying_; }
    eng::Vec2 vantagePoint() const { return vantagePoint_; }
    // Percent chance of a gem on a kill.
    float dropGear() const { return dropGear_; }
    float getHealthModifier() const { return healthModifier_; }
    void setHealthModifier(float v) { healthModifier_ = v; }

    // Immune to that tower type; false for any value outside 0 … 6.
    bool isResistant(int type) const;

    // Draws whether this kill drops a gem: a draw in [0, 100) against the drop chance scaled
    // by the gem-bonus modifier.
    bool isDropGear() const;
    // The rule itself, for a 31-bit draw (0 … 2^31-1): r = draw / 2^31 * 100; drops when
    // 0 < r <= modifier * dropGear.
    static bool dropsGear(uint32_t draw31, double modifier, float dropGear);

    // Where the gem-bonus modifier comes from (the shop's bonus item once the shop exists);
    // without a source it is 1. An empty function removes it.
    using GearModifierSource = std::function<double()>;
    static void setGearModifierSource(GearModifierSource source);
    static double gearModifier();

private:
    void readResistant(XmlNode def);

    float health_ = kHealth;
    float speed_ = kSpeed;
    double cash_ = kCash;
    double score_ = kScore;
    int damage_ = kDamage;
    float lieWithTime_ = kLieWithTime;
    float fadeTime_ = kFadeTime;
    bool flying_ = false;
    eng::Vec2 vantagePoint_{0.f, 0.f};
    float dropGear_ = kDropGear;
    std::bitset<TowerTypeCount> resistant_;
    float healthModifier_ = 1.f;
};

// Parses each definition element once; entries live as long as the manager.
class EnemyInfoMng {
public:
    static EnemyInfoMng& getInstance();

    // A new copy of the element's parsed definition (parsed and kept on first use). The copy
    // comes with one reference that the caller owns and releases. An absent element gives a
    // copy of the defaults and is not kept.
    EnemyInfo* info(XmlNode def);
    // The kept parse of the element, or null when it was never asked for.
    const EnemyInfo* cached(XmlNode def) const;
    size_t size() const { return cache_.size(); }
    // Drops every entry: for tests and for a reload of the enemies document, whose elements
    // the keys point at.
    void clear();

private:
    EnemyInfoMng() = default;
    std::unordered_map<XmlNode, eng::RefPtr<EnemyInfo>> cache_;
};
