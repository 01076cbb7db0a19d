// The device back key on every menu screen and dialog, pressed through the window's input:
// where it leads, and that the exit question comes up on the main menu only.
#include "MenuScreenSupport.h"
#include "app/About.h"
#include "app/Hooks.h"
#include "gui/Dialog.h"
#include "gui/ExitConfirm.h"
#include "gui/SceneMng.h"
#include "menus/AchieveScr.h"
#include "menus/AwardsMenu.h"
#include "menus/CampaignScreen.h"
#include "menus/DifficultyDlg.h"
#include "menus/GameOptions.h"
#include "menus/LevelSelect.h"
#include "menus/MainMenu.h"
#include "menus/OptionsMenu.h"
#include "menus/PlayModeSelectorMenu.h"
#include "progress/LevelMng.h"
#include "progress/UserData.h"
#include <functional>

namespace {

// Runs one table of cases against the window's back key. Each case switches to its scene through
// the fixture's loader, opens a dialog where it needs one and hands it back; the loop then presses
// the key and compares the current scene, the number of exit questions in the scene tree and the
// state of that dialog. The hooks are installed after the base set-up and cleared before the base
// tear-down. Since each case starts with its own scene switch, it does not rely on where the key
// led in the one before.
class BackKey : public MenuScreens {
protected:
    void SetUp() override {
        MenuScreens::SetUp();
        installHooks();
    }
    void TearDown() override {
        clearHooks();
        MenuScreens::TearDown();
    }
    // Runs the switch and the frames until the screen of that class has loaded and dropped its
    // loader (which takes the taps until then).
    template <class T> T* go(void (*sw)()) {
        sw();
        // Gives up with null after 40 frames. Otherwise it returns on the first frame that has the
        // screen loaded and its loader gone, so a tap sent right after it reaches the screen.
        for (int i = 0; i < 40; ++i) {
            frames(1);
            if (T* s = screen<T>(); s && s->isLoaded() && !s->getLoader()) return s;
        }
        return nullptr;
    }
    // Looks at direct children only, so a dialog inside a dialog takes two nested calls. A null
    // parent gives null, which lets those calls chain without checks between them.
    template <class D> static D* dialogIn(eng::Node* parent) {
        for (eng::Node* c : parent ? parent->getChildren() : std::vector<eng::Node*>())
            if (auto* d = dynamic_cast<D*>(c)) return d;
        return nullptr;
    }
    static int exitQuestions(eng::Node* n) {
        // A hidden question counts as 0, but its children are still walked, so the sum covers the
        // whole tree under the node.
        int k = dynamic_cast<ExitConfirm*>(n) && n->isVisible() ? 1 : 0;
        for (eng::Node* c : n->getChildren())
            k += exitQuestions(c);
        return k;
    }
};

} // namespace

