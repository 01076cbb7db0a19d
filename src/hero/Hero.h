#pragma once
// The hero: a walker without a road that the player steers. It walks to a tapped point,
// shoots the weakest enemy within reach while it stands still, and carries the bomb ability:
// the player drags a path of marks, the hero walks it dropping a bomb at each, and the
// ability recharges for a cool-down that starts at the last mark.
#include "base/Event.h"
#include "battle/BattleSeams.h"
#include "enemies/SoldierEnemy.h"
#include <vector>

class AbilityBomb;
class SfxRndPlay;

class Hero : public SoldierEnemy, public IBattleHero, public EventObject {
public:
    static constexpr int kSavedType = KindHero;
    static constexpr int kMarkZ = 3;
    static constexpr int kBulletZ = 512;
    static constexpr float kMuzzle = 50;

    static Hero* newFromXml(XmlNode def);
    bool initWithXml(XmlNode def) override;
    int objType() const override { return KindHero; }

    // Ages, effects, the walk and the attack; never the traveler (the hero has no road).
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    bool serialize(XmlNode elem) override;
    bool deserialize(XmlNode elem) override;
    // At rest, the rest point moves along.
    void setPosition(const eng::Vec2& p) override;
    using eng::Node::setPosition;
    bool processEvent(Event* e) override;

    // Walks d world points towards nextPos, along the bomb path when on it.
    void heroMove(float d);
    // Eight directions from the vector.
    void setDirInPoint8(const eng::Vec2& v);

    // --- steering (IBattleHero) --------------------------------------------------------
    bool getSelected() const override { return selected_; }
    void setSelected(bool on) override;
    bool getCanUseAbility() const override { return canUseAbility_; }
    bool getMoveToPath() const override { return moveToPath_; }
    void setMoveToPath(bool on) override { moveToPath_ = on; }
    float getDisBetweenBombs() const override { return disBetweenBombs_; }
    eng::Vec2 getHeightPosion() const override { return GraphEnemy::getHeightPosion(); }
    eng::Vec2 lastBombTargetPos(const eng::Vec2& p) const override;
    int bombTargetCount() const override { return int(marks_.size()); }
    void addBombTarget(const eng::Vec2& p) override;
    void tryRemoveLastBombTarget(const eng::Vec2& p) override;
    void removeAllBombTargets() override;
    void goToUseAbility() override;
    // Ignored while the bomb path is being walked.
    void moveToPosition(const eng::Vec2& p) override;

    // --- the ability --------------------------------------------------------------------
    // False (and a log line) when not ready; otherwise starts it: actions stopped, back to
    // the run state, the bomb run begins.
    bool useAbility();
    bool isUsingAbility() const { return usingAbility_; }
    // At rest: the position equals nextPos.
    bool isFinish() const { return getPosition() == nextPos_; }
    float cooldown() const { return cooldown_; }
    // Seconds of cool-down still to run (also saved).
    float cooldownLeft() const { return cooldownLeft_; }
    AbilityBomb* getBomb() const;
    // The first bomb not in play, dropped where the hero stands; none free: no drop.
    void spawnBomb();
    const std::vector<eng::RefPtr<AbilityBomb>>& bombs() const { return bombs_; }
    const std::vector<eng::RefPtr<eng::Node>>& bombMarks() const { return marks_; }

    // --- attack -------------------------------------------------------------------------
    float attackRange() const { return attackRange_; }
    float attackRate() const { return attackRate_; }
    float getDamage() const { return damage_; }
    eng::Vec2 getNextPos() const { return nextPos_; }
    void setNextPos(const eng::Vec2& p) { nextPos_ = p; }
    // The living enemy with the least health closer than the attack range; null when none.
    Enemy* findTarget() const;
    void fire(Enemy* enemy);
    eng::Vec2 getBulletStartPos() const;
    void afterAttack();
    eng::Node* selectionRing() const { return ring_; }

protected:
    std::vector<int> requiredStates() const override { return {EnemyRun}; }

private:
    void createAbility(XmlNode ability);
    void attackStep(float dt);
    void finishPath();
    void stopPictures();

    eng::Vec2 nextPos_;
    bool selected_ = false;
    bool canUseAbility_ = true;
    bool usingAbility_ = false;
    bool moveToPath_ = false;
    std::vector<eng::RefPtr<AbilityBomb>> bombs_;
    std::vector<eng::RefPtr<eng::Node>> marks_; // in the world
    float cooldown_ = 0;
    float cooldownLeft_ = 0;
    bool announceCooldown_ = false;
    float disBetweenBombs_ = 0;
    float attackRate_ = 0, damage_ = 0, attackRange_ = 0, attackTimer_ = 0;
    eng::RefPtr<Enemy> target_;
    eng::RefPtr<SfxRndPlay> fireSfx_;
    eng::Node* ring_ = nullptr; // child
};
