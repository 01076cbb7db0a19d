// The main menu and its dialogs on screen: pages switched by taps, the exit question only
// once, the back key, and every button label inside its button in each language.
#include "MenuScreenSupport.h"
#include "audio/AudioEngine.h"
#include "gui/ExitConfirm.h"
#include "gui/SceneMng.h"
#include "menus/GameOptions.h"
#include "menus/MainMenu.h"
#include "menus/MenuLayout.h"
#include "menus/OptionsMenu.h"
#include "menus/PlayModeSelectorMenu.h"
#include "shop/ItemMng.h"

namespace {

class MainMenuScreen : public MenuScreens {
protected:
    MainMenu* open() {
        SceneMng::goMainMenu();
        frames(8);
        MainMenu* m = screen<MainMenu>();
        return m && m->isLoaded() ? m : nullptr;
    }
    unsigned page(MainMenu* m) {
        eng::LayerMultiplex* p = m->pages();
        for (unsigned i = 0; p && i < p->getPageCount(); ++i)
            if (p->getPage(i)->getParent()) return i;
        return 99;
    }
};

} // namespace

TEST_F(MainMenuScreen, ShowsItsPictureTitleAndButtonsAndSwitchesPagesByTaps) {
    MainMenu* menu = open();
    ASSERT_NE(menu, nullptr);
    shoot("main_menu.png");
    EXPECT_EQ(page(menu), unsigned(MainMenu::kMainPage));
    // Sky at the top left, the green buttons down the middle with cream letters, the title.
    EXPECT_GT(count(40, 560, 200, 740, 60, 100, 170, 60), 300);
    EXPECT_GT(count(380, 445, 640, 475, 70, 130, 80, 40), 200);
    EXPECT_GT(count(380, 445, 640, 475, 246, 236, 206, 30), 10);
    EXPECT_GT(count(312, 610, 712, 680, 246, 236, 206, 30), 40);
    // The picture reaches both edges of the wide screen: sky above, trees below, no plain bands.
    for (float x0 : {-delta(), 1024.0f}) {
        EXPECT_GT(count(x0, 560, x0 + delta(), 740, 60, 100, 170, 60), 300) << x0;
        EXPECT_EQ(count(x0, 560, x0 + delta(), 740, 46, 80, 40, 12), 0) << x0;
    }

    tap(512, 235); // Extras
    frames(1);
    EXPECT_EQ(page(menu), unsigned(MainMenu::kExtraPage));
    shoot("main_menu_extra.png");
    EXPECT_GT(count(380, 115, 640, 145, 70, 130, 80, 40), 200); // its own Back button, lowest
    tap(512, 130);
    frames(1);
    EXPECT_EQ(page(menu), unsigned(MainMenu::kMainPage));
}

TEST_F(MainMenuScreen, ExitQuestionOpensOnceByButtonOrBackKey) {
    MainMenu* menu = open();
    ASSERT_NE(menu, nullptr);
    tap(512, 160);
    frames(1);
    auto* dlg = dynamic_cast<ExitConfirm*>(menu->getChildByTag(MainMenu::kExitTag));
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isShown());
    size_t children = menu->getChildren().size();
    menu->onExit(nullptr); // a second press while it is open
    EXPECT_EQ(menu->getChildren().size(), children);
    shoot("main_menu_exit.png");
    tap(624, 330); // No
    frames(1);
    EXPECT_EQ(menu->getChildByTag(MainMenu::kExitTag), nullptr);
    pressEscape();
    frames(1);
    EXPECT_NE(menu->getChildByTag(MainMenu::kExitTag), nullptr);
}

TEST_F(MainMenuScreen, PlayDialogLeadsToTheCampaignAndItsBackKeyOnlyClosesIt) {
    MainMenu* menu = open();
    ASSERT_NE(menu, nullptr);
    tap(512, 460); // Play
    frames(2);
    PlayModeSelectorMenu* dlg = nullptr;
    for (eng::Node* c : menu->getChildren())
        if (auto* d = dynamic_cast<PlayModeSelectorMenu*>(c)) dlg = d;
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(dlg->isShown());
    shoot("play_mode.png");
    // The dark panel over the dimmed picture, Resume greyed out without a saved battle.
    EXPECT_GT(count(300, 240, 700, 250, 84, 66, 52, 12), 50);
    EXPECT_GT(count(380, 440, 640, 470, 110, 110, 110, 30), 200);
    tap(512, 455); // Resume: disabled, nothing happens
    EXPECT_EQ(SceneMng::curScene(), SceneMainMenu);
    pressEscape();
    EXPECT_FALSE(dlg->isShown());
    EXPECT_EQ(menu->getChildByTag(MainMenu::kExitTag), nullptr);
    tap(512, 460);
    frames(2);
    tap(512, 385); // Campaign
    EXPECT_EQ(SceneMng::curScene(), SceneCampaign);
}

