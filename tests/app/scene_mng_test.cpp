/*
 * Checks how SceneMng moves between screens: the log lines a switch writes, the current and
 * previous screen numbers it leaves, and the frame in which the Director really swaps scenes. A go
 * function changes the numbers and queues the new scene at once, while the running scene changes
 * only when the Director is stepped. Log text and probe events are gathered in the fixture's steps
 * string, so one comparison covers both content and order. The later tests cover the wheel laid
 * over a running screen, the makeScreen factory and loading().
 */
#include "AppTestSupport.h"
#include "scene/Layer.h"
#include "shop/FortuneWheel.h"
#include <vector>

namespace {

using Op = void (*)();

// A node that tells when it leaves the scene and when it is destroyed.
class ExitProbe : public eng::Node {
public:
    // The string is borrowed, so it has to outlive the probe, which may be destroyed long after
    // the test gave it away.
    explicit ExitProbe(std::string* out) : out_(out) {}
    ~ExitProbe() override { *out_ += "destroyed;"; }
    void onExit() override {
        *out_ += "onExit;";
        eng::Node::onExit();
    }

private:
    std::string* out_;
};

// A layer whose init result the test picks, so makeScreen can be driven down both its success and
// its failure path.
class TestScreen : public eng::Layer {
public:
    // The flag is only ever set to true, so the caller must start it at false and keep it alive
    // until the layer is gone.
    TestScreen(bool ok, bool* destroyed) : ok_(ok), destroyed_(destroyed) {}
    ~TestScreen() override { *destroyed_ = true; }
    // With ok_ false the base init is skipped altogether.
    bool init() override { return ok_ && eng::Layer::init(); }

private:
    bool ok_;
    bool* destroyed_;
};

using SceneMngTest = AppFrameTest;

} // namespace

TEST_F(SceneMngTest, SceneHistoryAndLogLines) {
    // One run from a clean state: the calls in order, the switch lines they should log joined by
    // semicolons, and the two screen numbers left behind, where -1 means none.
    struct Case {
        std::vector<Op> ops;
        const char* log;
        int cur, prev;
    };
    // Going back is a switch of its own, not a pop from a stack: main menu (0), shop (8), then
    // goPrevScene ends with 0 current and 8 previous. The splash and the level loader leave both
    // numbers alone.
    const Case cases[] = {
        {{}, "", -1, -1},
        {{SceneMng::goSplash}, "goSplash;", -1, -1},
        {{SceneMng::goMainMenu}, "CreateMainMenu;", 0, -1},
        {{SceneMng::goGame}, "goGame;", 1, -1},
        {{[] { SceneMng::goResumeGame(1); }}, "goResumeGame;resumeLoader 1;", 1, -1},
        {{SceneMng::goLoaderLevel}, "goLoaderLevel;", -1, -1},
        {{SceneMng::goCampaign}, "goCampaign;", 2, -1},
        {{SceneMng::goSurvival}, "goSurvival;", 3, -1},
        {{SceneMng::goAbout}, "goAbout;CreateAbout;", 4, -1},
        {{SceneMng::goHelp}, "goHelp;", 5, -1},
        {{SceneMng::goAchieve}, "goAchieve;", 7, -1},
        {{SceneMng::goShop}, "goShop;", 8, -1},
        {{SceneMng::goMainMenu, SceneMng::goMainMenu}, "CreateMainMenu;CreateMainMenu;", 0, 0},
        {{SceneMng::goMainMenu, SceneMng::goShop, SceneMng::goPrevScene},
         "CreateMainMenu;goShop;CreateMainMenu;",
         0,
         8},
        // The battle comes back from save slot 0, not from memory.
        {{SceneMng::goGame, SceneMng::goShop, SceneMng::goPrevScene},
         "goGame;goShop;goResumeGame;resumeLoader 0;",
         1,
         8},
        {{SceneMng::goCampaign, SceneMng::goAchieve, SceneMng::goPrevScene},
         "goCampaign;goAchieve;goCampaign;",
         2,
         7},
        {{SceneMng::goSurvival, SceneMng::goHelp, SceneMng::goPrevScene},
         "goSurvival;goHelp;goSurvival;",
         3,
         5},
        {{SceneMng::goHelp, SceneMng::goAbout, SceneMng::goPrevScene},
         "goHelp;goAbout;CreateAbout;goHelp;",
         5,
         4},
        {{SceneMng::goAbout, SceneMng::goHelp, SceneMng::goPrevScene},
         "goAbout;CreateAbout;goHelp;goAbout;CreateAbout;",
         4,
         5},
        {{SceneMng::goShop, SceneMng::goAchieve, SceneMng::goPrevScene}, "goShop;goAchieve;goShop;", 8, 7},
        // A level loads with the history untouched, so the battle's previous screen is the
        // one the level was chosen from.
        {{SceneMng::goCampaign, SceneMng::goLoaderLevel, SceneMng::goGame},
         "goCampaign;goLoaderLevel;goGame;",
         1,
         2},
        {{SceneMng::goPrevScene}, "", -1, -1},
        {{SceneMng::goMainMenu, SceneMng::goPrevScene}, "CreateMainMenu;", 0, -1},
    };
    // Only the switches: the screens that are built log their own work on top.
    eng::setLogSink([this](const std::string& l) {
        // Calling rfind with position 0 matches only at the start of the line. No line can start
        // with two of these prefixes, so none is added twice.
        for (const char* p : {"go", "Create", "resumeLoader"})
            if (l.rfind(p, 0) == 0) steps += l + ";";
    });
    for (const Case& k : cases) {
        SCOPED_TRACE(k.log);
        // The numbers would otherwise carry over from the case before. Clearing steps afterwards
        // keeps anything logged by the reset out of the comparison.
        freshState();
        steps.clear();
        for (Op op : k.ops)
            op();
        EXPECT_EQ(steps, k.log);
        // No frame has been stepped, so the numbers must already be right when the request
        // returns.
        EXPECT_EQ(SceneMng::curScene(), k.cur);
        EXPECT_EQ(SceneMng::prevScene(), k.prev);
    }
}

