/*
 * Switches between screens and remembers the current and previous screen types. Most go functions
 * record the new type, create the screen's layer and pass it to runLayer, which wraps it in a
 * fresh scene for runScene to hand to the director. The fortune wheel differs: it is added on top
 * of the running scene. goPrevScene reads the remembered type and calls the matching go function.
 */
#include "gui/SceneMng.h"
#include "base/CALog.h"
#include "scene/Director.h"

namespace {
SceneType curScene_ = SceneNone;
SceneType prevScene_ = SceneNone;

void runLayer(eng::Node* layer) {
    eng::Scene* scene = eng::Scene::create();
    if (!scene) return;
    if (layer) scene->addChild(layer);
    SceneMng::runScene(scene);
}
} // namespace

void setCurScene(SceneType type) {
    // The old type must be saved before it is overwritten. Setting the same type twice makes
    // previous and current equal.
    prevScene_ = curScene_;
    curScene_ = type;
}

SceneType SceneMng::curScene() {
    return curScene_;
}
SceneType SceneMng::prevScene() {
    return prevScene_;
}

void SceneMng::runScene(eng::Scene* scene) {
    if (!scene) return;
    eng::Director& d = eng::Director::instance();
    // The director has nothing to replace at the first start, so that scene is run directly.
    if (d.getRunningScene())
        d.replaceScene(scene);
    else
        d.runWithScene(scene);
}

void SceneMng::loading(ScreenFactory factory) {
    // A null factory, or one that returns null, still switches to an empty scene.
    runLayer(factory ? factory() : nullptr);
}

// The splash leaves both remembered types as they are, as does goLoaderLevel, so goPrevScene never
// leads to either.
void SceneMng::goSplash() {
    CALog("goSplash");
    runLayer(CreateSplash());
}

void SceneMng::goMainMenu() {
    // The type is set before the layer is created, so code that runs during creation already reads
    // the new screen from curScene().
    setCurScene(SceneMainMenu);
    runLayer(CreateMainMenu());
}

void SceneMng::goGame() {
    CALog("goGame");
    setCurScene(SceneGame);
    runLayer(CreateBattleLayer());
}

void SceneMng::goResumeGame(int slot) {
    CALog("goResumeGame");
    setCurScene(SceneGame);
    runLayer(CreateResumeLoader(slot));
}

void SceneMng::goLoaderLevel() {
    CALog("goLoaderLevel");
    runLayer(CreateLevelLoader());
}

void SceneMng::goCampaign() {
    CALog("goCampaign");
    setCurScene(SceneCampaign);
    runLayer(CreateCampaign());
}

void SceneMng::goSurvival() {
    CALog("goSurvival");
    setCurScene(SceneSurvival);
    runLayer(CreateSurvival());
}

void SceneMng::goAbout() {
    CALog("goAbout");
    setCurScene(SceneAbout);
    loading(CreateAbout);
}

void SceneMng::goHelp() {
    CALog("goHelp");
    setCurScene(SceneHelp);
    loading(CreateHelp);
}

void SceneMng::goAchieve() {
    CALog("goAchieve");
    setCurScene(SceneAchieve);
    runLayer(CreateAchieve());
}

void SceneMng::goShop() {
    CALog("goShop");
    setCurScene(SceneShop);
    eng::Scene* scene = eng::Scene::create();
    if (!scene) CALog("goShop: scene == NULL");
    eng::Node* layer = CreateShop();
    if (!layer) CALog("goShop: layer == NULL");
    // A missing layer is logged and an empty scene is run; a missing scene makes runScene return
    // without switching.
    if (scene && layer) scene->addChild(layer);
    runScene(scene);
}

void SceneMng::goFortune() {
    CALog("goFortune");
    eng::Node* wheel = CreateFortuneWheel();
    eng::Scene* running = eng::Director::instance().getRunningScene();
    if (!wheel || !running) return;
    // Only a wheel that is shown becomes current: closing it restores the screen under it.
    setCurScene(SceneFortune);
    running->addChild(wheel);
}

// The function called records its type in turn, so the two types swap: from help opened over the
// main menu this goes to the main menu, and a second call goes back to help.
void SceneMng::goPrevScene() {
    switch (prevScene_) {
    case SceneMainMenu:
        goMainMenu();
        break;
    case SceneGame:
        // Going back to a game goes through the resume loader with slot 0, not through goGame,
        // which creates a battle layer directly.
        goResumeGame(0);
        break;
    case SceneCampaign:
        goCampaign();
        break;
    case SceneSurvival:
        goSurvival();
        break;
    case SceneAbout:
        goAbout();
        break;
    case SceneHelp:
        goHelp();
        break;
    case SceneAchieve:
        goAchieve();
        break;
    case SceneShop:
        goShop();
        break;
    default:
        break; // none, the unused 6 and the wheel: stay
    }
}
