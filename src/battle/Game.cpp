/*
 * Holds the rules and running state of a battle in one shared object: tuning read from XML, the
 * chosen mode, difficulty and speed, the player's values and a link to the current world. Calls
 * about game objects are passed on through battleWorld() and do nothing, or give a neutral answer,
 * when there is no world. Enemy searches and path rebuilding go through the world's interface
 * instead. Speed changes are pushed to the battle clock, and wins and defeats per level are
 * counted in the saved user data.
 */
#include "battle/Game.h"
#include "base/GameClock.h"
#include "base/GamePause.h"
#include "gui/WaveCountSource.h"
#include "battle/LevelSeams.h"
#include "battle/ScreenMath.h"
#include "battle/World.h"
#include "core/Random.h"
#include "data/XmlDB.h"
#include "tilemap/TMXTiledMap.h"
#include "progress/Statistics.h"
#include "progress/UserData.h"
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {
float childFloat(XmlNode parent, const char* name, float def) {
    return xml_txt_float(xml_child(parent, name), def);
}

// The three values of an Easy/Normal/Hard (or Slow/Normal/Fast) element.
void readTriple(XmlNode e, const char* const names[3], float out[3]) {
    // The value already in each slot is passed as its default, so out must be filled before the
    // call.
    for (int i = 0; i < 3; ++i)
        out[i] = childFloat(e, names[i], out[i]);
}
} // namespace

GameTuning readGameTuning(XmlNode root) {
    static const char* const kSpeeds[3] = {"Slow", "Normal", "Fast"};
    static const char* const kLevels[3] = {"Easy", "Normal", "Hard"};
    // The initial values of GameTuning double as the defaults: each read below hands the field's
    // current value to the XML helper.
    GameTuning t;
    XmlNode cfg = xml_child(root, "Cfg");
    readTriple(xml_child(cfg, "Speed"), kSpeeds, t.speed);
    readTriple(xml_child(cfg, "Difficulty"), kLevels, t.difficulty);
    readTriple(xml_child(cfg, "ScoreModifiers"), kLevels, t.scoreModifier);
    t.restartCost = xml_txt_int(xml_child(cfg, "RestartCost"), t.restartCost);

    TouchOptions& o = t.options;
    o.towerClickZone = childFloat(cfg, "TowerClickZone", o.towerClickZone);
    XmlNode map = xml_child(root, "Map");
    XmlNode scale = xml_child(map, "Scale");
    o.scaleFactor = childFloat(scale, "Factor", o.scaleFactor);
    o.scaleInverse = xml_txt_bool(xml_child(scale, "Inverse"), o.scaleInverse);
    o.scaleMax = childFloat(scale, "Max", o.scaleMax);
    XmlNode scroll = xml_child(map, "Scroll");
    o.scrollFactor = childFloat(scroll, "Factor", o.scrollFactor);
    o.scrollInverse = xml_txt_bool(xml_child(scroll, "Inverse"), o.scrollInverse);
    XmlNode game = xml_child(root, "Game");
    o.sellPercent = xml_txt_double(xml_child(game, "SellPercent"), o.sellPercent);
    o.towerOffset = xml_txt_point(xml_child(game, "TowerOffset"), o.towerOffset);
    return t;
}

namespace {
// The wave read-out's view of the rules: campaign mode, and the loaded level's waves.
class GameWaveCount : public IWaveCountSource {
public:
    bool countsWaves() const override { return Game::getInstance().gameMode() == ModeCampaign; }
    int loadedWaveCount() const override {
        GameInfo* info = Game::getInstance().gameInfo();
        // No game info, no loaded level, or a level without this interface all end up as 0 waves.
        auto* level = info ? dynamic_cast<ILevelWaveCount*>(info->getLoadedLevel()) : nullptr;
        return level ? level->waveCount() : 0;
    }
};
// Keeps no state of its own and asks Game on each call. The Game constructor registers its address
// and the destructor withdraws it.
GameWaveCount gameWaveCount;
} // namespace

