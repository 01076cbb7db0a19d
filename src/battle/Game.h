#pragma once
// The process-wide battle state: the tuning of the "game" document, mode, difficulty and
// speed, the world, the player's values, the level in play, and the target searches.
#include "battle/GameInfo.h"
#include "battle/GameTypes.h"
#include "battle/GameViews.h"
#include "battle/PlayerInfo.h"
#include "core/Ref.h"
#include "core/Types.h"
#include "data/Xml.h"
#include "progress/Statistics.h"
#include <cstddef>
#include <utility>
#include <vector>

namespace eng {
class Node;
class Touch;
} // namespace eng
class GameObj;
class World;

// The options the camera, the touch handling and the menus read.
struct TouchOptions {
    float scaleFactor = 1.f;
    bool scaleInverse = false;
    float scaleMax = 1.f;
    float scrollFactor = 1.f;
    bool scrollInverse = false;
    float towerClickZone = 16.f;
    double sellPercent = 50;
    eng::Vec2 towerOffset{0.f, 48.f};
};

// Everything read from the "game" document; the initialisers are the defaults for missing
// elements.
struct GameTuning {
    float speed[3] = {0.5f, 1.f, 2.f};        // by game_speed_t
    float difficulty[3] = {0.7f, 1.f, 1.3f};  // by difficulty_t
    float scoreModifier[3] = {1.f, 2.f, 4.f}; // by difficulty_t
    int restartCost = 12;
    TouchOptions options;
};

// Reads the "Cfg", "Map" and "Game" elements under root; defaults for whatever is missing.
GameTuning readGameTuning(XmlNode root);

class Game {
public:
    // Created on first use: reads the "game" document, makes the player and game info and
    // resets the values.
    static Game& getInstance();
    ~Game();

    // --- tuning ------------------------------------------------------------------------
    TouchOptions options() const { return tuning_.options; }
    const GameTuning& tuning() const { return tuning_; }
    // Replaces the tuning (a reloaded document, tests).
    void setTuning(const GameTuning& t) {
        tuning_ = t;
        syncClock();
    }
    int getRestartCost() const { return tuning_.restartCost; }

    // --- mode, difficulty, speed ----------------------------------------------------------
    int gameMode() const { return mode_; }
    void setGameMode(int mode); // a value outside 0 … 1 is ignored
    int difficulty() const { return difficulty_; }
    // How the battle stands (level, score, lives kept, wave, mode, difficulty), for the
    // battle's statistics record.
    BattleOutcome battleOutcome() const;
    void setDifficulty(int d); // a value outside 0 … 2 is ignored
    int getGameSpeed() const { return speed_; }
    void setGameSpeed(int s); // a value outside 0 … 2 is ignored
    // The factor of the current speed.
    float getGameSpeedVal() const { return tuning_.speed[speed_]; }
    // The value of the current difficulty (enemy health and more scale by it).
    float difficultyVal() const { return tuning_.difficulty[difficulty_]; }
    float scoreModifier() const { return tuning_.scoreModifier[difficulty_]; }
    // 1 for a value outside 0 … 2.
    float scoreModifier(int d) const;
    // "Easy", "Normal", "Hard"; "Campaign", "Survival".
    const char* difficultyName() const;
    const char* gameModeName() const;

    int getGameStart() const { return gameStart_; }
    void setGameStart(int mark) { gameStart_ = mark; }

    // Battle time for a frame of dt seconds: dt clamped to [0.001, 1], times the speed
    // factor; 0 while the game is paused. Every battle timer runs on it.
    static float gameDt(float dt);

    // --- the player and the level ------------------------------------------------------------
    PlayerInfo* playerInfo() const { return player_.get(); }
    GameInfo* gameInfo() const { return info_.get(); }
    // Also counted in the battle statistics.
    void addPlayerMoney(double x);
    void subPlayerMoney(double x);
    void addPlayerScore(double x);

    // Pause forced off, speed normal, player values reset, level 0, campaign, normal.
    void resetGameValue();

    // --- the world ---------------------------------------------------------------------------
    // The world is retained; the old one released. Any class that is both a reference-counted
    // object and an IBattleWorld can be set.
    IBattleWorld* world() const { return worldRef_ ? worldView_ : nullptr; }
    eng::Ref* worldObject() const { return worldRef_.get(); }
    template <class W> void setWorld(W* world) { setWorld(world, world); }
    void setWorld(std::nullptr_t) { setWorld(nullptr, nullptr); }
    void setWorld(eng::Ref* ref, IBattleWorld* view);

    // The world as the battle world class; null when none is set or the set one is another
    // kind of world (the rules' tests use plain lists).
    World* battleWorld() const;

    // Forwarded to the battle world; without one they do nothing and answer none (the
    // conversions answer their input point).
    // Enemies join both of the world's lists, other kinds the object list.
    void addGameObj(GameObj* obj, int z);
    // Out of the world with clean-up (held back to the end of a running tick).
    void removeGameObj(GameObj* obj);
    void reorderGameObj(GameObj* obj, int z);
    // The enemy (a game object of kind 1) whose body touches obj, neither obj nor except.
    GameObj* hitCheckBody(GameObj* obj, GameObj* except);
    std::vector<GameObj*> allHitCheckBody(GameObj* obj, GameObj* except);
    // The touch's location (GL points) in the world layer's own coordinates, which include
    // the world's scale and position.
    eng::Vec2 touchToWorld(const eng::Touch* touch);
    eng::Vec2 screenToWorld(eng::Vec2 p);
    eng::Vec2 worldToScreen(eng::Vec2 p);
    // The world's tag-5 child, the tower range indicator.
    eng::Node* towerRange();
    // Shows or hides layer "Towers" of the tile map (the world's tag-1 child).
    void showTowersGrid();
    void hideTowersGrid();

    // The roads are laid again (all, or only the blocked ones), then every enemy neither dead
    // nor marked for deletion is told to rebuild its path.
    void rebuildEnemyPath(bool all);

    // --- target search -------------------------------------------------------------------------
    // Up to count enemies (-1: no limit) within radius of center, chosen by filter.
    std::vector<ITargetEnemy*> searchNumTarget(eng::Vec2 center, float radius, int count, int filter);
    // The same into out (cleared first), to reuse the caller's array.
    void searchNumTarget(eng::Vec2 center, float radius, int count, int filter,
                         std::vector<ITargetEnemy*>& out);
    ITargetEnemy* searchTarget(eng::Vec2 center, float radius, int filter);

    // --- per-level counters in the user data ---------------------------------------------------
    // "lvl_defeat" / "lvl_win" followed by the level id; 0 when never stored.
    int defeatCount(int levelId) const;
    int victoryCount(int levelId) const;
    // One more lost / won battle of the level, stored at once. Called by the battle's end.
    void countDefeat(int levelId);
    void countVictory(int levelId);

private:
    // Hands the current speed factor to the game clock.
    void syncClock();
    Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    GameTuning tuning_;
    eng::RefPtr<PlayerInfo> player_;
    eng::RefPtr<GameInfo> info_;
    eng::RefPtr<eng::Ref> worldRef_;
    IBattleWorld* worldView_ = nullptr;
    std::vector<std::pair<ITargetEnemy*, float>> targets_; // reused by every search
    std::vector<ITargetEnemy*> near_;                      // the candidates of a search
    int speed_ = SpeedNormal;
    int mode_ = ModeCampaign;
    int difficulty_ = DifficultyNormal;
    int gameStart_ = GameStartNone;
};
