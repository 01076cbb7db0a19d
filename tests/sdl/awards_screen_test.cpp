// The awards dialog and the achievements list drawn offscreen from the shipped content: reached
// from the main menu's trophy, earned medals and locked ones, the list moved by the slider and
// by a finger, the back key, and every text inside its box in each language.
#include "MenuScreenSupport.h"
#include "gui/MsgBoard.h"
#include "gui/MsgView.h"
#include "gui/SceneMng.h"
#include "gui/Widgets.h"
#include "menus/AchieveScr.h"
#include "menus/AwardsMenu.h"
#include "menus/MainMenu.h"
#include "menus/MenuLayout.h"
#include "progress/AchieveMng.h"

namespace {

class AwardsScreens : public MenuScreens {
protected:
    void SetUp() override {
        MenuScreens::SetUp();
        Stringss::getInstance().setLanguage("en");
        AchieveMng::getInstance()->reload(); // the shipped achievements, in English
        AchieveMng::getInstance()->resetLocal();
    }
    void TearDown() override {
        AchieveMng::getInstance()->resetLocal();
        MenuScreens::TearDown();
    }
    static void send(int id, int a, int b = 0, int times = 1) {
        int v[2] = {a, b};
        for (int i = 0; i < times; ++i) {
            Event e{id, nullptr, v};
            EventMng::getInstance().sendEvent(&e);
        }
    }
    // Progress of a player some battles in: the first kill earned, 37 kills of 500, 19 of 50
    // fliers, 10 towers of 50 built.
    static void play() {
        send(EventEnemyKilled, 0, 0, 18);
        send(EventEnemyKilled, 5, 1, 19);
        for (int i = 0; i < 10; ++i) {
            int tower = 0;
            Event e{EventTowerBuilt, nullptr, &tower};
            EventMng::getInstance().sendEvent(&e);
        }
    }
    static Achieve* byName(const std::string& key) {
        for (Achieve* a : AchieveMng::getInstance()->getAchieves())
            if (a->name() == Stringss::getInstance().getString(key)->str()) return a;
        return nullptr;
    }
    AchieveScr* openList() {
        SceneMng::goAchieve();
        frames(40); // the atlases, then one entry per frame
        AchieveScr* s = screen<AchieveScr>();
        return s && s->isLoaded() ? s : nullptr;
    }
    MainMenu* openMenu() {
        SceneMng::goMainMenu();
        frames(8);
        MainMenu* m = screen<MainMenu>();
        return m && m->isLoaded() ? m : nullptr;
    }
    // The notice boards on a screen.
    static std::vector<MsgBoard*> boards(eng::Node* screen) {
        std::vector<MsgBoard*> out;
        for (eng::Node* n : screen->getChildren())
            if (auto* v = dynamic_cast<MsgView*>(n))
                for (eng::Node* b : v->getChildren())
                    if (auto* board = dynamic_cast<MsgBoard*>(b)) out.push_back(board);
        return out;
    }
    static std::string textOf(MsgBoard* b) {
        auto* l = dynamic_cast<eng::LabelTTF*>(b->getChildByTag(MsgBoard::kTextTag));
        return l ? l->getString() : std::string();
    }
    static AwardsMenu* awardsOf(MainMenu* m) {
        for (eng::Node* c : m->getChildren())
            if (auto* d = dynamic_cast<AwardsMenu*>(c)) return d;
        return nullptr;
    }
    // The entry's label with that tag and text-bearing role, by its position in the entry.
    static std::vector<eng::LabelTTF*> labels(eng::Node* entry) {
        std::vector<eng::LabelTTF*> out;
        for (eng::Node* c : entry->getChildren())
            if (auto* l = dynamic_cast<eng::LabelTTF*>(c)) out.push_back(l);
        return out;
    }
    // Texts that run out of their box: wider than it, or cut off below it; labels without a
    // box must stay inside the row plate.
    static std::vector<std::string> overflowing(eng::Node* entry, float plateHalf) {
        std::vector<std::string> out;
        for (eng::LabelTTF* l : labels(entry)) {
            const eng::Size& box = l->getDimensions();
            const eng::TextLayout& t = l->getLayout();
            float lineH = l->getFontSize();
            if (box.width > 0) {
                for (const eng::TextLine& line : t.lines)
                    if (line.width > box.width || (box.height > 0 && line.origin.y + lineH > box.height + 2))
                        out.push_back(l->getString());
            } else if (std::fabs(l->getPositionX()) + t.size.width / 2 > plateHalf) {
                out.push_back(l->getString());
            }
        }
        return out;
    }
};

} // namespace

