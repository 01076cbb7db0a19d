#pragma once
// The level loader screen: the level's picture and a progress bar while the level builds its
// world step by step; then the switch to the battle, and for a resumed battle the saved objects
// put back into the world. Layout element "LevelLoader" of the "gameMenu" document: "Bar" (a
// progress bar with "pos") and a child tagged 1 that marks where the picture goes.
#include "battle/Level.h"
#include "gui/Scene.h"
#include "core/Ref.h"
#include <string>

class ProgressBar;

class LevelLoader : public Scene, public ILoadingInfo {
public:
    static constexpr float kWaitInterval = 0.2f;
    static constexpr int kPictureTag = 1;
    static constexpr int kBarZ = 9;

    // A new battle of the game state's level; or (slot 0 or 1) the battle saved in that slot.
    explicit LevelLoader(int slot = -1) : slot_(slot) {}
    // The saved battle of the slot, initialised and autoreleased; null when init fails.
    static LevelLoader* newSerialize(int slot);

    bool init() override;
    bool initSerialize(int slot);
    XmlNode xmlRoot() override { return menuLayout("LevelLoader"); }

    void onEnter() override;
    // Every 0.2 s: once the level is loaded, hands it to the battle.
    void waitForLoaded(float dt);
    // The saved objects, the game info, the player info and the level from root.
    void deserialize(Level* level, XmlNode root);

    void loadedProgressInit(int steps) override;
    void loadedProgress(int step) override;

    const std::string& file() const { return file_; }
    Level* level() const { return level_.get(); }
    XmlNode savedRoot() const { return saved_; }
    ProgressBar* bar() const { return bar_; }
    eng::Sprite* picture() const { return picture_; }
    bool isHandedOver() const { return handedOver_; }

private:
    void initLoadScreen(const std::string& file);

    int slot_;
    std::string file_;
    eng::RefPtr<Level> level_;
    XmlNode saved_ = nullptr;        // owned by the save manager
    ProgressBar* bar_ = nullptr;     // a child
    eng::Sprite* picture_ = nullptr; // a child
    bool handedOver_ = false;
};

// The catalogue's document name of a level index (through the level seams).
std::string levelFileOf(int index);

// The battle takes over the loaded level: SceneMng::goGame(), whose battle screen activates it.
void startLevelBattle();
