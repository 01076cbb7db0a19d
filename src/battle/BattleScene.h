#pragma once
// The battle screen: hosts the loaded level's world, the HUD and the in-battle dialogs,
// drives the wave loop on battle time, turns touches into camera moves, hero commands and
// tower taps, and ends the level in victory or defeat. Layout element "Game" of "gameMenu".
#include "base/Event.h"
#include "battle/Level.h"
#include "gui/Scene.h"
#include "core/Ref.h"
#include <memory>

class GameObj;
class IBattleHero;
class Mark;
class WorldMover;
class WorldScaler;

class HelloEvents : public Scene, public EventObject {
public:
    static constexpr float kTickInterval = 1.f / 60;
    static constexpr float kWaitInterval = 1.f / 30;
    static constexpr int kHudZ = 10001;
    static constexpr int kUpgradeMenuZ = 10002;
    static constexpr int kDialogZ = 10003;
    static constexpr int kSpawnPointersZ = 1024;
    static constexpr int kMsgViewZ = 10005;
    static constexpr int kMarkerZ = 3;
    // Hero pick and send distances (world points), and the tap-versus-drag limit (screen).
    static constexpr float kHeroPick = 60;
    static constexpr float kDragLimit = 10;

    // Wave states the level's updater answers.
    enum { WaveCompleted = 1, WaveWait = 2, WaveLost = 3 };

    HelloEvents();
    ~HelloEvents() override;

    // False without a loaded level in the game state.
    bool init() override;
    XmlNode xmlRoot() override { return menuLayout("Game"); }
    void onEnter() override;
    void onExit() override;

    // The wave tick, every 1/60 s.
    void update(float dt) override;
    // The pause between waves.
    void runWait();
    void skipWait();
    void wait(float dt);
    // After a finished wave: the next one, or the victory.
    void nextWave();
    // The castle has fallen.
    void gameFinish();
    void grantAward();

    void touchesBegan(const eng::TouchSet& ts) override;
    void touchesMoved(const eng::TouchSet& ts) override;
    void touchesEnded(const eng::TouchSet& ts) override;
    void keyBackClicked() override;
    // The nearest tower or gem drop within the tap zone; null when none.
    GameObj* getTowerTouch(const eng::Touch* touch) const;
    bool towerTouch(const eng::Touch* touch);
    bool isTowerTouch(const eng::Touch* touch) const { return getTowerTouch(touch) != nullptr; }

    // Event 29 (skip wait).
    bool processEvent(Event* e) override;

    Level* level() const { return level_.get(); }
    WorldMover* mover() const { return mover_.get(); }
    WorldScaler* scaler() const { return scaler_.get(); }
    Mark* marker() const { return marker_; }
    bool isWaveTickScheduled() const;
    bool isWaitScheduled() const;

    // The input of the current touch (one battle at a time).
    static eng::Vec2 clickBegin();
    static eng::Vec2 clickWorldBegin();
    static bool noTowerTouch();

private:
    IBattleHero* hero() const;
    eng::Node* world() const;
    void addChildDialog(int slot, int z, bool shown);

    eng::RefPtr<Level> level_;
    std::unique_ptr<WorldScaler> scaler_;
    std::unique_ptr<WorldMover> mover_;
    Mark* marker_ = nullptr; // in the world
};
