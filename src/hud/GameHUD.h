#pragma once
// The battle's heads-up display: score, money, castle shield, wave and gem read-outs, the
// build menu, and the shield icon's pulse when the castle is hit. Read-outs are pushed by the
// events that report their values, plus once when the HUD enters the scene.
#include "gui/Dialog.h"
#include "base/Event.h"
#include "core/Ref.h"

class HUDValUpdate;
class Shield;
class TowerMenu;
class WaitNextWave;
class WaveValUpdate;

class GameHUD : public Dialog, public EventObject {
public:
    static constexpr int kTowerMenuZ = 16;
    static constexpr int kWaitNextWaveZ = 17;
    // Label tags of the read-outs, and the tag the gem read-out takes on the defeat dialog.
    enum { TagScore = 1, TagMoney = 2, TagShield = 3, TagWave = 4, TagGems = 5, TagGemsOnDefeat = 15 };

    static GameHUD* create();
    bool init() override;
    XmlNode xmlRoot() override;
    // "Atlas" texts without '/' are under "Images/".
    void loadAssets(XmlNode elem) override;
    void onEnter() override;
    void onExit() override;
    bool processEvent(Event* e) override;

    TowerMenu* getTowerMenu() const { return towerMenu_; }
    Shield* getShield() const { return shield_; }
    WaitNextWave* getWaitNextWave() const { return waitNextWave_; }

    void updateScores();
    void updateMoney();
    void updateShield();
    void updateWaves();
    void updateGear(float dt);
    void updateAllVal();

    HUDValUpdate* scoreVal() const { return score_.get(); }
    HUDValUpdate* moneyVal() const { return money_.get(); }
    HUDValUpdate* shieldVal() const { return shield_val_.get(); }
    WaveValUpdate* waveVal() const { return wave_.get(); }
    HUDValUpdate* gemVal() const { return gems_.get(); }

private:
    eng::RefPtr<HUDValUpdate> score_, money_, shield_val_, gems_;
    eng::RefPtr<WaveValUpdate> wave_;
    TowerMenu* towerMenu_ = nullptr;       // a child
    Shield* shield_ = nullptr;             // a child
    WaitNextWave* waitNextWave_ = nullptr; // a child
};

// The build menu of the HUD in the battle's registry slot; null without one.
TowerMenu* battleTowerMenu();
