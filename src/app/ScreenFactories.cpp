/*
 * Makes the node for each screen on request, mostly through makeScreen() with the screen's class.
 * The splash and the fortune wheel come straight from their own create(). Where there is no screen
 * to give, the caller gets an empty multiplexer, or null for the gems dialog, so results need
 * handling accordingly.
 */
#include "gui/ScreenFactories.h"
#include "app/About.h"
#include "app/AppSeams.h"
#include "base/CALog.h"
#include "app/SplashScreen.h"
#include "battle/BattleScene.h"
#include "battle/LevelLoader.h"
#include "hud/HelpDialog.h"
#include "menus/AchieveScr.h"
#include "menus/CampaignScreen.h"
#include "menus/LevelSelect.h"
#include "menus/MainMenu.h"
#include "shop/FortuneWheel.h"

eng::LayerMultiplex* emptyScreen() {
    return eng::LayerMultiplex::create();
}

// Each body below that returns emptyScreen() waits for its screen class.
eng::Node* CreateSplash() {
    // Straight into the scene, without a multiplexer.
    if (SplashScreen* s = SplashScreen::create()) return s;
    // Reached only when the splash could not be created.
    return emptyScreen();
}

eng::Node* CreateMainMenu() {
    CALog("CreateMainMenu");
    return makeScreen<MainMenu>();
}

eng::Node* CreateGame() {
    CALog("CreateGame");
    // The same HelloEvents screen as CreateBattleLayer() gives, with a log line in front.
    return CreateBattleLayer();
}

eng::Node* CreateCampaign() {
    return makeScreen<CampaignScreen>();
}
eng::Node* CreateSurvival() {
    return makeScreen<LevelSelect>();
}

eng::Node* CreateAbout() {
    CALog("CreateAbout");
    return makeScreen<About>();
}

eng::Node* CreateHelp() {
    return makeScreen<HelpDialog>();
}
eng::Node* CreateAchieve() {
    return makeScreen<AchieveScr>();
}
eng::Node* CreateShop() {
    return emptyScreen();
}
eng::Node* CreateBattleLayer() {
    return makeScreen<HelloEvents>();
}
eng::Node* CreateLevelLoader() {
    return makeScreen<LevelLoader>();
}

// Unlike CreateLevelLoader(), passes a slot on to the loader; slot 2 is traced as "resumeLoader
// 2".
eng::Node* CreateResumeLoader(int slot) {
    appTrace("resumeLoader " + std::to_string(slot));
    return makeScreen<LevelLoader>(slot);
}

eng::Node* CreateFortuneWheel() {
    return FortuneWheel::create();
}

bool FortuneWheelDue() {
    return FortuneWheel::needShowFortune();
}
eng::Node* CreateBuyGemsDialog() {
    // No dialog is made, so callers must expect null.
    return nullptr;
}