Game& Game::getInstance() {
    static Game game;
    return game;
}

Game::Game()
    : tuning_(readGameTuning(XmlDB::getInstance()->getDoc(XmlDBGame))),
      player_(eng::RefPtr<PlayerInfo>::adopt(new PlayerInfo)),
      info_(eng::RefPtr<GameInfo>::adopt(new GameInfo)) {
    // Must come after the initialisers: the reset uses player_ and info_, and sets the clock from
    // the game speed.
    resetGameValue();
    setWaveCountSource(&gameWaveCount);
}

Game::~Game() {
    setWaveCountSource(nullptr);
    // Both objects are reference counted and may be held elsewhere, so they are detached before
    // the Game's own references go.
    player_->detach();
    info_->detach();
}

void Game::setGameMode(int mode) {
    // A mode outside the range leaves the old one in place. gameModeName() indexes its table with
    // mode_ unchecked and relies on this.
    if (mode < ModeCampaign || mode > ModeSurvival) return;
    mode_ = mode;
}

void Game::setDifficulty(int d) {
    // The same guard protects the unchecked table lookup in difficultyName().
    if (d < DifficultyEasy || d > DifficultyHard) return;
    difficulty_ = d;
}

void Game::setGameSpeed(int s) {
    if (s < SpeedSlow || s > SpeedFast) return;
    speed_ = s;
    // The clock keeps its own speed, so each change of speed_ has to be followed by this call.
    syncClock();
}

void Game::syncClock() {
    GameClock::getInstance().setSpeed(getGameSpeedVal());
}

float Game::scoreModifier(int d) const {
    // An unknown difficulty gets the neutral factor 1 instead of reading past the table.
    if (d < DifficultyEasy || d > DifficultyHard) return 1.f;
    return tuning_.scoreModifier[d];
}

const char* Game::difficultyName() const {
    static const char* const kNames[3] = {"Easy", "Normal", "Hard"};
    return kNames[difficulty_];
}

const char* Game::gameModeName() const {
    static const char* const kNames[2] = {"Campaign", "Survival"};
    return kNames[mode_];
}

float Game::gameDt(float dt) {
    getInstance(); // the clock has the tuned speed once the rules exist
    return GameClock::getInstance().step(dt);
}

// Gathers the result of the battle as it stands now. Call it before resetGameValue(), which resets
// the player's values and puts level, mode and difficulty back to their starting values.
BattleOutcome Game::battleOutcome() const {
    BattleOutcome o;
    o.level = info_->level();
    o.score = player_->scores();
    o.shieldPercent = player_->shildInPercent();
    o.waveNum = info_->waveNum();
    o.mode = mode_;
    o.difficulty = difficulty_;
    return o;
}

void Game::addPlayerMoney(double x) {
    player_->addMoney(x);
    // Income alone is recorded; subPlayerMoney() leaves the statistics untouched, so spending does
    // not lower this figure.
    StatisticsCollection::getInstance().addMoney(x);
}

void Game::subPlayerMoney(double x) {
    player_->subMoney(x);
}

void Game::addPlayerScore(double x) {
    player_->addScore(x);
}

void Game::resetGameValue() {
    GameResume(nullptr, true);
    // Assigned directly instead of through setGameSpeed(), hence the separate syncClock() below.
    speed_ = SpeedNormal;
    syncClock();
    player_->resetValue();
    info_->setLevel(0);
    mode_ = ModeCampaign;
    difficulty_ = DifficultyNormal;
}

void Game::setWorld(eng::Ref* ref, IBattleWorld* view) {
    worldRef_ = ref;
    // Both arguments should describe the same object. A null ref drops the view as well, so a view
    // is not kept without its reference.
    worldView_ = ref ? view : nullptr;
}

// --- the world ----------------------------------------------------------------------------
World* Game::battleWorld() const {
    // Gives null both when no world is set and when the object set is some other type; the callers
    // below test for it.
    return dynamic_cast<World*>(worldRef_.get());
}