TEST_F(MainMenuScreen, VolumeSlidersActAtOnceFromTheOptions) {
    MainMenu* menu = open();
    ASSERT_NE(menu, nullptr);
    tap(512, 385); // Options
    frames(2);
    OptionsMenu* options = nullptr;
    for (eng::Node* c : menu->getChildren())
        if (auto* d = dynamic_cast<OptionsMenu*>(c)) options = d;
    ASSERT_NE(options, nullptr);
    shoot("options.png");
    tap(512, 450); // Sound
    frames(2);
    GameOptions* volumes = nullptr;
    for (eng::Node* c : options->getChildren())
        if (auto* d = dynamic_cast<GameOptions*>(c)) volumes = d;
    ASSERT_NE(volumes, nullptr);
    ASSERT_TRUE(volumes->isShown());
    eng::AudioEngine::instance().setBackgroundMusicVolume(0.5f);
    tap(512 - 116, 440); // the music track's left end
    EXPECT_LT(eng::AudioEngine::instance().getBackgroundMusicVolume(), 0.1f);
    tap(512 + 116, 350); // the effects track's right end
    EXPECT_GT(eng::AudioEngine::instance().getEffectsVolume(), 0.9f);
    frames(1);
    shoot("volumes.png");
    EXPECT_GT(count(300, 240, 700, 250, 84, 66, 52, 12), 50);
}

TEST_F(MainMenuScreen, TheLanguageButtonTurnsTheItemTextsTooInPlace) {
    Stringss::getInstance().setLanguage("en"); // the offered languages, from the shipped game document
    ItemMng::getInstance()->createItems();
    ItemMng::getInstance()->attach(); // on the bus, as from the start of the game
    eng::RefPtr<Item> hero(ItemMng::getInstance()->getItemByID(ItemHero)); // as a shop dialog holds it
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->getName(), "The Bomber");
    MainMenu* menu = open();
    ASSERT_NE(menu, nullptr);
    tap(512, 385); // Options
    frames(2);
    tap(512, 375); // Language
    frames(1);
    EXPECT_NE(Stringss::getInstance().getLanguage(), "en");
    EXPECT_EQ(hero->getName(), aliasToText(std::string("item_hero")));
    EXPECT_NE(hero->getName(), "The Bomber");
    Stringss::getInstance().setLanguage("en");
    Event e = CreateEvent(EventLanguageChanged);
    SendEvent(&e);
    EXPECT_EQ(hero->getName(), "The Bomber");
}

TEST_F(MainMenuScreen, EveryButtonLabelFitsInEachLanguage) {
    for (const char* lang : {"en", "de", "ru"}) {
        Stringss::getInstance().setLanguage(lang);
        ASSERT_EQ(Stringss::getInstance().getLanguage(), lang);
        MainMenu* menu = open();
        ASSERT_NE(menu, nullptr) << lang;
        std::vector<eng::Node*> roots = {menu};
        eng::RefPtr<PlayModeSelectorMenu> play(PlayModeSelectorMenu::create());
        eng::RefPtr<OptionsMenu> options(OptionsMenu::create());
        eng::RefPtr<GameOptions> volumes(GameOptions::create());
        for (eng::Node* root : {(eng::Node*)menu, (eng::Node*)play.get(), (eng::Node*)options.get(),
                                (eng::Node*)volumes.get()}) {
            ASSERT_NE(root, nullptr);
            for (const std::string& wide : labelsWiderThanButtons(root, 8))
                ADD_FAILURE() << lang << ": " << wide;
        }
        if (std::string(lang) == "ru") {
            menu->onExtra(nullptr);
            frames(1);
            shoot("main_menu_extra_ru.png");
        }
    }
}

TEST_F(MainMenuScreen, PictureGrowsToCoverScreensWiderThanItself) {
    // 21:9, then the 16:9 the picture covers as it is.
    for (eng::Size frame : {eng::Size(2520, 1080), eng::Size(1136, 640)}) {
        float w = frame.width;
        eng::Director::instance().setFrameSize(frame);
        MainMenu* menu = open();
        ASSERT_NE(menu, nullptr);
        eng::Node* pic = menu->getChildByTag(MainMenu::kPictureTag);
        ASSERT_NE(pic, nullptr);
        eng::Size win = eng::Director::instance().getWinSize();
        eng::Rect box = pic->boundingBox();
        eng::Vec2 origin = menu->convertToWorldSpace(box.origin);
        EXPECT_LE(origin.x, 0.5f) << w;
        EXPECT_GE(origin.x + box.size.width, win.width - 0.5f) << w;
        EXPECT_LE(origin.y, 0.5f) << w;
        EXPECT_GE(origin.y + box.size.height, win.height - 0.5f) << w;
        if (w < 2000) {
            EXPECT_FLOAT_EQ(pic->getScale(), 1) << "no larger than needed";
        }
    }
}
