/*
 * Releases enemies by battle time and moves a level through its waves. WaveMng::updater() steps
 * the current Wave, which steps its Spawn groups; a group makes an enemy, sets health and route,
 * puts it into the world and reports it to its wave. Once no group has releases left and the world
 * has no living enemy, the state becomes WaveCleared and waits for advance() to pick the next
 * wave. Running begins only through setState() or a restored state. MobSpawn reuses the release
 * steps with the position, road and health modifier of its spawner.
 */
#include "enemies/WaveMng.h"
#include "base/CALog.h"
#include "base/Event.h"
#include "base/EventMng.h"
#include "battle/Field.h"
#include "battle/Game.h"
#include "battle/World.h"
#include "data/ResourceMng.h"
#include "enemies/EnemyDef.h"
#include "enemies/EnemyFactory.h"
#include "enemies/EnemySpawner.h"
#include "enemies/SoldierEnemy.h"
#include "gui/MsgData.h"
#include "paths/Road.h"
#include "paths/Travelers.h"
#include "sound/SoundData.h"
#include <cmath>

// --- Spawn --------------------------------------------------------------------------------

Spawn::Spawn(XmlNode group, Wave* owner, bool checkRoad) : owner_(owner) {
    mob_ = xml_attr_str(group, "mob");
    way_ = xml_attr_str(group, "way");
    count_ = xml_attr_int(group, "count", 0);
    activate_ = xml_attr_float(group, "activate", 0.f);
    rate_ = xml_attr_float(group, "rate", 2.f);
    healthModifier_ = xml_attr_float(group, "healthModifier", 1.f);
    // The counters can start part-way, so a group may begin with time elapsed or some enemies
    // already counted as released.
    startElapsed_ = elapsed_ = xml_attr_float(group, "elapsedTime", 0.f);
    startLastSpawn_ = lastSpawn_ = xml_attr_float(group, "lastSpawn", -1.f);
    startReleased_ = released_ = xml_attr_int(group, "curCount", 0);

    const char* bad = nullptr;
    Road* road = nullptr;
    // The checks run in order and the first failure wins. The road is looked up last, and only for
    // groups that need one, so road stays null for a MobSpawn.
    if (!EnemyFactory::findDefinition(mob_))
        bad = "an unknown enemy";
    else if (count_ < 0)
        bad = "a negative count";
    else if (!(rate_ > 0))
        bad = "an interval that is not above 0";
    else if (checkRoad && !((road = RoadMng::getInstance().getRoad(way_)) && road->isValid()))
        bad = "a road the map does not have";
    if (bad) {
        CALog("Spawn: group of '%s' on road '%s' has %s; skipped", mob_.c_str(), way_.c_str(), bad);
        // With both counters at 0 the group counts as fully released, so it never holds up its
        // wave, and phase_ 0 keeps its arrow from showing.
        count_ = 0;
        startReleased_ = released_ = 0;
        phase_ = 0;
        return;
    }
    if (road) spawnPoint_ = Field::getInstance().indexToCenterCell(road->getStart());
    preloadResorce();
}

void Spawn::addResource(eng::Ref* object) {
    if (object) resources_.push_back(object);
}

void Spawn::preloadResorce() {
    XmlNode def = EnemyFactory::findDefinition(mob_);
    if (!def) return;
    if (XmlNode res = xml_child(def, "Resource")) ResourceMng::getInstance().preload(res, this);
    // Built once so their files are loaded before the first release.
    if (SfxRndPlay* die = enemyDieSound(def)) resources_.push_back(die);
    if (SfxStepPlay* run = enemyRunSound(def)) resources_.push_back(run);
}

void Spawn::sendPointer(int eventId) {
    float p[2] = {spawnPoint_.x, spawnPoint_.y};
    // The event points at the local array, so a listener must copy the two floats before it
    // returns.
    Event e = CreateEvent(eventId, this, p);
    SendEvent(&e);
}