void Game::addGameObj(GameObj* obj, int z) {
    if (World* w = battleWorld()) w->addGameObj(obj, z);
}
void Game::removeGameObj(GameObj* obj) {
    if (World* w = battleWorld()) w->removeGameObj(obj);
}
void Game::reorderGameObj(GameObj* obj, int z) {
    World* w = battleWorld();
    if (w && obj) w->reorderChild(obj, z);
}
GameObj* Game::hitCheckBody(GameObj* obj, GameObj* except) {
    World* w = battleWorld();
    return w ? w->hitCheckBody(obj, except) : nullptr;
}
std::vector<GameObj*> Game::allHitCheckBody(GameObj* obj, GameObj* except) {
    World* w = battleWorld();
    return w ? w->allHitCheckBody(obj, except) : std::vector<GameObj*>{};
}
eng::Vec2 Game::touchToWorld(const eng::Touch* touch) {
    return screenToWorld(toucheToGLPoint(touch));
}
eng::Vec2 Game::screenToWorld(eng::Vec2 p) {
    World* w = battleWorld();
    // Without a world the point comes back unchanged, as if screen and world coordinates were the
    // same.
    return w ? w->convertToNodeSpace(p) : p;
}
eng::Vec2 Game::worldToScreen(eng::Vec2 p) {
    World* w = battleWorld();
    return w ? w->convertToWorldSpace(p) : p;
}
eng::Node* Game::towerRange() {
    World* w = battleWorld();
    return w ? w->getChildByTag(World::kTagTowerRange) : nullptr;
}

namespace {
void setTowersGridVisible(World* w, bool on) {
    if (!w) return;
    auto* map = dynamic_cast<eng::TMXTiledMap*>(w->getChildByTag(World::kTagMap));
    if (!map) return;
    if (eng::TMXLayer* layer = map->layerNamed("Towers")) layer->setVisible(on);
}
} // namespace

void Game::showTowersGrid() {
    setTowersGridVisible(battleWorld(), true);
}
void Game::hideTowersGrid() {
    setTowersGridVisible(battleWorld(), false);
}

void Game::rebuildEnemyPath(bool all) {
    // The roads are rebuilt before any enemy is told to renew its path, and this happens even when
    // there is no world.
    if (const auto& rebuild = levelSeams().rebuildRoads) rebuild(all ? 3 : 2);
    IBattleWorld* w = world();
    if (!w) return;
    for (size_t i = 0; i < w->enemyCount(); ++i) {
        ITargetEnemy* e = w->enemyAt(i);
        // Enemies that are dead or waiting for removal are skipped, since they need no path any
        // more.
        if (e && !e->targetDead() && !e->targetNeedDel()) e->targetRebuildPath(all);
    }
}

