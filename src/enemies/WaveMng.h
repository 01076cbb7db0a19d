#pragma once
// A level's enemies arrive in waves of groups; a group releases enemies of one kind on one
// road from a given second of its wave at a fixed interval. The wave manager runs the current
// wave, reports it cleared, moves on, pays each wave's bonus and, in survival, loops over a
// range of waves. Spawner enemies release their own group with the same machinery.
#include "battle/LevelSeams.h"
#include "core/Ref.h"
#include "core/Types.h"
#include "data/Resource.h"
#include "data/Xml.h"
#include <string>
#include <utility>
#include <vector>

class Enemy;
class EnemySpawner;
class MsgData;
class Wave;

// What the wave manager answers the battle loop.
enum WaveState : int { WaveRunning = 0, WaveCleared = 1, WaveWaiting = 2, WaveLost = 3 };

class Spawn : public eng::Ref, public ResourceProtocol {
public:
    // Reads a "Group" (or a spawner's "Spawn") element. Bad content is logged and the group
    // releases nothing: an unknown enemy, a negative count, an interval of 0 or less, a road
    // the map does not have (checked only when checkRoad).
    Spawn(XmlNode group, Wave* owner, bool checkRoad = true);

    // --- the operations kinds refine -----------------------------------------------------
    // Battle time: shows the arrow, releases at most one enemy, hides the arrow at the end.
    virtual void update(float dt);
    // Takes the group's road and stands at its start.
    virtual void createWay(Enemy* enemy);
    // The group's health modifier (and the survival loop's) on the enemy's health.
    virtual void initInfo(Enemy* enemy);
    virtual bool needSendMsg() const { return true; }
    void addResource(eng::Ref* object) override;

    // Enemies still to release.
    bool isDone() const { return released_ < count_; }
    bool isAllReleased() const { return released_ >= count_; }
    // Releases one enemy; answers it (null when it could not be made, which ends the group).
    Enemy* spawnObj();
    void reset();
    // Attributes elapsedTime, lastSpawn, released.
    void serialize(XmlNode e) const;
    // Old files' "count" is the number released.
    void deserialize(XmlNode e);
    // The definition's resources and sounds, loaded once the group exists.
    void preloadResorce();

    int count() const { return count_; }
    int released() const { return released_; }
    float activate() const { return activate_; }
    float rate() const { return rate_; }
    const std::string& mob() const { return mob_; }
    const std::string& way() const { return way_; }
    float healthModifier() const { return healthModifier_; }
    float elapsed() const { return elapsed_; }
    float lastSpawn() const { return lastSpawn_; }
    int phase() const { return phase_; }
    eng::Vec2 spawnPoint() const { return spawnPoint_; }
    const eng::RefArray<eng::Ref>& resources() const { return resources_; }

protected:
    void sendPointer(int eventId);

    int count_ = 0;
    float activate_ = 0, rate_ = 2;
    std::string mob_, way_;
    float healthModifier_ = 1;
    float elapsed_ = 0, lastSpawn_ = -1;
    int released_ = 0;
    // The starting counters of the element, restored by reset.
    float startElapsed_ = 0, startLastSpawn_ = -1;
    int startReleased_ = 0;
    Wave* owner_ = nullptr; // the wave owns its groups
    int phase_ = 1;
    eng::Vec2 spawnPoint_;
    eng::RefArray<eng::Ref> resources_;
};

// The group a spawner releases where it died, on its road, without arrows.
class MobSpawn : public Spawn {
public:
    MobSpawn(XmlNode spawn, EnemySpawner* spawner);
    void createWay(Enemy* enemy) override;
    void initInfo(Enemy* enemy) override;
    bool needSendMsg() const override { return false; }

private:
    EnemySpawner* spawner_; // owns this group
};

class Wave : public eng::Ref {
public:
    explicit Wave(XmlNode wave);
    ~Wave() override;

    void update(float dt);
    // Some group still has enemies to release.
    bool isDone() const;
    // The wave becomes current: its bonus (paid once per run of the wave) and its message.
    void announce();
    bool isPaid() const { return paid_; }
    void addEnemy(Enemy* enemy);
    void reset();
    void showMsg();
    void serialize(XmlNode e) const;
    // Without a saved "paid" mark the wave counts as paidByDefault.
    void deserialize(XmlNode e, bool paidByDefault);

    double money() const { return money_; }
    const eng::RefArray<Spawn>& groups() const { return groups_; }
    const eng::RefArray<Enemy>& enemies() const { return enemies_; }
    MsgData* message() const { return msg_.get(); }

private:
    eng::RefArray<Spawn> groups_;
    eng::RefArray<Enemy> enemies_;
    double money_ = 0;
    eng::RefPtr<MsgData> msg_;
    bool paid_ = false;
};

class WaveMng : public LevelWaves {
public:
    // From the level's "Waves"/<mode> element; state Waiting.
    explicit WaveMng(XmlNode modeElem);
    static WaveMng* create(XmlNode modeElem) { return eng::autoreleased(new WaveMng(modeElem)); }

    // Running: steps the current wave and answers Cleared once it has released everything
    // and no enemy of the world is alive. Any other state is answered as it is.
    int updater(float dt) override;
    int getState() const { return state_; }
    void setState(int state) override;
    void setStateWait() { state_ = WaveWaiting; }
    // On to the next wave: (advanced, state). Campaign: not past the last wave. Survival:
    // after the end of the range the loop count rises and the range starts again.
    std::pair<bool, int> advance();
    void nextWave() override { advance(); }
    bool levelCompleted() const override;
    int waveNum() const override;
    int waveCount() const override { return int(waves_.size()); }
    void reset();
    void resetSurvival();
    void serialize(XmlNode waves) override;
    void deserialize(XmlNode waves) override;

    int index() const { return index_; }
    int begin() const { return begin_; }
    int end() const { return end_; }
    Wave* current() const;
    const eng::RefArray<Wave>& waves() const { return waves_; }

private:
    eng::RefArray<Wave> waves_;
    int index_ = 0;
    int state_ = WaveWaiting;
    int begin_ = 0, end_ = 0;
};