// phase_ runs from 1 (arrow not shown yet) to 2 (shown) to 0 (no arrow work left). With activate
// 3, rate 2 and count 3, releases fall due at about 3, 5 and 7 seconds, and the arrow is hidden in
// the update that makes the last one.
void Spawn::update(float dt) {
    elapsed_ += dt;
    // The arrow shows when the wave starts, before the group's first release.
    if (phase_ == 1 && needSendMsg()) {
        phase_ = 2;
        sendPointer(EventSpawnPointerShow);
    }
    if (elapsed_ < activate_) return;
    if (released_ < count_) {
        // A negative lastSpawn_ means nothing has been released, so the first enemy does not wait
        // for the interval.
        if (lastSpawn_ >= 0 && elapsed_ - lastSpawn_ < rate_) return;
        // Stores the actual time, not the due time, so a long frame delays later releases instead
        // of causing a burst to catch up.
        if (spawnObj()) lastSpawn_ = elapsed_;
    }
    // Reached in the same update as the last release, and also after a failed one, because
    // spawnObj() then sets released_ to count_.
    if (released_ >= count_ && phase_ == 2) {
        phase_ = 0;
        sendPointer(EventSpawnPointerHide);
    }
}

Enemy* Spawn::spawnObj() {
    Enemy* e = EnemyFactory::newEnemy(mob_);
    if (!e) {
        CALog("Spawn: '%s' could not be made; the rest of its group is skipped", mob_.c_str());
        // Giving up on the whole group lets the wave finish; otherwise the release would be tried
        // again on each update.
        released_ = count_;
        return nullptr;
    }
    // Holds a reference through the set-up calls below.
    eng::RefPtr<Enemy> keep(e);
    // Both calls are virtual, and this is where MobSpawn puts in its own health and route.
    // createWay() must come before the facing is worked out, since it sets the position.
    initInfo(e);
    createWay(e);
    if (EnemyTraveler* w = e->getWay())
        if (!w->isFinish()) e->setDirInPoint(w->position() - e->getPosition());
    Game::getInstance().addGameObj(e, Enemy::kWalkLayer);
    e->initZ();
    if (owner_) owner_->addEnemy(e);
    ++released_;
    return e;
}

// The factors multiply: a health of 100 with a group modifier of 1.5 and a survival modifier of 2
// gives a maximum of 300.
void Spawn::initInfo(Enemy* enemy) {
    enemy->info()->setHealthModifier(healthModifier_);
    float h = enemy->info()->getHealth() * healthModifier_;
    Game& g = Game::getInstance();
    if (g.gameMode() == ModeSurvival) h *= g.gameInfo()->survivalModifier();
    enemy->setMaxHealth(h);
}

void Spawn::createWay(Enemy* enemy) {
    enemy->createWay(way_);
    if (EnemyTraveler* w = enemy->getWay()) enemy->setPosition(w->getStartPos());
}

void Spawn::reset() {
    elapsed_ = 0;
    lastSpawn_ = -1;
    released_ = 0;
    // A group disabled by the constructor has count_ 0 and so stays silent after a reset.
    phase_ = count_ > 0 ? 1 : 0;
}

void Spawn::serialize(XmlNode e) const {
    xml_set_attr_float(e, "elapsedTime", elapsed_);
    xml_set_attr_float(e, "lastSpawn", lastSpawn_);
    xml_set_attr_int(e, "released", released_);
}

void Spawn::deserialize(XmlNode e) {
    if (!e) return;
    elapsed_ = xml_attr_float(e, "elapsedTime", elapsed_);
    lastSpawn_ = xml_attr_float(e, "lastSpawn", lastSpawn_);
    // Files of earlier versions wrote the number released as "count".
    int n = xml_attr_int(e, "released", xml_attr_int(e, "count", released_));
    // Clamped to 0..count_, since the document's count may have shrunk since the save: 8 released
    // of a group of 5 becomes 5.
    released_ = n < 0 ? 0 : (n > count_ ? count_ : n);
    // A finished group must not show its arrow again. An unfinished one keeps its phase, which is
    // 1 when newly built, so the next update brings the arrow back.
    if (released_ >= count_) phase_ = 0;
}

// --- MobSpawn -----------------------------------------------------------------------------

MobSpawn::MobSpawn(XmlNode spawn, EnemySpawner* spawner) : Spawn(spawn, nullptr, false), spawner_(spawner) {
    // Starts with no arrow work. After a reset() phase_ is 1 again, and then needSendMsg()
    // returning false keeps the arrow away.
    phase_ = 0;
}