TEST_F(AwardsScreens, TheTrophyOpensTheAwardsWhichLeadToTheList) {
    play();
    MainMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    shoot("main_menu_trophy.png");
    // The trophy button's gold ring at the bottom right of the main page.
    EXPECT_GT(count(875, 65, 965, 155, 236, 196, 92, 40), 30);
    tap(920, 110);
    frames(2);
    AwardsMenu* awards = awardsOf(menu);
    ASSERT_NE(awards, nullptr);
    ASSERT_TRUE(awards->isShown());
    auto* summary =
        dynamic_cast<eng::LabelTTF*>(awards->getContent()->getChildByTag(AwardsMenu::kSummaryTag));
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->getString(), "1 of 13 earned, 5 points");
    shoot("awards.png");
    // The dark panel, the gold cup above the summary, two green buttons.
    EXPECT_GT(count(300, 200, 700, 210, 84, 66, 52, 12), 50);
    EXPECT_GT(count(480, 420, 545, 500, 232, 186, 64, 40), 80);
    EXPECT_GT(count(380, 290, 640, 320, 70, 130, 80, 40), 100);
    EXPECT_GT(count(380, 215, 640, 245, 70, 130, 80, 40), 100);

    pressEscape(); // the back key closes the dialog, not the menu
    EXPECT_FALSE(awards->isShown());
    EXPECT_EQ(menu->getChildByTag(MainMenu::kExitTag), nullptr);
    tap(920, 110);
    frames(2);
    awards = awardsOf(menu);
    ASSERT_NE(awards, nullptr);
    ASSERT_TRUE(awards->isShown());
    tap(512, 305); // Achievements
    EXPECT_EQ(SceneMng::curScene(), SceneAchieve);
    frames(40);
    AchieveScr* list = screen<AchieveScr>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isLoaded());
}

TEST_F(AwardsScreens, TheListShowsEarnedMedalsLockedOnesAndTheirProgress) {
    play();
    AchieveScr* scr = openList();
    ASSERT_NE(scr, nullptr);
    AchieveScroller* list = scr->list();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), int(AchieveMng::getInstance()->getAchieves().size()));
    shoot("achievements.png");

    // Earned: the medal, no progress. Not earned: the locked medal and the whole percent
    // (37 kills of 500 are 7.4 %, 19 fliers of 50 are 38 %).
    struct Row {
        const char* name;
        bool earned;
        const char* progress;
    };
    for (const Row& r : {Row{"ach_first_blood", true, ""}, Row{"ach_slayer", false, "7%"},
                         Row{"ach_skyhunter", false, "38%"}, Row{"ach_builder", false, "20%"},
                         Row{"ach_flawless", false, "0%"}}) {
        Achieve* a = byName(r.name);
        ASSERT_NE(a, nullptr) << r.name;
        eng::Node* e = list->entryOf(a);
        ASSERT_NE(e, nullptr) << r.name;
        EXPECT_EQ(e->getChildByTag(AchieveScroller::kIconTag)->isVisible(), r.earned) << r.name;
        EXPECT_EQ(e->getChildByTag(AchieveScroller::kPlaceholderTag)->isVisible(), !r.earned) << r.name;
        auto* p = dynamic_cast<eng::LabelTTF*>(e->getChildByTag(AchieveScroller::kProgressTag));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->isVisible(), !r.earned) << r.name;
        if (!r.earned) {
            EXPECT_EQ(p->getString(), r.progress) << r.name;
        }
    }

    // Top row (first achievement, earned): the bronze medal in its socket. Second row: the
    // iron-grey locked medal. The row plates' wood between them, the title on top.
    float top = 384 + 384 - 1.7f * 96; // where the list opens: the highest entry
    EXPECT_GT(count(480 - 388 - 24, top - 24, 480 - 388 + 24, top + 24, 196, 120, 62, 40), 40);
    EXPECT_GT(count(480 - 388 - 24, top - 96 - 24, 480 - 388 + 24, top - 96 + 24, 92, 94, 102, 24), 40);
    EXPECT_GT(count(200, top - 40, 700, top + 40, 96, 64, 38, 20), 200);
    EXPECT_GT(count(312, 690, 712, 735, 246, 236, 206, 30), 30);
    // Nothing of the list is drawn below its band, over the Back button's row.
    EXPECT_EQ(count(300, 60, 900, 100, 96, 64, 38, 12), 0);
}

