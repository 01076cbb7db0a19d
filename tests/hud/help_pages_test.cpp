// The tutorial pages of a battle, from the shipped help document, turned by taps through the
// engine's input; the help screen's counter and way back.
#include "app/Hooks.h"
#include "data/Stringss.h"
#include "hud/HelpDialog.h"
#include "hud/HelpPages.h"
#include "hud/HudTestSupport.h"
#include "text/LabelTTF.h"
#include <gtest/gtest.h>

namespace {

// Counts the camera's start events. A test that ends with starts at 1 shows that the tutorial let
// the camera go exactly once, neither held it back nor released it per page. Returning false
// leaves the event unclaimed.
class CameraCount : public eng::Ref, public EventObject {
public:
    int starts = 0;
    bool processEvent(Event* e) override {
        if (e->id == EventCameraStart) ++starts;
        return false;
    }
};

// Runs the tutorial against real battles and bare scenes. The help manager is a singleton that
// outlives a test, so its seen flags are reset before each one, and the camera listener is
// registered last, on a fresh counter.
class HelpPages : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::reset();
        env.setUp();
        installHooks();
        help()->reset(true);
        camera = eng::autoreleased(new CameraCount);
        AddEventListener(EventCameraStart, camera.get());
    }
    void TearDown() override { env.tearDown(); }

    static GameHelpMng* help() { return GameHelpMng::getInstance(); }
    static void tapAnywhere() {
        HudBattleEnv::touch(eng::TouchPhase::Began, 300, 500);
        HudBattleEnv::touch(eng::TouchPhase::Ended, 300, 500);
        HudBattleEnv::step(HudBattleEnv::kFrame);
    }
    // The depth of the pause counter, not just whether the game is paused, so a pause taken twice
    // by a chain shows up as 2.
    static int pauses() { return GamePause::getInstance().getCounter(); }
    // The pages as the player taps through them, "" when none shows; each shown page must
    // hold exactly one pause, however long the chain.
    static std::string tapThrough() {
        std::string seen;
        // The bound of 10 turns a page that never closes into a failed comparison instead of an
        // endless loop. A chain of pages 1, 2 and 3 gives "1;2;3;" after three taps.
        for (int i = 0; i < 10 && GameHelpMng::isShowing(); ++i) {
            seen += std::to_string(help()->currentPage()->pageId()) + ";";
            EXPECT_EQ(pauses(), 1) << seen;
            tapAnywhere();
        }
        return seen;
    }

    HudBattleEnv env;
    eng::RefPtr<CameraCount> camera;
};

