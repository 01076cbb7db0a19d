#pragma once
// The level in play: reads its level document ("Levels/" + file) and builds the world in
// nine steps, one per 1/30 s, reporting each to the loading screen; then puts the world into
// the battle.
#include "battle/GameViews.h"
#include "core/Ref.h"
#include "data/Resource.h"
#include "data/Timer.h"
#include "data/Xml.h"
#include "gui/Background.h"
#include "gui/WaveValUpdate.h"
#include "scene/Layer.h"
#include "towers/TowerKinds.h"
#include <string>

namespace eng {
class TMXTiledMap;
}
class CameraControl;
class GameObj;
class LevelWaves;
class World;

// What a loading screen offers the level.
class ILoadingInfo {
public:
    virtual ~ILoadingInfo() = default;
    virtual void loadedProgressInit(int steps) = 0;
    virtual void loadedProgress(int step) = 0;
};

class Level : public eng::Layer, public ResourceProtocol, public ILevelState, public ILevelWaveCount {
public:
    static constexpr int kSteps = 8;
    static constexpr int kTowerKinds = TowerTypeCount;
    static constexpr float kLoadInterval = 1.f / 30;
    static constexpr int kCameraZ = -10;
    static constexpr int kMapZ = 1;
    static constexpr int kTowerRangeZ = 2;
    static constexpr int kHeroZ = 512;

    // The shared background builder (gui/Background.h).
    static void loadBkg(XmlNode elem, const char* name, eng::Node* parent) { ::loadBkg(elem, name, parent); }

    // Autoreleased; calls listener->loadedProgressInit(8) and schedules load every 1/30 s
    // (it runs once the level is in a running scene).
    static Level* create(const std::string& file, ILoadingInfo* listener);
    ~Level() override;

    // One loading step per call; nothing once loaded.
    void load(float dt);
    bool isLoaded() const { return loaded_; }
    bool isActivated() const { return activated_; }
    bool isRestored() const { return restored_; }

    // Into the battle under parent (once, and only when loaded): a new battle resets the
    // player's values to the level's; the world becomes the game's; the map (every layer
    // hidden) and the hidden range indicator join the world; the music starts.
    void activate(eng::Node* parent);
    // A hero at the map's centre when the hero item is owned.
    void createHero();
    // Battle time: advances the sound facade, then the wave manager's state (0 without one).
    int updater(float dt);
    // Stops the play-time timer and adds its seconds to the play time.
    void finish();
    // "Waves" (the wave manager's) and "PlayTime"/@time under root.
    void serialize(XmlNode root);
    // Marks the level restored, hands "Waves" to the wave manager and reads "PlayTime".
    void deserialize(XmlNode root);
    void setProgress(int step);

    // --- ILevelState, ILevelWaveCount: the wave manager's, defaults without one ------------
    int waveNum() const override;
    void setState(int state) override;
    int waveCount() const override;
    bool levelCompleted() const;
    // The wave manager's next wave; nothing without one.
    void nextWave();

    // --- what the document set -------------------------------------------------------------
    const std::string& path() const { return path_; }
    int getLevelId() const { return id_; }
    int getStartHelpPage() const { return helpPage_; }
    int gameMode() const { return mode_; }
    double startMoney() const { return money_; }
    int startShield() const { return shield_; }
    const std::string& music() const { return music_; }
    float survivalModifier() const { return modifier_; }
    // Loaded, a kind 0 … 6, and named by the mode's "Towers".
    bool isUnlockTower(int kind) const;

    World* world() const { return world_.get(); }
    eng::TMXTiledMap* tileMap() const { return map_.get(); }
    CameraControl* camera() const { return camera_; }
    eng::Node* towerRange() const { return towerRange_.get(); }
    LevelWaves* waveMng() const { return waves_.get(); }
    GameObj* getHero() const { return hero_.get(); }
    void setHero(GameObj* hero);
    const eng::RefArray<eng::Ref>& getResources() const { return resources_; }
    void addResource(eng::Ref* object) override;

    // Seconds played: the saved ones plus the timer's.
    double playTime() const;
    Timer& timer() { return timer_; }

    // The level document: its root while it is read; the waves keep their element from it.
    XmlNode document() const { return doc_; }

private:
    Level() = default;
    bool initLevel(const std::string& file, ILoadingInfo* listener);
    void loadStep(int step);
    XmlNode modeElem(XmlNode parent) const;

    std::string path_;
    ILoadingInfo* listener_ = nullptr;
    XmlNode doc_ = nullptr; // owned
    int id_ = -1;
    int mode_ = 0;
    XmlNode cfg_ = nullptr; // inside doc_
    double money_ = 700;
    int shield_ = 20;
    std::string music_;
    float modifier_ = 1;
    int helpPage_ = -1;
    TowerKindSet towers_;

    eng::RefPtr<World> world_;
    eng::RefPtr<eng::TMXTiledMap> map_;
    CameraControl* camera_ = nullptr; // in the world
    eng::RefPtr<eng::Node> towerRange_;
    eng::RefPtr<LevelWaves> waves_;
    eng::RefPtr<GameObj> hero_;
    eng::RefArray<eng::Ref> resources_;

    int step_ = 0;
    bool loaded_ = false, activated_ = false, restored_ = false;
    double playTime_ = 0;
    Timer timer_;
};
