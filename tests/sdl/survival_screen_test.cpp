// The survival level select and its difficulty dialog drawn offscreen from the shipped content.
#include "MenuScreenSupport.h"
#include "app/About.h"
#include "backend/sdl/SdlFont.h"
#include "data/AtlasMng.h"
#include "data/XmlDB.h"
#include "files/FileUtils.h"
#include "gui/SceneMng.h"
#include "app/Hooks.h"
#include "battle/Game.h"
#include "menus/DifficultyDlg.h"
#include "menus/LevelSelect.h"
#include "progress/BestScoreMng.h"
#include "progress/LevelMng.h"
#include "text/LabelTTF.h"
#include "progress/UserData.h"
#include "ui/MenuItem.h"
#include "render/TextureCache.h"
#include "text/LabelTTF.h"
#include <filesystem>

namespace {

class SurvivalScreen : public MenuScreens {};

} // namespace

TEST_F(SurvivalScreen, StripShowsTheWonLevelOpenAndTheNextLockedThenTheDifficultyDialog) {
    installHooks(); // as at start-up: difficulty names are localized through them
    UserData::getInstance().reload();
    LevelMng::getInstance()->reload();
    LevelMng::getInstance()->levelComplete(0); // the first level won, the second open but not won
    BestScoreMng* scores = BestScoreMng::getInstance();
    scores->reset();
    for (int d : {DifficultyEasy, DifficultyHard}) {
        auto* entry = new BestScore(0, 50.0 * (d + 1), d == DifficultyHard ? 9 : 4, 1, d, "bramble");
        scores->setScore(entry);
        entry->release();
    }
    SceneMng::goSurvival();
    frames(12);
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    ASSERT_NE(scene, nullptr);
    auto* screen = dynamic_cast<LevelSelect*>(
        static_cast<eng::LayerMultiplex*>(scene->getChildren().front())->getPage(0));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->isLoaded());
    frames(12); // the selected level's picture fades in
    ASSERT_NE(screen->strip(), nullptr);
    ASSERT_EQ(screen->strip()->count(), LevelMng::getInstance()->levelsCount());
    ASSERT_NE(screen->playButton(), nullptr);
    EXPECT_TRUE(screen->playButton()->isEnabled());
    grab();
    EXPECT_TRUE(backend.saveScreenshot(std::string(BH_ARTIFACTS_DIR) + "/survival_select.png"));
    // The wooden frame's edge left of the first picture, the picture itself (not the dark
    // backdrop) in the middle, the padlock's gold on the next level to the right, and the
    // cream title letters on their line.
    EXPECT_TRUE(near(at(512 - 182, 420), 150, 104, 58, 30)) << at(330, 420);
    Pixel mid = at(512, 420);
    EXPECT_FALSE(near(mid, 30, 40, 52, 10)) << mid;
    int gold = 0;
    for (float x = 512 + 416 - 40; x < 512 + 416 + 40; x += 2)
        for (float y = 380; y < 440; y += 2) {
            Pixel p = at(x, y);
            gold += p.r > 150 && p.g > 110 && p.b < 90;
        }
    EXPECT_GT(gold, 20);
    int cream = 0;
    for (float x = 312; x < 712; x += 2)
        for (float y = 660; y < 700; y += 2)
            cream += near(at(x, y), 238, 226, 190, 24);
    EXPECT_GT(cream, 20);

    // The most waves reached on the level, whichever difficulty is chosen now.
    auto* best = dynamic_cast<eng::LabelTTF*>(screen->getChildByTag(LevelSelect::kBestTag));
    ASSERT_NE(best, nullptr);
    for (int d : {DifficultyEasy, DifficultyNormal, DifficultyHard}) {
        screen->setDifficulty(d);
        EXPECT_EQ(Game::getInstance().difficulty(), d);
        EXPECT_TRUE(best->isVisible());
        EXPECT_EQ(best->getString(), "Waves survived: 9 (Hard)");
    }

    // The locked second level: no play, and no result to show.
    screen->setSelectLevel(2);
    EXPECT_EQ(screen->selectedLevel(), 2);
    EXPECT_FALSE(screen->playButton()->isEnabled());
    EXPECT_FALSE(best->isVisible());
    screen->cbPlay(nullptr);
    ASSERT_NE(screen->difficultyDlg(), nullptr);
    EXPECT_FALSE(screen->difficultyDlg()->isShown());

    screen->setSelectLevel(1);
    screen->cbPlay(nullptr);
    EXPECT_TRUE(screen->difficultyDlg()->isShown());
    EXPECT_EQ(Game::getInstance().gameInfo()->level(), 0);
    frames(2);
    grab();
    EXPECT_TRUE(backend.saveScreenshot(std::string(BH_ARTIFACTS_DIR) + "/difficulty.png"));
    // The cream panel over the dimmed screen, and the three green buttons in a row.
    EXPECT_TRUE(near(at(512, 440), 238, 222, 184, 20)) << at(512, 440);
    for (float x : {302.0f, 512.0f, 722.0f})
        EXPECT_TRUE(near(at(x - 70, 390), 70, 150, 90, 16)) << x << " " << at(x - 70, 390);
    scores->reset();
    Game::getInstance().setDifficulty(DifficultyNormal);
    clearHooks();
}