TEST_F(AwardsScreens, TheSliderAndAFingerMoveTheListAndTheBackKeyLeaves) {
    AchieveScr* scr = openList();
    ASSERT_NE(scr, nullptr);
    AchieveScroller* list = scr->list();
    ASSERT_NE(list, nullptr);
    Slider* slider = scr->slider();
    ASSERT_NE(slider, nullptr);
    float top = -list->maxLen();
    EXPECT_FLOAT_EQ(list->scroll(), top); // opens at its top, the slider's top end
    EXPECT_FLOAT_EQ(slider->getValue(), 1);

    tap(968, 180); // the slider's bottom end
    EXPECT_FLOAT_EQ(slider->getValue(), 0);
    EXPECT_FLOAT_EQ(list->scroll(), 0);
    frames(1);
    shoot("achievements_bottom.png");
    tap(968, 590); // its top end: where the list opened
    EXPECT_FLOAT_EQ(slider->getValue(), 1);
    EXPECT_FLOAT_EQ(list->scroll(), top);

    // A finger drags the list up by 150 points over a second: it follows, and so does the
    // slider.
    static int64_t now = 0;
    ScrollEx::setClock([] { return now; });
    eng::Director& d = eng::Director::instance();
    auto fingerAt = [](float y) { return eng::Vec2((480 + delta()) * scale(), (768 - y) * scale()); };
    d.handleTouch(eng::TouchPhase::Began, 1, fingerAt(300));
    d.handleTouch(eng::TouchPhase::Moved, 1, fingerAt(380));
    d.handleTouch(eng::TouchPhase::Moved, 1, fingerAt(450));
    EXPECT_NEAR(list->scroll(), top + 150, 1);
    EXPECT_NEAR(slider->getValue(), 1 - 150 / list->maxLen(), 0.01);
    now += 1000000;
    d.handleTouch(eng::TouchPhase::Ended, 1, fingerAt(450));
    ScrollEx::setClock(nullptr);
    frames(30); // let go slowly: it glides to the nearest entry, the slider with it
    float span = 92 + AchieveScroller::kItemBorder;
    EXPECT_FLOAT_EQ(list->scroll(), -8 * span); // the entry nearest to where it was let go
    EXPECT_NEAR(slider->getValue(), -list->scroll() / list->maxLen(), 0.001);

    pressEscape();
    EXPECT_EQ(SceneMng::curScene(), SceneMainMenu);
}

TEST_F(AwardsScreens, TheBackKeyDoesNothingWhileTheListLoads) {
    SceneMng::goAchieve();
    frames(3);
    AchieveScr* scr = screen<AchieveScr>();
    ASSERT_NE(scr, nullptr);
    ASSERT_FALSE(scr->isLoaded());
    scr->keyBackClicked();
    scr->callbackBack(nullptr);
    EXPECT_EQ(SceneMng::curScene(), SceneAchieve);
}