void MobSpawn::initInfo(Enemy* enemy) {
    // Taken from the spawner at each release, so it replaces any healthModifier read from the
    // element.
    healthModifier_ = spawner_ ? spawner_->getHealthModifier() : 1.f;
    Spawn::initInfo(enemy);
}

void MobSpawn::createWay(Enemy* enemy) {
    // Without a spawner the enemy gets no route here; spawnObj() checks for a missing one before
    // it sets the facing.
    if (!spawner_) return;
    enemy->setPosition(spawner_->getPosition());
    enemy->setRoadName(spawner_->getRoadName());
    auto way = eng::RefPtr<EnemyTraveler>::adopt(new EnemyTraveler(enemy, spawner_->getRoadName()));
    Road* road = way->road();
    if (enemy->flying()) {
        if (road) road->setSpawnAir(true);
        way->setFlyingMode(true);
        // Flyers aim straight for the last checkpoint: on a road with 6 checkpoints that is index
        // 5.
        way->setNextCheckpoint(road ? int(road->checkpoints().size()) - 1 : 0);
    } else {
        EnemyTraveler* own = spawner_->getWay();
        // Walkers carry on towards the checkpoint the spawner was heading for, or index 1 if it
        // has no traveler.
        way->setNextCheckpoint(own ? own->getNextCheckpoint() : 1);
    }
    // The state and the way have to be set before buildPath() is called on the enemy.
    way->setState(BuildAll);
    enemy->setWay(way.get());
    enemy->buildPath();
}

// --- Wave ---------------------------------------------------------------------------------

Wave::Wave(XmlNode wave) {
    money_ = xml_attr_double(wave, "money", 0);
    for (XmlNode g = xml_child(wave, "Group"); g; g = xml_next(g))
        groups_.push_back(eng::autoreleased(new Spawn(g, this)));
    if (XmlNode m = xml_child(wave, "Msg")) msg_ = MsgData::create(m);
}

// Defined here because the header only forward-declares Enemy and MsgData, which the members being
// destroyed refer to.
Wave::~Wave() = default;

void Wave::update(float dt) {
    for (size_t i = 0; i < groups_.size(); ++i)
        groups_[i]->update(dt);
}

bool Wave::isDone() const {
    for (Spawn* g : groups_)
        if (g->isDone()) return true;
    return false;
}

void Wave::announce() {
    if (paid_) return;
    // Marked before the money and message go out. Both advance() and updater() announce the
    // current wave, and the flag turns the second call into a no-op.
    paid_ = true;
    if (money_ != 0) Game::getInstance().addPlayerMoney(money_);
    showMsg();
}

void Wave::showMsg() {
    if (!msg_) return;
    Event e = CreateEvent(EventShowMessage, this, msg_.get());
    SendEvent(&e);
}

void Wave::addEnemy(Enemy* enemy) {
    enemies_.push_back(enemy);
}

void Wave::reset() {
    for (Spawn* g : groups_)
        g->reset();
    enemies_.clear();
    paid_ = false;
}

void Wave::serialize(XmlNode e) const {
    xml_set_attr_bool(e, "paid", paid_);
    for (Spawn* g : groups_)
        g->serialize(xml_add_child(e, "Spawn"));
}

void Wave::deserialize(XmlNode e, bool paidByDefault) {
    if (!e) return;
    paid_ = xml_attr_bool(e, "paid", paidByDefault);
    XmlNode s = xml_child(e, "Spawn");
    // Saved groups are matched by position, so reordering groups in the document shifts their
    // progress. Surplus entries on either side are ignored.
    for (size_t i = 0; i < groups_.size() && s; ++i, s = xml_next(s))
        groups_[i]->deserialize(s);
}

// --- WaveMng ------------------------------------------------------------------------------

