/*
 * Stretches a walker's death over time so that it can release a group of enemies first. kill()
 * pays and starts two things side by side: the death animation, which ends in setToGround(), and
 * the spawn() timer, which feeds the group. Only when both are done does spawn() set dead_ and
 * decompose the body. spawnActive_ is saved, so onEnter() can resume a release that was cut short.
 */
#include "enemies/EnemySpawner.h"
#include "battle/Game.h"
#include "enemies/HealthBar.h"
#include "enemies/WaveMng.h"

EnemySpawner* EnemySpawner::newFromXml(XmlNode def) {
    auto* e = new EnemySpawner();
    if (!e->init() || !e->initWithXml(def)) {
        delete e;
        return nullptr;
    }
    return eng::autoreleased(e);
}

EnemySpawner::~EnemySpawner() = default;

bool EnemySpawner::initWithXml(XmlNode def) {
    if (!SoldierEnemy::initWithXml(def)) return false;
    // Cleared first so that a definition without a "Spawn" element leaves no group from an earlier
    // init.
    group_.reset();
    if (XmlNode s = xml_child(def, "Spawn")) group_ = eng::RefPtr<MobSpawn>::adopt(new MobSpawn(s, this));
    spawnActive_ = false;
    onGround_ = false;
    finished_ = false;
    return true;
}

bool EnemySpawner::isAllReleased() const {
    // Without a group there is nothing to wait for.
    return !group_ || group_->isAllReleased();
}

void EnemySpawner::kill() {
    // dead_ stays false during the release, so spawnActive_ is what stops a second hit from paying
    // again.
    if (isDead() || spawnActive_ || isNeedDel()) return;
    spawnActive_ = true;
    deactivate();
    setState(EnemyDie);
    if (healthBar_) healthBar_->setVisible(false);
    killAllDOT();
    setColor(eng::Color3B(255, 255, 255));
    setOpacity(255);
    removeShadow();
    stopRunSound();
    playDieSound();
    payKill();
    playOnce([this] { setToGround(); });
    schedule(ENG_SCHEDULE(EnemySpawner::spawn), kSpawnInterval);
}

void EnemySpawner::setToGround() {
    setZ(this, kCorpseZ, true);
    onGround_ = true;
}

void EnemySpawner::spawn(float dt) {
    if (finished_) return;
    float t = Game::gameDt(dt);
    if (t <= 0) return; // paused
    if (group_ && !group_->isAllReleased()) group_->update(t);
    // Either condition may come last: a short group waits for the animation, a long one keeps the
    // body lying.
    if (isAllReleased() && onGround_) {
        finished_ = true;
        unschedule(ENG_SCHEDULE(EnemySpawner::spawn));
        dead_ = true;
        decompose();
    }
}

void EnemySpawner::onEnter() {
    SoldierEnemy::onEnter();
    // True for a restored spawner whose timer is not running. It is laid down at once, even if
    // saved in mid-fall, and payKill() is not repeated because kill() has already paid.
    if (spawnActive_ && !finished_ && !isScheduled(ENG_SCHEDULE(EnemySpawner::spawn))) {
        deactivate();
        setState(EnemyDie);
        if (healthBar_) healthBar_->setVisible(false);
        removeShadow();
        showLastFrame();
        setToGround();
        schedule(ENG_SCHEDULE(EnemySpawner::spawn), kSpawnInterval);
    }
}

bool EnemySpawner::serialize(XmlNode elem) {
    if (!elem) return false;
    if (group_) group_->serialize(xml_add_child(elem, "Spawn"));
    xml_set_txt_bool(xml_add_child(elem, "spawnActive"), spawnActive_);
    return SoldierEnemy::serialize(elem);
}

bool EnemySpawner::deserialize(XmlNode elem) {
    if (!elem) return false;
    // The group must already exist from initWithXml(); only its progress is read here.
    if (group_) group_->deserialize(xml_child(elem, "Spawn"));
    spawnActive_ = xml_txt_bool(xml_child(elem, "spawnActive"), false);
    return SoldierEnemy::deserialize(elem);
}
