#pragma once
// The player's abilities: Bloodlust (towers in a circle fire harder and reload faster for a
// while), Tower Up (towers in a circle jump to their top level for a while) and Mega Bomb
// (everything in a circle is destroyed), plus the hero's bomb. Each is built from its element
// of the "abilities" document. Every radius is in half-tiles: the area in world units is
// radius x tile width x 0.5.
#include "core/Ref.h"
#include "core/Types.h"
#include "data/Xml.h"
#include "scene/Node.h"
#include <vector>

class GameObj;
class SfxRndPlay;

enum Ability_type_t : int { AbilityTypeBloodlust = 0, AbilityTypeTowerUp = 1, AbilityTypeMegaBomb = 2 };
constexpr int kAbilityCount = 3;

// The abilities document element of each ability ("AbilityBloodlust", ...); null outside 0 … 2.
const char* abilityElementName(int type);

class AbilityProtocol : public eng::Node {
public:
    // In half-tiles; 0 for an ability without an area.
    virtual float getRadius() const { return 0; }
    // The area in world units, from the ability's own radius (never from a shared circle).
    float worldRadius() const;
    // Re-reads the parameters a changed document may hold; nothing by default.
    virtual void updateParameters(XmlNode elem) { (void)elem; }
};

// Frame animations played once over the towers an ability touched, in a layer of the world
// that is emptied when the ability's time is up.
class AbilityEffectLayer {
public:
    static constexpr int kWorldZ = 512;
    void play(XmlNode aniOwner, const eng::Vec2& at);
    // Empties the layer after t seconds of battle time.
    void clearAfter(float t);
    eng::Node* layer() const { return layer_.get(); }

private:
    eng::Node* ensure();
    eng::RefPtr<eng::Node> layer_;
};

class BloodLust : public AbilityProtocol {
public:
    static BloodLust* create(XmlNode elem);
    bool initWithXml(XmlNode elem);
    void updateParameters(XmlNode elem) override;
    float getRadius() const override { return radius_; }

    float getAbilityTime() const { return time_; }
    void setAbilityTime(float t) { time_ = t; }
    float getReloadMultiplier() const { return reloadMultiplier_; }
    void setReloadMultiplier(float m) { reloadMultiplier_ = m; }
    float getDmgMultiplier() const { return dmgMultiplier_; }
    void setDmgMultiplier(float m) { dmgMultiplier_ = m; }
    eng::Color3B getColor() const { return color_; }
    void setColor(const eng::Color3B& c) { color_ = c; }
    float getAnimTime() const { return animTime_; }
    void setAnimTime(float t) { animTime_ = t; }
    float getHeight() const { return height_; }

    // Plays the sound (also for an empty list), boosts each tower and plays the animation over it.
    void addEffect(const std::vector<GameObj*>& towers);
    AbilityEffectLayer& effects() { return effects_; }

private:
    XmlNode elem_ = nullptr;
    float radius_ = 0, time_ = 0, reloadMultiplier_ = 0, dmgMultiplier_ = 0, animTime_ = 0, height_ = 40;
    eng::Color3B color_{255, 255, 255};
    eng::RefPtr<SfxRndPlay> sfx_;
    AbilityEffectLayer effects_;
};

class AbilityTowerUp : public AbilityProtocol {
public:
    static AbilityTowerUp* create(XmlNode elem);
    bool initWithXml(XmlNode elem);
    void updateParameters(XmlNode elem) override;
    float getRadius() const override { return radius_; }
    float getAbilityTime() const { return time_; }
    float getHeight() const { return height_; }
    float getPulseScale() const { return scale_; }
    float getPulseTime() const { return scaleTime_; }

    void addEffect(const std::vector<GameObj*>& towers);
    AbilityEffectLayer& effects() { return effects_; }

private:
    XmlNode elem_ = nullptr;
    float radius_ = 0, time_ = 1, height_ = 40, scale_ = 0, scaleTime_ = 0;
    eng::RefPtr<SfxRndPlay> sfx_;
    AbilityEffectLayer effects_;
};

// A falling bomb that flashes the screen white and destroys every enemy in its circle. A busy
// bomb hands out clones, so several can be in play at once.
class MegaBomb : public AbilityProtocol {
public:
    static constexpr int kWorldZ = 100;
    static MegaBomb* create(XmlNode elem);
    bool initWithXml(XmlNode elem);
    float getRadius() const override { return radius_; }

    // Stands at p (world) and runs the fall, the burst and the removal; the caller has added
    // it to the world.
    void play(const eng::Vec2& p);
    // This bomb or the first clone not in play; a new clone when all are busy.
    MegaBomb* getNextFreeBomb();
    MegaBomb* createClone();
    bool isInPlay() const { return getParent() != nullptr; }
    MegaBomb* getClone() const { return clone_.get(); }
    // The burst: the flash, the sound, and every active enemy within the circle killed.
    void burst();
    eng::Node* getFlash() const { return flash_; }

private:
    XmlNode elem_ = nullptr;
    float radius_ = 0, flashTime_ = 3;
    eng::RefPtr<SfxRndPlay> sfx_;
    eng::RefPtr<MegaBomb> clone_;
    eng::Node* body_ = nullptr;  // child: the falling bomb
    eng::Node* burst_ = nullptr; // child: the explosion
    eng::Node* flash_ = nullptr; // child: the white screen
};