WaveMng::WaveMng(XmlNode modeElem) {
    for (XmlNode w = xml_child(modeElem, "Wave"); w; w = xml_next(w))
        waves_.push_back(eng::autoreleased(new Wave(w)));
    int n = int(waves_.size());
    // 1-based in the document; compared as unsigned, so 0 and negatives are out of range.
    unsigned b = unsigned(xml_attr_int(modeElem, "beginSurvival", 0) - 1);
    begin_ = b < unsigned(n) ? int(b) : 0;
    unsigned e = unsigned(xml_attr_int(modeElem, "endSurvival", n) - 1);
    // An end before the start or past the last wave falls back to the last wave. With 10 waves,
    // beginSurvival 3 and endSurvival 7 give the indices 2 to 6.
    end_ = e >= unsigned(begin_) && e < unsigned(n) ? int(e) : n - 1;
    // Only a level without waves gets here with -1.
    if (end_ < 0) end_ = 0;
    state_ = WaveWaiting;
}

Wave* WaveMng::current() const {
    // Null once index_ equals the number of waves, which is how a finished campaign stands.
    return index_ >= 0 && size_t(index_) < waves_.size() ? waves_[size_t(index_)] : nullptr;
}

int WaveMng::updater(float dt) {
    Wave* w = current();
    // The first wave (and a restored one) is announced the first time it is current.
    if (w && !w->isPaid()) w->announce();
    if (state_ != WaveRunning || !w) return state_;
    w->update(dt);
    // isDone() is true while releases remain, so this return keeps the wave running.
    if (w->isDone()) return state_;
    World* world = Game::getInstance().battleWorld();
    // Checks the whole world and not just this wave's list, so enemies released by spawners also
    // hold the wave open. Without a world the wave counts as cleared.
    if (world && !world->isEnemyDead()) return state_;
    state_ = WaveCleared;
    return state_;
}

void WaveMng::setState(int state) {
    state_ = state;
}

std::pair<bool, int> WaveMng::advance() {
    Game& g = Game::getInstance();
    bool survival = g.gameMode() == ModeSurvival;
    // Stops index_ from growing past the end on repeated calls. In a campaign of 3 waves the step
    // from index 2 to 3 fails at the next check, and later calls fail here.
    if (!survival && levelCompleted()) return {false, state_};
    ++index_;
    if (!survival && levelCompleted()) return {false, state_};
    // The loop closes before anything is paid: the wave after the range is never announced,
    // and the restarted first wave of the range pays again.
    if (survival && index_ > end_) {
        g.gameInfo()->incIteration();
        resetSurvival();
    }
    if (Wave* w = current()) w->announce();
    state_ = WaveWaiting;
    return {true, state_};
}

bool WaveMng::levelCompleted() const {
    if (Game::getInstance().gameMode() == ModeSurvival) return false;
    return index_ >= int(waves_.size());
}

int WaveMng::waveNum() const {
    if (Game::getInstance().gameMode() != ModeSurvival) return index_;
    // Counts on across loops: with a range of 2 to 6, index 2 in iteration 1 gives 2 + 1 * 5 = 7,
    // the number after 6.
    return index_ + Game::getInstance().gameInfo()->iteration() * (end_ - begin_ + 1);
}

void WaveMng::reset() {
    for (Wave* w : waves_)
        w->reset();
    index_ = 0;
    state_ = WaveWaiting;
}

void WaveMng::resetSurvival() {
    reset();
    // Must follow reset(), which sets index_ to 0.
    index_ = begin_;
}

void WaveMng::serialize(XmlNode waves) {
    if (!waves) return;
    xml_set_attr_int(waves, "active", index_);
    xml_set_attr_float(waves, "time", 0);
    xml_set_attr_int(waves, "state", state_);
    for (Wave* w : waves_)
        w->serialize(xml_add_child(waves, "Wave"));
}

void WaveMng::deserialize(XmlNode waves) {
    if (!waves) return;
    int n = int(waves_.size());
    int i = xml_attr_int(waves, "active", index_);
    // n itself is allowed because it stands for a completed campaign. index_ has to be settled
    // before the loop below, which compares against it.
    index_ = i < 0 ? 0 : (i > n ? n : i);
    int s = xml_attr_int(waves, "state", state_);
    // An unknown state becomes WaveWaiting, from which the caller can start the wave as usual.
    state_ = s >= WaveRunning && s <= WaveLost ? s : WaveWaiting;
    XmlNode w = xml_child(waves, "Wave");
    // Files without the mark had paid every wave up to the current one.
    for (int k = 0; k < n && w; ++k, w = xml_next(w))
        waves_[size_t(k)]->deserialize(w, k <= index_);
}
