#pragma once
// The kind of screen being shown.
enum SceneType : int {
    SceneNone = -1, // nothing switched to yet
    SceneMainMenu = 0,
    SceneGame = 1, // the battle, also while a saved one is being restored
    SceneCampaign = 2,
    SceneSurvival = 3,
    SceneAbout = 4,
    SceneHelp = 5,
    // 6 is not used
    SceneAchieve = 7,
    SceneShop = 8,
    SceneFortune = 9,
};
