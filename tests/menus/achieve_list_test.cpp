// The achievements list against the counters behind it: which medal each entry shows and the
// progress it reads, the list following a reset, and an empty list that still loads.
#include <gtest/gtest.h>
#include "../progress/ProgressTest.h"
#include "gui/SceneMng.h"
#include "menus/AchieveScr.h"
#include "progress/AchieveMng.h"
#include "scene/Director.h"

namespace {

// open() walks this tree by name, from Achieve through Cfg to Scroll, so those tags must stay. In
// the progress text %d takes a whole number and %% prints one percent sign, so 37 reads "37%".
const char* kLayout =
    "<gameMenu><Achieve><Cfg><Scroll><Horizontal>false</Horizontal><ItemSize>880 92</ItemSize>"
    "</Scroll></Cfg><Table>"
    "<LabelProgress><Font size=\"24\">DejaVuSans</Font><Text>%d%%</Text></LabelProgress>"
    "<LabelName><Font size=\"24\">DejaVuSans</Font><Text/></LabelName>"
    "</Table></Achieve></gameMenu>";

// The tests address these five by position: 0 kills, 1 victory, 2 survival, 3 builds, 4 collector.
// Inserting or moving one shifts every index used below.
const char* kAchieves =
    "<enemyDead><eventType>101</eventType><maxVal>8</maxVal><icon>kill.png</icon></enemyDead>"
    "<victory><eventType>104</eventType><maxVal>1</maxVal></victory>"
    "<survival><eventType>105</eventType><mode>1</mode><level>1</level>"
    "<def><easy>30</easy><normal>25</normal><hard>20</hard></def></survival>"
    "<build><eventType>102</eventType><maxVal>3</maxVal></build>"
    "<collector><eventType>107</eventType><percent>50</percent></collector>";

// Progress is made by sending game events to the achievement manager, then read back from the
// labels and icons of a real list. The helpers are static so that the captureless lambdas of the
// case table can call them.
class AchieveList : public ProgressTest {
protected:
    void SetUp() override {
        AchieveMng::getInstance();
        ProgressTest::SetUp();
        package("gameMenu", kLayout);
        define(kAchieves);
    }
    void TearDown() override {
        // The list is released while the director still stands. This only drops the reference, so
        // a test that opened a list calls onExit() itself.
        list_.reset();
        eng::Director::reset();
        ProgressTest::TearDown();
        AchieveMng::getInstance()->reload();
        EventMng::getInstance().clear();
    }
    // Replaces the whole set of achievements. The parsed documents are dropped before the reload,
    // so that it reads the new text and not a cached one. Call at() again afterwards instead of
    // keeping earlier pointers.
    void define(const std::string& body) {
        package("achieve", "<achieve>" + body + "</achieve>");
        XmlDB::getInstance()->clear();
        AchieveMng::getInstance()->reload();
    }
    // The event and its data live on the caller's stack, so listeners must be done with both by
    // the time sendEvent returns. The tests rely on that too when they read progress right after
    // sending.
    static void send(int id, void* data = nullptr) {
        Event e{id, nullptr, data};
        EventMng::getInstance().sendEvent(&e);
    }
    static void kills(int n) {
        int v[2] = {0, 0};
        for (int i = 0; i < n; ++i)
            send(EventEnemyKilled, v);
    }
    static void builds(int n) {
        int tower = 0;
        for (int i = 0; i < n; ++i)
            send(EventTowerBuilt, &tower);
    }
    // The leading 1, 1 of the record match the level and mode of the survival entry.
    static void wave(int dif, int w) {
        EventLevelRecord r{1, 1, dif, w};
        send(EventWaveStarted, &r);
    }
    static void win() {
        EventLevelRecord r{1, 0, 0, 0};
        send(EventLevelWon, &r);
    }
    static Achieve* at(size_t i) { return AchieveMng::getInstance()->getAchieves().at(i); }

    // The list as the screen builds it: every entry, then on the screen.
    AchieveScroller* open() {
        list_ = AchieveScroller::create(
            NewScrollCfg::create(xml_child(xml_child(menuLayout("Achieve"), "Cfg"), "Scroll")));
        for (int i = 0; i < list_->itemCount(); ++i)
            list_->nextItem(i);
        list_->freeLabels();
        list_->onEnter();
        return list_.get();
    }
    struct Shown {
        bool medal, locked, progressShown;
        std::string progress;
    };
    // An absent entry comes back with all flags false, so a check for either the medal or the lock
    // fails on it instead of crashing. The progress text is read even when its label is hidden.
    static Shown shown(AchieveScroller* l, Achieve* a) {
        eng::Node* e = l->entryOf(a);
        if (!e) return {false, false, false, "<no entry>"};
        auto* p = dynamic_cast<eng::LabelTTF*>(e->getChildByTag(AchieveScroller::kProgressTag));
        return {e->getChildByTag(AchieveScroller::kIconTag)->isVisible(),
                e->getChildByTag(AchieveScroller::kPlaceholderTag)->isVisible(), p && p->isVisible(),
                p ? p->getString() : "<no label>"};
    }

    eng::RefPtr<AchieveScroller> list_;
};

} // namespace