// Each row prepares the seen flags, the hero and the start mode, starts a battle and taps the
// tutorial away. The rows share one process, so whatever a row leaves behind has to be undone at
// the end of the loop body.
TEST_F(HelpPages, ABattleShowsItsChainInOrderHoldingOnePauseAndStartsTheCameraOnce) {
    struct Case {
        const char* level;
        bool hero, tutorSeen;
        std::vector<int> seen;
        int gameStart;
        const char* pages;
        bool pausedAfter;
    } cases[] = {
        {"campaign01", false, false, {}, GameStartNew, "1;2;3;", false},
        {"campaign01", false, false, {2}, GameStartNew, "1;", false}, // a seen page ends the chain
        {"campaign01", false, false, {1, 2, 3}, GameStartNew, "", false},
        {"sample01", false, false, {}, GameStartNew, "", false},
        // A restored battle starts paused once its tutorial is read.
        {"campaign01", false, false, {}, GameStartResume, "1;2;3;", true},
        {"campaign01", false, false, {1}, GameStartResume, "", true},
        // With the hero owned (from here on) its tutorial follows once.
        {"campaign01", true, true, {}, GameStartNone, "1;2;3;", false},
        {"campaign02", true, false, {}, GameStartNew, "4;5;", false},
        {"campaign02", true, false, {4}, GameStartNew, "5;", false},
        {"sample01", true, false, {}, GameStartNew, "5;", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.level << " hero " << c.hero << " start " << c.gameStart << " " << c.pages);
        help()->reset(true);
        XmlNode flags = xml_new("GameHelp");
        XmlNode list = xml_add_child(flags, "Pages", 0);
        for (int id : c.seen) {
            XmlNode p = xml_add_child(list, "Page", 0);
            xml_set_attr_int(p, "id", id);
            // The text false marks the page as no longer needing to be shown. With seen {2}, page
            // 1 still appears, but the chain stops at page 2 and never reaches the unseen page 3,
            // which gives "1;".
            xml_set_txt_bool(p, false);
        }
        help()->deserialize(flags);
        xml_free(flags);
        // Written for both values, so a row never inherits the flag from the row before it.
        ud_set_int(c.tutorSeen ? 1 : 0, "shownHeroTutor");
        // No branch takes the hero away again, so rows without it must stay ahead of the first row
        // that has it.
        if (c.hero) HudBattleEnv::ownHero();
        // Has to be set before the battle starts, because the start consumes it: the mode is
        // expected back at GameStartNone below.
        Game::getInstance().setGameStart(c.gameStart);
        camera->starts = 0;

        ASSERT_NE(env.start(c.level), nullptr);
        EXPECT_EQ(tapThrough(), c.pages);
        EXPECT_FALSE(GameHelpMng::isShowing());
        // Holds for rows with no pages too: the camera must start once whether or not a tutorial
        // came first.
        EXPECT_EQ(camera->starts, 1);
        EXPECT_EQ(IsGamePaused(), c.pausedAfter);
        EXPECT_EQ(pauses(), c.pausedAfter ? 1 : 0);
        EXPECT_EQ(Game::getInstance().getGameStart(), GameStartNone);
        // The catcher must leave the scene tree with the last page.
        EXPECT_EQ(help()->tapCatcher()->getParent(), nullptr);

        eng::Director::reset();
        DlgMng::getInstance().clear();
        Game::getInstance().gameInfo()->setLoadedLevel(nullptr);
        // The resumed rows end with one pause still held. Carried over, it would make the next
        // row's first page count 2 pauses instead of 1.
        GameResume(nullptr, true);
        HudBattleEnv::resetCaches();
        HudBattleEnv::reloadStores();
    }
}

TEST_F(HelpPages, TheBackKeySkipsTheWholeTutorialAndTheBattleRuns) {
    ASSERT_NE(env.start("campaign01"), nullptr);
    ASSERT_TRUE(GameHelpMng::isShowing());
    eng::Director::instance().handleBackKey();
    EXPECT_FALSE(GameHelpMng::isShowing());
    EXPECT_FALSE(IsGamePaused());
    EXPECT_EQ(camera->starts, 1);
    // The chain of this battle is only pages 1 to 3, yet skipping also marks 4 and 5 as seen, so
    // no later chain shows up after a skip.
    for (int id = 1; id <= 5; ++id)
        EXPECT_FALSE(help()->getPage(id)->isNeedShow()) << id;
    // Taps now reach the battle's own menus again.
    EXPECT_FALSE(HudBattleEnv::menu()->isModalDialogShown());
}

// Uses a bare layer in place of a battle. The empty callbacks do nothing; their targets serve as
// identities that tell who holds the back key at each step.
TEST_F(HelpPages, EachChainGivesBackOnlyTheBackKeyItTook) {
    eng::Scene* s = eng::Scene::create();
    eng::Director::instance().runWithScene(s);
    HudBattleEnv::step(0);
    eng::Layer* host = eng::Layer::create();
    s->addChild(host);
    eng::Director& d = eng::Director::instance();
    eng::Ref* battle = host;
    d.setViewBackCallback({battle, [] {}});

    // A chain that starts on page 2 takes the key too, and hands it back when it ends.
    ASSERT_TRUE(help()->show(2, host));
    EXPECT_EQ(d.getViewBackCallback().target, help());
    d.getViewBackCallback().fn(); // the key turns the page
    EXPECT_EQ(help()->currentPage()->pageId(), 3);
    tapAnywhere();
    EXPECT_FALSE(help()->isShow());
    EXPECT_EQ(d.getViewBackCallback().target, battle);

    // A page already seen changes nothing: the handler installed since stays.
    eng::Ref* dialog = s;
    d.setViewBackCallback({dialog, [] {}});
    // Page 2 was seen in the first chain, so show refuses and must touch neither the back key nor
    // the pause. The camera count of 1 below comes from the end of that first chain; the refusal
    // adds nothing.
    EXPECT_FALSE(help()->show(2, host));
    EXPECT_EQ(d.getViewBackCallback().target, dialog);
    EXPECT_EQ(camera->starts, 1);
    EXPECT_FALSE(IsGamePaused());
}

