#pragma once
// The only way between the game's screens. Remembers the screen last switched to and the one
// before it; every switch takes effect at the engine's next frame.
#include "gui/SceneType.h"
#include "gui/ScreenFactories.h"

namespace eng {
class Scene;
}

// Copies the current type into the previous one and makes the new one current.
void setCurScene(SceneType type);

class SceneMng {
public:
    static void goSplash();
    static void goMainMenu();
    static void goGame();
    static void goResumeGame(int slot);
    static void goLoaderLevel();
    static void goCampaign();
    static void goSurvival();
    static void goAbout();
    static void goHelp();
    static void goAchieve();
    static void goShop();
    // Adds the wheel on top of the running screen instead of replacing it.
    static void goFortune();
    // Back to the screen before the current one; the battle comes back from save slot 0.
    static void goPrevScene();

    static SceneType curScene();
    static SceneType prevScene();

    // Replaces the running scene, or starts the engine with it when none runs yet.
    static void runScene(eng::Scene* scene);
    // A new scene holding the factory's layer, run with runScene.
    static void loading(ScreenFactory factory);
};