TEST_F(BackKey, GoesWhereEachScreenSendsItAndAsksToExitOnlyOnTheMainMenu) {
    // Each case opens its screen or dialog and answers the dialog the key should close (none
    // for a screen the key leaves).
    enum class Then { None, Closes, Stays };
    struct Case {
        // Not only a label for failures: the loop compares it with "exit question" to know which
        // case starts with one question already up.
        const char* where;
        std::function<Dialog*()> open;
        SceneType after;   // the screen current once the key was pressed
        int exitQuestions; // exit questions showing then
        Then dialog;       // what becomes of the dialog the case opened
    };
    auto mainMenu = [this] { return go<MainMenu>(SceneMng::goMainMenu); };
    const Case cases[] = {
        {"main menu",
         [&]() -> Dialog* {
             mainMenu();
             return nullptr;
         },
         SceneMainMenu, 1, Then::None},
        {"main menu, extras page",
         [&]() -> Dialog* {
             if (MainMenu* m = mainMenu()) m->onExtra(nullptr);
             return nullptr;
         },
         SceneMainMenu, 1, Then::None},
        {"exit question",
         [&]() -> Dialog* {
             MainMenu* m = mainMenu();
             if (!m) return nullptr;
             m->onExit(nullptr);
             // The key must neither close this question nor add a second one, so the count is 1
             // both before and after it.
             return dialogIn<ExitConfirm>(m);
         },
         SceneMainMenu, 1, Then::Stays},
        {"play mode",
         [&]() -> Dialog* {
             MainMenu* m = mainMenu();
             tap(512, 460);
             frames(2);
             return dialogIn<PlayModeSelectorMenu>(m);
         },
         SceneMainMenu, 0, Then::Closes},
        {"options",
         [&]() -> Dialog* {
             MainMenu* m = mainMenu();
             tap(512, 385);
             frames(2);
             return dialogIn<OptionsMenu>(m);
         },
         SceneMainMenu, 0, Then::Closes},
        {"volumes",
         [&]() -> Dialog* {
             MainMenu* m = mainMenu();
             tap(512, 385);
             frames(2);
             // This second tap lands inside the options dialog opened by the first one; the frames
             // between them let that dialog come up.
             tap(512, 450);
             frames(2);
             // The volumes dialog is a child of the options dialog, not of the menu. It is the
             // inner one that the loop expects to be closed.
             return dialogIn<GameOptions>(dialogIn<OptionsMenu>(m));
         },
         SceneMainMenu, 0, Then::Closes},
        {"awards",
         [&]() -> Dialog* {
             MainMenu* m = mainMenu();
             if (!m) return nullptr;
             m->onTrophies(nullptr);
             frames(2);
             return dialogIn<AwardsMenu>(m);
         },
         SceneMainMenu, 0, Then::Closes},
        {"about",
         [&]() -> Dialog* {
             go<About>(SceneMng::goAbout);
             return nullptr;
         },
         SceneMainMenu, 0, Then::None},
        {"achievements",
         [&]() -> Dialog* {
             go<AchieveScr>(SceneMng::goAchieve);
             return nullptr;
         },
         SceneMainMenu, 0, Then::None},
        {"survival select",
         [&]() -> Dialog* {
             go<LevelSelect>(SceneMng::goSurvival);
             return nullptr;
         },
         SceneMainMenu, 0, Then::None},
        {"difficulty over the survival select",
         [&]() -> Dialog* {
             LevelSelect* s = go<LevelSelect>(SceneMng::goSurvival);
             // A null returned here stops the test at the loop's check for a dialog, as this case
             // expects one.
             if (!s || !s->difficultyDlg()) return nullptr;
             s->difficultyDlg()->show();
             return s->difficultyDlg();
         },
         SceneSurvival, 0, Then::Closes},
        {"campaign map",
         [&]() -> Dialog* {
             go<CampaignScreen>(SceneMng::goCampaign);
             return nullptr;
         },
         SceneMainMenu, 0, Then::None},
        {"difficulty over the campaign map",
         [&]() -> Dialog* {
             CampaignScreen* c = go<CampaignScreen>(SceneMng::goCampaign);
             if (!c) return nullptr;
             c->cbPlay(nullptr);
             return c->difficultyDlg();
         },
         SceneCampaign, 0, Then::Closes},
    };
    UserData::getInstance().reload();
    LevelMng::getInstance()->reload();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Dialog* dlg = c.open();
        frames(2);
        // An assertion, since the scene is dereferenced just below to count its questions.
        ASSERT_NE(eng::Director::instance().getRunningScene(), nullptr);
        // Nothing asked to exit before the key.
        EXPECT_EQ(exitQuestions(eng::Director::instance().getRunningScene()),
                  std::string(c.where) == "exit question");
        if (c.dialog != Then::None) {
            ASSERT_NE(dlg, nullptr);
            ASSERT_TRUE(dlg->isShown());
        }
        // Holds a reference across the key press and the frames after it, so that the dialog can
        // still be asked whether it is shown even if closing it took it out of the tree. Cases
        // without a dialog hold null.
        eng::RefPtr<Dialog> keep(dlg);
        pressEscape();
        frames(3);
        EXPECT_EQ(SceneMng::curScene(), c.after);
        EXPECT_EQ(exitQuestions(eng::Director::instance().getRunningScene()), c.exitQuestions);
        if (dlg) {
            // True is expected for Stays and false for Closes; cases marked None return no dialog
            // and skip this.
            EXPECT_EQ(dlg->isShown(), c.dialog == Then::Stays);
        }
    }
}