TEST_F(HelpPages, SeenPagesStaySeenThroughTheProfileAndALanguageChange) {
    eng::Scene* s = eng::Scene::create();
    eng::Director::instance().runWithScene(s);
    HudBattleEnv::step(0);
    ASSERT_TRUE(help()->show(1, s));
    // Looks up the current page on every call, so it still reads the right label if the language
    // change replaces the page object. Gives an empty string when the page has no label.
    auto title = [] {
        // The page's first label: its title.
        for (eng::Node* c : help()->currentPage()->getChildren())
            if (auto* l = dynamic_cast<eng::LabelTTF*>(c)) return l->getString();
        return std::string();
    };
    EXPECT_EQ(title(), "Build towers");
    Stringss::getInstance().setLanguage("de");
    Event e = CreateEvent(EventLanguageChanged);
    SendEvent(&e);
    ASSERT_TRUE(help()->isShow());
    EXPECT_EQ(help()->currentPage()->pageId(), 1);
    EXPECT_EQ(title(), "Türme bauen");
    // Puts the shared string table back to English for the tests that follow; no event is sent, as
    // the open page is not read again.
    Stringss::getInstance().setLanguage("en");
    // No tap has happened yet: a page counts as seen once it is shown, not when it is turned. Page
    // 2 has not been reached and stays unseen.
    EXPECT_FALSE(help()->getPage(1)->isNeedShow());
    EXPECT_TRUE(help()->getPage(2)->isNeedShow());

    // The flags go to disk with the profile and come back in the next run.
    ASSERT_TRUE(Profile::getInstance()->serialize());
    // Dropping the manager after the profile is written means the flags checked below cannot be
    // left over in memory; they have to come through the reload.
    GameHelpMng::destroy();
    Profile::getInstance()->reload();
    EXPECT_FALSE(help()->getPage(1)->isNeedShow());
    for (int id = 2; id <= 5; ++id)
        EXPECT_TRUE(help()->getPage(id)->isNeedShow()) << id;
}

TEST_F(HelpPages, TheHelpScreenCountsItsPagesAndGoesBackToTheBattleItCameFrom) {
    // Names the screen the player comes from, which the back key must return to at the end.
    setCurScene(SceneGame);
    SceneMng::goHelp();
    for (int i = 0; i < 10; ++i)
        HudBattleEnv::step(HudBattleEnv::kFrame);
    eng::Scene* running = eng::Director::instance().getRunningScene();
    ASSERT_NE(running, nullptr);
    // The help screen is page 0 of the multiplex layer that is the scene's first child. A null mux
    // is passed on as a null screen, so the assertion below reports either failure.
    auto* mux = dynamic_cast<eng::LayerMultiplex*>(running->getChildren().at(0));
    auto* screen = mux ? dynamic_cast<HelpDialog*>(mux->getPage(0)) : nullptr;
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->isLoaded());
    ASSERT_EQ(screen->scroller()->count(), 3);
    auto* counter = dynamic_cast<eng::LabelTTF*>(screen->getChildByTag(HelpDialog::kCounterTag));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->getString(), "Page 1 of 3");
    // The index counts from zero while the label counts from one: item 2 of 3 reads "Page 3 of 3".
    screen->onSetlectedItem(2);
    EXPECT_EQ(counter->getString(), "Page 3 of 3");

    // Cleared first, so the GameStartResume found below can only have been set by the back key.
    // That mode makes the battle continue instead of beginning anew.
    Game::getInstance().setGameStart(GameStartNone);
    eng::Director::instance().handleBackKey();
    EXPECT_EQ(Game::getInstance().getGameStart(), GameStartResume);
    EXPECT_EQ(SceneMng::curScene(), SceneGame);
}

} // namespace