TEST_F(SceneMngTest, GoPrevSceneStaysForNoneUnusedAndWheel) {
    // None of these values has a screen to return to, so the log, the queued scene and both
    // numbers must stay as they were.
    for (int prev : {-1, 6, 9}) {
        SCOPED_TRACE(prev);
        freshState();
        // The second call pushes this value from current to previous, which is how the test plants
        // it.
        setCurScene(SceneType(prev));
        setCurScene(SceneShop);
        steps.clear();
        SceneMng::goPrevScene();
        EXPECT_EQ(steps, "");
        EXPECT_EQ(eng::Director::instance().getNextScene(), nullptr);
        EXPECT_EQ(SceneMng::curScene(), SceneShop);
        EXPECT_EQ(SceneMng::prevScene(), prev);
    }
}

TEST_F(SceneMngTest, SwitchHappensAtTheNextFrameAndReleasesTheOldScreen) {
    eng::Director& d = eng::Director::instance();
    SceneMng::goHelp();
    EXPECT_EQ(d.getRunningScene(), nullptr); // requested, not done
    d.step(0.125f);
    // Despite the variable's name, this is the help screen's scene.
    eng::Scene* menu = d.getRunningScene();
    ASSERT_NE(menu, nullptr);
    // The screen's layer arrives in a multiplexer of its own.
    ASSERT_EQ(menu->getChildrenCount(), 1u);
    ASSERT_NE(dynamic_cast<eng::LayerMultiplex*>(menu->getChildren()[0]), nullptr);

    auto* probe = new ExitProbe(&steps);
    menu->addChild(probe);
    // Dropping the creator's reference leaves the scene as the only owner, so the probe dies with
    // it.
    probe->release();
    steps.clear();
    SceneMng::goAchieve();
    EXPECT_EQ(d.getRunningScene(), menu);
    // The new screen is built at once (its own log lines follow); the old one stays.
    EXPECT_EQ(steps.rfind("goAchieve;", 0), 0u) << steps;
    EXPECT_EQ(steps.find("onExit;"), std::string::npos) << steps;
    d.step(0.125f);
    // Matching both events as one piece proves that the exit comes first and that nothing is
    // recorded between them.
    EXPECT_NE(steps.find("onExit;destroyed;"), std::string::npos) << steps;
    ASSERT_NE(d.getRunningScene(), nullptr);
    EXPECT_TRUE(d.getRunningScene()->isRunning());
}

