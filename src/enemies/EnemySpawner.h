#pragma once
// A walker whose death releases a group of other enemies where it fell, on its road. It stays
// on the ground (and counts as alive) until the group is out, then decomposes.
#include "enemies/SoldierEnemy.h"

class MobSpawn;

class EnemySpawner : public SoldierEnemy {
public:
    static constexpr float kSpawnInterval = 1.f / 30;
    static EnemySpawner* newFromXml(XmlNode def);
    ~EnemySpawner() override;
    bool initWithXml(XmlNode def) override;
    // A restored spawner already on the ground goes on releasing.
    void onEnter() override;
    // Pays, plays its death and starts releasing; no kill event and no gem. Once only.
    void kill() override;
    bool serialize(XmlNode elem) override;
    bool deserialize(XmlNode elem) override;

    void setToGround();
    // Releases on the battle clock; once all are out and it lies, it decomposes.
    void spawn(float dt);

    MobSpawn* group() const { return group_.get(); }
    bool spawnActive() const { return spawnActive_; }
    bool onGround() const { return onGround_; }
    // No group, or every enemy of it released.
    bool isAllReleased() const;

private:
    eng::RefPtr<MobSpawn> group_;
    bool spawnActive_ = false;
    bool onGround_ = false;
    bool finished_ = false;
};
