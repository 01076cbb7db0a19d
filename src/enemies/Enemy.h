#pragma once
// The enemies of the battle. Enemy holds the rules every enemy shares: health scaled by the
// difficulty, damage, death with its payout, the road it follows through its traveler, the
// damage-over-time effects and the saved form. GraphEnemy adds the pictures: one object state
// per enemy state, a shadow, colour and opacity. SoldierEnemy (SoldierEnemy.h) walks.
#include "battle/GameObj.h"
#include "core/Ref.h"
#include "enemies/DamageOverTime.h"
#include "enemies/EnemyInfo.h"
#include "gui/AnimSprites.h"
#include "paths/ITravelerEnemy.h"
#include "paths/Travelers.h"
#include "sound/SoundData.h"
#include <functional>
#include <string>
#include <vector>

class HealthBar;

// The states an enemy shows; the names are those of the definition's "States" children.
enum _EnemyState : int {
    EnemyIdle = 0,
    EnemyRun = 1,
    EnemyDie = 2,
    EnemyResurrect = 3,
    EnemyFall = 4,
    EnemyLie = 5,
    EnemyAttack = 6,
    EnemyStateCount = 7
};
// "Idle", "Run", … ; null outside 0 … 6.
const char* enemyStateName(int state);

class Enemy : public GameObj, public ITravelerEnemy {
public:
    // Drawing layers: walking and flying enemies sit at their layer plus their cell's index;
    // corpses and resting undead at kCorpseZ.
    static constexpr int kWalkLayer = 5;
    static constexpr int kFlyLayer = 6;
    static constexpr int kCorpseZ = 3;
    static constexpr int kHealthBarZ = 10;

    ~Enemy() override;

    // Reads the common object elements, name, kind, numbers, health bar and sounds. False
    // (and a log line) for a definition without a known kind.
    bool initWithXml(XmlNode def) override;

    // --- the operations subclasses refine -------------------------------------------------
    // Ages the object, steps the effects (dropping the done ones afterwards) and the bar.
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    // Death: event 101, the gem drop, the payout, state Die. Once only.
    void kill() override;
    // Ignored while dead or inactive; kills at zero health.
    void setDamage(float amount) override;
    int objType() const override { return KindEnemy; }
    bool serialize(XmlNode elem) override;
    bool deserialize(XmlNode elem) override;
    virtual void applyDir(int dir);
    virtual void applyState(int state);
    // The corpse: lies, fades out, is deleted.
    virtual void decompose();
    virtual void buildPath();

    // --- health and payout ------------------------------------------------------------------
    // Current health: maxHealth - takenDamage, at least 0.
    float health() const;
    // The base health times the difficulty value.
    float calcHealth() const;
    float takenDamage() const { return takenDamage_; }
    // Sets the base health (the spawning group's); the bar shows the new maximum and the
    // current health.
    void setMaxHealth(float h);
    // Speed now: the base speed less the slow percentages of the effects (0 … 100 in all).
    float speed() const;
    double cash() const { return info_->getCash(); }
    double score() const { return info_->getScore(); }
    int damage() const { return info_->getDamage(); }
    bool flying() const override { return info_->flying(); }
    EnemyInfo* info() const { return info_.get(); }
    const std::string& name() const { return name_; }
    int kind() const { return kind_; }
    bool isResistant(int towerType) const { return info_->isResistant(towerType); }
    float getHealthModifier() const { return info_->getHealthModifier(); }

    // --- state and direction ----------------------------------------------------------------
    int state() const { return state_; }
    int dir() const { return dir_; }
    void setState(int s);
    void setDir(int d);
    // Faces along v, using the four axis directions only.
    void setDirInPoint(const eng::Vec2& v);
    void setDirFromAngle(float degrees);

    // Where projectiles aim (position + offset) and where effects attach (the offset alone).
    eng::Vec2 vantagePoint() const { return getPosition() + info_->vantagePoint(); }
    eng::Vec2 pureVantagePoint() const { return info_->vantagePoint(); }