TEST_F(SceneMngTest, TheWheelOpensOverTheScreenOnceAndClosingHandsTheScreenBack) {
    eng::Director& d = eng::Director::instance();
    SceneMng::goCampaign();
    d.step(0.125f);
    eng::Scene* campaign = d.getRunningScene();
    ASSERT_NE(campaign, nullptr);
    SceneMng::goFortune();
    EXPECT_EQ(d.getNextScene(), nullptr); // never replaces the screen
    d.step(0.125f);
    EXPECT_EQ(d.getRunningScene(), campaign);
    // The campaign's own layer plus the wheel.
    ASSERT_EQ(campaign->getChildrenCount(), 2u);
    FortuneWheel* wheel = FortuneWheel::current();
    ASSERT_NE(wheel, nullptr);
    // The current number names the wheel although the campaign scene is still the one running.
    EXPECT_EQ(SceneMng::curScene(), SceneFortune);

    // A second request (the button and the server's answer close together) adds nothing.
    SceneMng::goFortune();
    d.step(0.125f);
    EXPECT_EQ(campaign->getChildrenCount(), 2u);
    EXPECT_EQ(FortuneWheel::current(), wheel);
    EXPECT_EQ(SceneMng::curScene(), SceneFortune);

    wheel->cbClose(nullptr);
    d.step(0.125f);
    EXPECT_EQ(campaign->getChildrenCount(), 1u);
    EXPECT_EQ(FortuneWheel::current(), nullptr);
    // Closing restores the number without building a new campaign scene, as the unchanged pointer
    // below shows.
    EXPECT_EQ(SceneMng::curScene(), SceneCampaign);
    EXPECT_EQ(d.getRunningScene(), campaign);
}

TEST_F(SceneMngTest, ScreenFactoryWrapsAWorkingScreenAndDropsABrokenOne) {
    bool brokenGone = false, goodGone = false;
    eng::LayerMultiplex* broken = makeScreen<TestScreen>(false, &brokenGone);
    // A failed init still gives the caller a multiplexer, only without pages, and the broken layer
    // is destroyed before makeScreen returns.
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(brokenGone);
    EXPECT_EQ(broken->getPageCount(), 0u);

    eng::LayerMultiplex* good = makeScreen<TestScreen>(true, &goodGone);
    ASSERT_NE(good, nullptr);
    ASSERT_EQ(good->getPageCount(), 1u);
    EXPECT_NE(dynamic_cast<TestScreen*>(good->getPage(0)), nullptr);
    // The first page is also attached as a child, so it is shown without a further call.
    EXPECT_EQ(good->getChildrenCount(), 1u);

    // Both are in the release pool: held by nothing, they go at the end of the frame.
    eng::Director::instance().step(0.125f);
    EXPECT_TRUE(goodGone);
}

TEST_F(SceneMngTest, LoadingRunsTheFactoryLayerInANewScene) {
    eng::Director& d = eng::Director::instance();
    // The lambda captures nothing and passes its layer out through this static, which is reset
    // because it outlives a single run of the test.
    static eng::Node* made = nullptr;
    made = nullptr;
    SceneMng::loading([]() -> eng::Node* {
        made = emptyScreen();
        return made;
    });
    d.step(0.125f);
    ASSERT_NE(d.getRunningScene(), nullptr);
    ASSERT_EQ(d.getRunningScene()->getChildrenCount(), 1u);
    // The factory's node sits directly in the scene, with no multiplexer around it.
    EXPECT_EQ(d.getRunningScene()->getChildren()[0], made);
    EXPECT_TRUE(made->isRunning());
}