TEST_F(AwardsScreens, EveryTextFitsItsBoxInEachLanguage) {
    // Every achievement earned but one, so both kinds of row are drawn.
    for (Achieve* a : AchieveMng::getInstance()->getAchieves())
        a->open();
    AchieveMng::getInstance()->getAchieves().at(1)->reset();
    for (const char* lang : {"en", "de", "ru"}) {
        Stringss::getInstance().setLanguage(lang);
        AchieveMng::getInstance()->reload(); // names and descriptions in that language
        for (Achieve* a : AchieveMng::getInstance()->getAchieves())
            a->open();
        AchieveMng::getInstance()->getAchieves().at(1)->reset();

        MainMenu* menu = openMenu();
        ASSERT_NE(menu, nullptr) << lang;
        menu->onTrophies(nullptr);
        frames(2);
        AwardsMenu* awards = awardsOf(menu);
        ASSERT_NE(awards, nullptr) << lang;
        for (const std::string& wide : labelsWiderThanButtons(awards, 8))
            ADD_FAILURE() << lang << ": " << wide;
        auto* summary =
            dynamic_cast<eng::LabelTTF*>(awards->getContent()->getChildByTag(AwardsMenu::kSummaryTag));
        ASSERT_NE(summary, nullptr);
        EXPECT_LT(summary->getContentSize().width, 480) << lang << ": " << summary->getString();
        shoot(std::string("awards_") + lang + ".png");

        AchieveScr* scr = openList();
        ASSERT_NE(scr, nullptr) << lang;
        for (const std::string& wide : labelsWiderThanButtons(scr, 8))
            ADD_FAILURE() << lang << ": " << wide;
        for (eng::Node* e : scr->list()->getItems())
            for (const std::string& wide : overflowing(e, 440))
                ADD_FAILURE() << lang << ": " << wide;
        shoot(std::string("achievements_") + lang + ".png");
        // The slider moves a third of the way down and the middle rows show too.
        scr->slider()->setValue(0.6f);
        scr->cbPull(scr->slider());
        frames(1);
        shoot(std::string("achievements_middle_") + lang + ".png");
    }
}

TEST_F(AwardsScreens, AnAchievementReachedInTheMenusShowsItsBoardAndAnOpenListItsMedal) {
    MainMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(boards(menu).empty());
    send(EventEnemyKilled, 0, 0); // the first kill, reported while the menu is up
    std::vector<MsgBoard*> shown = boards(menu);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(textOf(shown[0]), "Achievement unlocked: First Blood");
    frames(12); // it has slid in
    shoot("main_menu_board.png");
    // Its dark wood under the title, the bronze medal in its window.
    EXPECT_GT(count(512 - 10, 585, 512 + 180, 635, 52, 34, 20, 16), 100);
    EXPECT_GT(count(512 - 190, 585, 512 - 135, 635, 196, 120, 62, 40), 50);

    AchieveMng::getInstance()->resetLocal();
    AchieveScr* scr = openList();
    ASSERT_NE(scr, nullptr);
    Achieve* first = byName("ach_first_blood");
    eng::Node* entry = scr->list()->entryOf(first);
    ASSERT_NE(entry, nullptr);
    ASSERT_FALSE(entry->getChildByTag(AchieveScroller::kIconTag)->isVisible());
    send(EventEnemyKilled, 0, 0);
    EXPECT_TRUE(entry->getChildByTag(AchieveScroller::kIconTag)->isVisible());
    EXPECT_FALSE(entry->getChildByTag(AchieveScroller::kProgressTag)->isVisible());
    ASSERT_EQ(boards(scr).size(), 1u);
    frames(12);
    shoot("achievements_board.png");
}