    // --- effects ----------------------------------------------------------------------------
    // Attaches a copy of the template under the one-per-type rules; answers the copy attached,
    // or null when the effect was ignored (or only restarted the present one).
    DamageOverTime* addDoT(const DamageOverTime* effect);
    // The attached effects, killed ones included until the next update drops them.
    const std::vector<eng::RefPtr<DamageOverTime>>& getDoT() const { return dots_; }
    // The live effect of that type, or null.
    DamageOverTime* findDoT(int type) const;
    // Kills every effect; they leave the list at the next update.
    void killAllDOT();

    // --- the road ---------------------------------------------------------------------------
    // Takes the road, makes its traveler and lays the path.
    void createWay(const std::string& roadName);
    EnemyTraveler* getWay() const override { return way_.get(); }
    void setWay(EnemyTraveler* way);
    const std::string& getRoadName() const { return roadName_; }
    void setRoadName(const std::string& n) { roadName_ = n; }
    // The field changed: the traveler lays its path again (all) or only when blocked.
    void needRebuilPath(bool all);
    eng::Vec2 travelerPosition() const override { return getPosition(); }
    void targetRebuildPath(bool all) override { needRebuilPath(all); }

    // --- drawing order ----------------------------------------------------------------------
    int baseZ() const { return flying() ? kFlyLayer : kWalkLayer; }
    // The z of the field cell under the enemy.
    void initZ();
    // z relative to the enemy's layer, or absolute.
    static void setZ(Enemy* enemy, int z, bool absolute);

    HealthBar* healthBar() const { return healthBar_; }
    SfxStepPlay* runSound() const { return runSfx_.get(); }
    // Whether a reached goal was reported (lives lost); a removed or dead enemy never reports.
    bool reachedGoal() const { return reachedGoal_; }

protected:
    Enemy() = default;
    // Reaching the castle: event 2 with the road and the damage, counted as missed, deleted.
    void missingEnemy();
    // The payout and the kill count; also used by the spawner, which dies its own way.
    void payKill();
    void stopRunSound();
    void playDieSound();
    void startRunSound();
    // The saved effects under "DoT".
    void serializeDoT(XmlNode elem) const;
    void deserializeDoT(XmlNode elem);

    std::string name_;
    int kind_ = -1;
    eng::RefPtr<EnemyInfo> info_;
    XmlNode def_ = nullptr;
    float takenDamage_ = 0;
    int dir_ = 0;
    int state_ = EnemyIdle;
    std::string roadName_;
    eng::RefPtr<EnemyTraveler> way_;
    std::vector<eng::RefPtr<DamageOverTime>> dots_;
    HealthBar* healthBar_ = nullptr; // a child
    eng::RefPtr<SfxRndPlay> dieSfx_;
    eng::RefPtr<SfxStepPlay> runSfx_;
    bool reachedGoal_ = false;
};

class GraphEnemy : public Enemy, public eng::RGBAProtocol {
public:
    // Then the states and the shadow; shows Run facing East. False (and a log line) when a
    // state every walker needs has no picture.
    bool initWithXml(XmlNode def) override;
    void onEnter() override;
    void onExit() override;
    void kill() override;
    void applyDir(int dir) override;
    void applyState(int state) override;
    void decompose() override;
    eng::Rect boundingBox() const override;

    void setColor(const eng::Color3B& c) override;
    eng::Color3B getColor() const override;
    void setOpacity(uint8_t o) override;
    uint8_t getOpacity() const override;

    ObjectState* stateObject(int state) const;
    // The state object shown now (null when that state has no picture).
    ObjectState* shownState() const { return stateObject(shown_); }
    int shownIndex() const { return shown_; }
    ObjectState* shadow() const { return shadow_.get(); }
    float getShadowHeight() const { return shadowHeight_; }
    // The body point: the position raised by the shadow height.
    eng::Vec2 getHeightPosion() const { return {getPositionX(), getPositionY() + shadowHeight_}; }

protected:
    // The states a definition must have for this class ("Run" and "Die" for walkers).
    virtual std::vector<int> requiredStates() const;
    // Plays the shown state once for the current direction, then calls done (at once when
    // there is no picture to play).
    void playOnce(std::function<void()> done);
    // Shows the last frame of the shown state for the current direction.
    void showLastFrame();
    void placeShadow();
    void removeShadow();

    eng::RefPtr<ObjectState> states_[EnemyStateCount];
    int shown_ = -1;
    eng::RefPtr<ObjectState> shadow_;
    float shadowHeight_ = 0;
};