void Game::searchNumTarget(eng::Vec2 center, float radius, int count, int filter,
                           std::vector<ITargetEnemy*>& out) {
    // Cleared before the early returns, so the caller does not see results of an earlier search.
    out.clear();
    IBattleWorld* w = world();
    if (!w || w->enemyCount() == 0) return;

    // targets_ and near_ are members reused from call to call, so a search must not be started
    // while another is running.
    targets_.clear();
    // With SearchFirst the scan ends at the first match, so a count of 5 still yields at most one
    // enemy; -1 scans the whole list.
    const bool stopAtFirst = filter == SearchFirst && count != -1;
    // Only the enemies near the centre when the world can name them, in the same order.
    const bool near = w->enemiesAround(center, radius, near_);
    const size_t listed = near ? near_.size() : w->enemyCount();
    for (size_t i = 0; i < listed; ++i) {
        // The nearby list may hold enemies out of range, so both sources go through the same state
        // and distance tests.
        ITargetEnemy* e = near ? near_[i] : w->enemyAt(i);
        if (!e || !e->targetActive() || e->targetDead() || e->targetNeedDel()) continue;
        float d = center.distance(e->targetPosition());
        // An enemy exactly on the centre is never found.
        if (d <= radius && d > 0) targets_.emplace_back(e, d);
        if (stopAtFirst && !targets_.empty()) break;
    }

    size_t n = targets_.size();
    // With 3 candidates, a count of 5 gives 3, -1 gives all 3, and any other negative count gives
    // none.
    if (count != -1) n = count < 0 ? 0 : std::min(n, static_cast<size_t>(count));
    // Beyond this point targets_ is not empty, and n is at most its size, so the modulo and size()
    // - 1 below are valid on each round.
    if (n == 0) return;

    // Sorted whenever there is more than one candidate, not only when more than one is
    // taken: a single nearest (or farthest) target must still be the nearest one.
    if (targets_.size() > 1 && (filter == SearchNearest || filter == SearchFarthest)) {
        // Selection sort on whole distances: equal whole distances keep no finer order.
        for (size_t i = 0; i + 1 < targets_.size(); ++i) {
            // Distances 10.9 and 10.2 both count as 10, and the strict comparison then leaves the
            // earlier one as best.
            size_t best = i;
            for (size_t j = i + 1; j < targets_.size(); ++j)
                if (static_cast<long>(targets_[j].second) < static_cast<long>(targets_[best].second))
                    best = j;
            if (best != i) std::swap(targets_[i], targets_[best]);
        }
    }

    out.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        // Index 0 serves SearchFirst and SearchNearest. The sort runs from near to far, so
        // SearchFarthest takes from the back: from 5, 20, 40 with count 2 it returns 40, then 20.
        // SearchLast also takes from the back, but of the unsorted world order.
        size_t pick = 0;
        if (filter == SearchRandom)
            pick = eng::randomU32() % targets_.size();
        else if (filter == SearchLast || filter == SearchFarthest)
            pick = targets_.size() - 1;
        out.push_back(targets_[pick].first);
        // Removing the pick keeps one enemy from being returned twice, and brings the next one to
        // the front or back.
        targets_.erase(targets_.begin() + static_cast<long>(pick));
    }
}

std::vector<ITargetEnemy*> Game::searchNumTarget(eng::Vec2 center, float radius, int count, int filter) {
    std::vector<ITargetEnemy*> out;
    searchNumTarget(center, radius, count, filter, out);
    return out;
}

ITargetEnemy* Game::searchTarget(eng::Vec2 center, float radius, int filter) {
    std::vector<ITargetEnemy*> one;
    // A count of 1 makes the filter decide which single enemy is returned; an empty result becomes
    // null.
    searchNumTarget(center, radius, 1, filter, one);
    return one.empty() ? nullptr : one.front();
}

namespace {
std::string counterKey(const char* prefix, int levelId) {
    // Room for the longest case here: the 10 letters of "lvl_defeat", up to 11 characters of
    // number and the terminator. Level 7 gives "lvl_defeat7".
    char key[48];
    std::snprintf(key, sizeof key, "%s%d", prefix, levelId);
    return key;
}

int levelCounter(const char* prefix, int levelId) {
    // A level without a stored counter reads as 0.
    return ud_get_int(counterKey(prefix, levelId), 0);
}

void bumpLevelCounter(const char* prefix, int levelId) {
    int n = levelCounter(prefix, levelId);
    // A negative stored value is treated as 0, so the next count is 1.
    if (n < 0) n = 0;
    // At the largest value the counter stays put, because adding 1 would overflow.
    if (n == INT32_MAX) return;
    ud_set_int(n + 1, counterKey(prefix, levelId));
    // Written out after each change, so a finished battle's count does not wait for a later save.
    ud_serialize();
}
} // namespace

int Game::defeatCount(int levelId) const {
    return levelCounter("lvl_defeat", levelId);
}
int Game::victoryCount(int levelId) const {
    return levelCounter("lvl_win", levelId);
}
void Game::countDefeat(int levelId) {
    bumpLevelCounter("lvl_defeat", levelId);
}
void Game::countVictory(int levelId) {
    bumpLevelCounter("lvl_win", levelId);
}
