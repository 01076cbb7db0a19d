#pragma once
// The screens the scene manager switches to, one factory each, all in this one place. A screen
// that is not written yet gives the empty multiplexer, as a screen whose initialisation fails
// does; writing a screen means replacing its factory's body with makeScreen<TheScreen>().
#include "scene/Layer.h"
#include <utility>

// Allocates the screen and runs its init. On success the screen goes to the release pool and
// is wrapped in a multiplexer holding just that layer; on failure it is destroyed and the
// multiplexer is empty, so a broken screen shows as an empty scene instead of a crash.
template <class T, class... Args> eng::LayerMultiplex* makeScreen(Args&&... args) {
    T* screen = new T(std::forward<Args>(args)...);
    if (!screen->init()) {
        delete screen;
        return eng::LayerMultiplex::create();
    }
    screen->autorelease();
    return eng::LayerMultiplex::createWithLayer(screen);
}

// What a screen without a working class shows.
eng::LayerMultiplex* emptyScreen();

using ScreenFactory = eng::Node* (*)();

eng::Node* CreateSplash();   // SplashScreen, goes straight into the scene
eng::Node* CreateMainMenu(); // logs "CreateMainMenu"
eng::Node* CreateGame();     // the battle layer; logs "CreateGame"
eng::Node* CreateCampaign(); // CampaignScreen
eng::Node* CreateSurvival(); // LevelSelect
eng::Node* CreateAbout();    // About; logs "CreateAbout"
eng::Node* CreateHelp();     // HelpDialog
eng::Node* CreateAchieve();  // AchieveScr
eng::Node* CreateShop();     // Shop

eng::Node* CreateBattleLayer();          // a new HelloEvents, as goGame builds it
eng::Node* CreateLevelLoader();          // a LevelLoader for the level chosen in the game state
eng::Node* CreateResumeLoader(int slot); // LevelLoader::newSerialize(slot)
// The fortune wheel goes on top of the running screen; null when it cannot be built, and then
// nothing is added.
eng::Node* CreateFortuneWheel();
// Whether a twist of the wheel is due now (the map opens the wheel by itself then).
bool FortuneWheelDue();
// The gem-purchase dialog, to be added over the running screen; null when it cannot be built.
eng::Node* CreateBuyGemsDialog();
