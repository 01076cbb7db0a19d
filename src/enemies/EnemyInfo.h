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

    float getHealth() const { return v_.health; }
    void setHealth(float v) { v_.health = v; }
    float getSpeed() const { return v_.speed; }
    void setSpeed(float v) { v_.speed = v; }
    double getCash() const { return v_.cash; }
    void setCash(double v) { v_.cash = v; }
    double getScore() const { return v_.score; }
    void setScore(double v) { v_.score = v; }
    // 0 or less costs the castle nothing.
    int getDamage() const { return v_.damage; }
    void setDamage(int v) { v_.damage = v; }
    float lieWithTime() const { return v_.lieWithTime; }
    float fadeTime() const { return v_.fadeTime; }
    bool flying() const { return v_.flying; }
    eng::Vec2 vantagePoint() const { return v_.vantagePoint; }
    // Percent chance of a gem on a kill.
    float dropGear() const { return v_.dropGear; }
    float getHealthModifier() const { return v_.healthModifier; }
    void setHealthModifier(float v) { v_.healthModifier = v; }

    // Immune to that tower type; false for any value outside 0 … 6.
    bool isResistant(int type) const;

    // Draws whether this kill drops a gem: a draw in [0, 100) against the drop chance scaled
    // by the gem-bonus modifier.
    bool isDropGear() const;
    // The rule itself, for a 31-bit draw (0 … 2^31-1): r = draw / 2^31 * 100; drops when
    // 0 < r <= modifier * dropGear.
    static bool dropsGear(uint32_t draw31, double modifier, float dropGear);

    // The gem-drop bonus: the modifier of the shop's gem-drop item while it is owned, else 1.
    static double gearModifier();

private:
    void readResistant(XmlNode def);

    // Every value of a definition, so that a copy takes them all at once.
    struct Values {
        float health = kHealth;
        float speed = kSpeed;
        double cash = kCash;
        double score = kScore;
        int damage = kDamage;
        float lieWithTime = kLieWithTime;
        float fadeTime = kFadeTime;
        bool flying = false;
        eng::Vec2 vantagePoint{0.f, 0.f};
        float dropGear = kDropGear;
        std::bitset<TowerTypeCount> resistant;
        float healthModifier = 1.f;
    };
    Values v_;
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