TEST_F(AchieveList, EachEntryShowsItsMedalOrTheLockAndTheWholePercent) {
    struct Case {
        const char* what;
        void (*play)();
        size_t achieve;
        bool earned;
        // Left empty for earned cases, where the text is not compared.
        const char* progress; // while not earned
    };
    const Case cases[] = {
        {"nothing yet", [] {}, 0, false, "0%"},
        {"3 kills of 8 are 37.5 %", [] { kills(3); }, 0, false, "37%"},
        {"the eighth kill earns it", [] { kills(8); }, 0, true, ""},
        {"more kills after it stay earned", [] { kills(11); }, 0, true, ""},
        {"the best of the difficulties counts",
         [] {
             // Normal gives 10 of 25, or 40 %, and hard 15 of 20, or 75 %. The entry shows the
             // larger, neither a sum nor an average.
             wave(1, 10);
             wave(2, 15);
         },
         2, false, "75%"},
        {"the hard target reached", [] { wave(2, 20); }, 2, true, ""},
        {"a won level", [] { win(); }, 1, true, ""},
        {"two of five earned: collector at 80 %",
         [] {
             // Two earned out of five is 40 %, and 40 of the required 50 percent makes 80 %.
             win();
             kills(8);
         },
         4, false, "80%"},
        {"2 builds of 3", [] { builds(2); }, 3, false, "66%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counters add up across events, so without this the kills of one case would count towards
        // the next.
        AchieveMng::getInstance()->resetLocal();
        c.play();
        // Checked ahead of the list, so a wrong counter is not mistaken for a wrong display.
        ASSERT_EQ(at(c.achieve)->isPerformed(), c.earned);
        AchieveScroller* l = open();
        ASSERT_EQ(l->count(), 5);
        Shown s = shown(l, at(c.achieve));
        EXPECT_EQ(s.medal, c.earned);
        EXPECT_EQ(s.locked, !c.earned);
        EXPECT_EQ(s.progressShown, !c.earned);
        if (!c.earned) {
            EXPECT_EQ(s.progress, c.progress);
        }
        l->onExit();
    }
}

TEST_F(AchieveList, TheFirstAchievementIsTheTopEntry) {
    AchieveScroller* l = open();
    float first = l->entryOf(at(0))->getPositionY();
    for (size_t i = 1; i < 5; ++i)
        EXPECT_LT(l->entryOf(at(i))->getPositionY(), first) << i;
    // Y grows upwards, so a later entry has the smaller value; this checks the order further down
    // as well.
    EXPECT_GT(l->entryOf(at(3))->getPositionY(), l->entryOf(at(4))->getPositionY());
    l->onExit();
}

TEST_F(AchieveList, AnOpenListFollowsAResetOfTheAchievements) {
    kills(8);
    AchieveScroller* l = open();
    ASSERT_TRUE(shown(l, at(0)).medal);
    AchieveMng::getInstance()->resetAchievements();
    // Read from the same list without reopening it, so the entry must have been updated in place.
    Shown s = shown(l, at(0));
    EXPECT_FALSE(s.medal);
    EXPECT_TRUE(s.locked);
    EXPECT_EQ(s.progress, "0%");
    // Once off the screen it listens no more.
    l->onExit();
    // Eight kills are enough to earn the medal again, so a list still listening would unlock the
    // entry on the event below.
    kills(8);
    send(EventAchievementsReloaded);
    EXPECT_TRUE(shown(l, at(0)).locked);
}

TEST_F(AchieveList, WithoutAchievementsTheScreenStillLoadsAnEmptyList) {
    define("");
    SceneMng::goAchieve();
    // Twelve steps of 1/30 s give the scene change and the loading 0.4 s to finish.
    for (int i = 0; i < 12; ++i)
        eng::Director::instance().step(1.f / 30);
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    ASSERT_NE(scene, nullptr);
    auto* pages = dynamic_cast<eng::LayerMultiplex*>(scene->getChildren().front());
    ASSERT_NE(pages, nullptr);
    ASSERT_GT(pages->getPageCount(), 0u);
    auto* scr = dynamic_cast<AchieveScr*>(pages->getPage(0));
    ASSERT_NE(scr, nullptr);
    EXPECT_TRUE(scr->isLoaded());
    ASSERT_NE(scr->list(), nullptr);
    EXPECT_EQ(scr->list()->count(), 0);
    EXPECT_EQ(scr->list()->getParent(), scr);
}

TEST_F(AchieveList, ProgressSavedInOneRunShowsOnTheListOfTheNext) {
    kills(3);
    win();
    wave(2, 15);
    ASSERT_TRUE(AchieveMng::getInstance()->autoSerialize());
    // Must follow the save: with the counters cleared, whatever the list shows can only come from
    // the reload.
    AchieveMng::getInstance()->resetLocal(); // nothing of it left in memory
    AchieveMng::getInstance()->reload();     // a new start reads the file
    AchieveScroller* l = open();
    Shown kill = shown(l, at(0)), won = shown(l, at(1)), survived = shown(l, at(2));
    EXPECT_TRUE(kill.locked);
    EXPECT_EQ(kill.progress, "37%");
    EXPECT_TRUE(won.medal);
    EXPECT_FALSE(won.progressShown);
    EXPECT_EQ(survived.progress, "75%");
    l->onExit();
}
