// The director: screen metrics, scene switching, pause, end and the main loop.
#include "EngineTest.h"
#include "actions/Actions.h"

using namespace eng;

namespace {

// Scenes built here write "+name;" on entering and "-name;" on leaving into one shared log, so a
// single string comparison checks both what happened and in which order.
class DirectorTest : public EngineTest {
protected:
    std::string log;
    // A scene that logs entering and leaving, and its destruction.
    Scene* loggedScene(const std::string& name, bool* gone) {
        auto* s = Scene::create();
        auto* n = LogNode::make(&log, name, true);
        n->watchDestruction(gone);
        s->addChild(n);
        return s;
    }
};

class Counter : public Node {
public:
    int ticks = 0;
    float time = 0;
    void tick(float dt) {
        ++ticks;
        time += dt;
    }
};

TEST_F(DirectorTest, FixedHeightDesignResolution) {
    // The height is fixed at 768 and the width follows the frame's shape: 1136 x 640 gives 1136 *
    // 768 / 640 = 1363.2, and 480 x 320 gives 480 * 768 / 320 = 1152. The design width of 1024
    // comes out only where the frame is 4:3.
    struct Case {
        Size frame, win;
    } cases[] = {
        {{1136, 640}, {1363.2f, 768}}, {{2048, 1536}, {1024, 768}}, {{1024, 768}, {1024, 768}},
        {{800, 480}, {1280, 768}},     {{480, 320}, {1152, 768}},
    };
    for (const Case& c : cases) {
        Director::reset();
        dir().setDesignResolutionSize(1024, 768);
        dir().setFrameSize(c.frame);
        EXPECT_NEAR(dir().getWinSize().width, c.win.width, 1e-2f);
        EXPECT_EQ(dir().getWinSize().height, c.win.height);
        EXPECT_EQ(dir().getFrameSize(), c.frame);
        // Scenes and layers fill the screen.
        EXPECT_EQ(Scene::create()->getContentSize(), dir().getWinSize());
        EXPECT_EQ(Layer::create()->getContentSize(), dir().getWinSize());
        EXPECT_EQ(LayerColor::create(Color4B(0, 0, 0, 255))->getContentSize(), dir().getWinSize());
    }
}

TEST_F(DirectorTest, ViewPixelsToDesignPointsAndBack) {
    dir().setDesignResolutionSize(1024, 768);
    dir().setFrameSize(Size(2048, 1536));
    // View y runs down and design y runs up. With 1536 pixels for 768 points the scale is 2, so
    // (1024, 384) becomes x = 1024 / 2 = 512 and y = 768 - 384 / 2 = 576.
    struct Case {
        Vec2 view, gl;
    } cases[] = {
        {{0, 0}, {0, 768}}, {{2048, 1536}, {1024, 0}}, {{1024, 384}, {512, 576}}, {{2, 1534}, {1, 1}}};
    for (const Case& c : cases) {
        Vec2 gl = dir().convertToGL(c.view);
        EXPECT_FLOAT_EQ(gl.x, c.gl.x);
        EXPECT_FLOAT_EQ(gl.y, c.gl.y);
        Vec2 ui = dir().convertToUI(c.gl);
        EXPECT_FLOAT_EQ(ui.x, c.view.x);
        EXPECT_FLOAT_EQ(ui.y, c.view.y);
    }
    // A wider frame: the height still decides the scale.
    dir().setFrameSize(Size(1136, 640));
    Vec2 gl = dir().convertToGL(Vec2(1136, 320));
    EXPECT_NEAR(gl.x, 1363.2f, 1e-2f);
    EXPECT_NEAR(gl.y, 384, 1e-3f);
}

TEST_F(DirectorTest, SceneSwitchesAtTheNextFrame) {
    bool firstGone = false, secondGone = false;
    // runWithScene() only notes the request; the scene becomes the running one inside the next
    // step(), which is why nothing is running yet.
    dir().runWithScene(loggedScene("one", &firstGone));
    EXPECT_EQ(dir().getRunningScene(), nullptr);
    dir().step(0.125f);
    EXPECT_EQ(log, "+one;");
    Scene* one = dir().getRunningScene();
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(one->isRunning());

    // The old scene keeps running until step(), so the pointer one may still be used here but not
    // after the switch, which frees it.
    dir().replaceScene(loggedScene("two", &secondGone));
    EXPECT_EQ(dir().getRunningScene(), one);
    EXPECT_NE(dir().getNextScene(), nullptr);
    EXPECT_EQ(log, "+one;");
    dir().step(0.125f);
    EXPECT_EQ(log, "+one;-one;+two;");
    EXPECT_TRUE(firstGone); // released by the switch
    EXPECT_FALSE(secondGone);
    EXPECT_EQ(dir().getNextScene(), nullptr);

    // Only the last request counts; the one it overrides is released, never entered.
    bool thirdGone = false, fourthGone = false;
    dir().replaceScene(loggedScene("three", &thirdGone));
    dir().replaceScene(loggedScene("four", &fourthGone));
    dir().step(0.125f);
    EXPECT_EQ(log, "+one;-one;+two;-two;+four;");
    EXPECT_TRUE(thirdGone);
    EXPECT_TRUE(secondGone);
}

// A scene whose destructor drains the release pool, as the game's screens do.
class DrainingScene : public Scene {
public:
    std::string* log = nullptr;
    ~DrainingScene() override {
        // Something autoreleased on the way out must be freed by this inner drain.
        auto* leftover = LogNode::make(log, "leftover", false);
        // The flag turns true when leftover is destroyed, so reading it straight after drain()
        // tells whether this drain freed the node or put it off.
        bool* flag = new bool(false);
        leftover->watchDestruction(flag);
        ReleasePool::instance().drain();
        *log += *flag ? "drained;" : "kept;";
        delete flag;
    }
};

TEST_F(DirectorTest, SceneDestructorMayDrainThePool) {
    // With viaPool the scene dies inside a drain, so its destructor starts a second drain within
    // the first; otherwise the scene switch lets go of it. Both ways the inner drain has to free
    // leftover at once.
    for (bool viaPool : {false, true}) {
        SCOPED_TRACE(viaPool ? "released by the pool" : "released by the switch");
        log.clear();
        Director::reset();
        auto* s = createNode<DrainingScene>();
        s->log = &log;
        s->addChild(LogNode::make(&log, "kid", true));
        if (viaPool) {
            // Overridden before it ever ran: the end-of-frame drain frees it.
            dir().runWithScene(s);
            dir().runWithScene(Scene::create());
            dir().step(0.125f);
        } else {
            dir().runWithScene(s);
            dir().step(0.125f);
            dir().replaceScene(Scene::create());
            dir().step(0.125f);
        }
        EXPECT_NE(log.find("drained;"), std::string::npos) << log;
    }
}

TEST_F(DirectorTest, PauseStopsTimersAndActions) {
    Scene* s = startScene();
    auto* c = createNode<Counter>();
    s->addChild(c);
    c->schedule(ENG_SCHEDULE(Counter::tick), 0);
    // The first frame only starts an action. Two frames of 0.25 s therefore give two ticks but a
    // quarter of the move, x = 25, and the one frame after the pause takes it to 50.
    c->runAction(MoveBy::create(1, Vec2(100, 0)));
    steps(2, 0.25f);
    unsigned long frames = dir().getTotalFrames();
    dir().pause();
    EXPECT_TRUE(dir().isPaused());
    steps(10, 0.25f);
    EXPECT_EQ(c->ticks, 2);
    EXPECT_EQ(c->getPositionX(), 25);
    EXPECT_EQ(dir().getTotalFrames(), frames);
    dir().resume();
    steps(1, 0.25f);
    EXPECT_EQ(c->ticks, 3);
    EXPECT_EQ(c->getPositionX(), 50);
}

TEST_F(DirectorTest, EndReleasesTheSceneAndStopsFrames) {
    bool gone = false;
    dir().runWithScene(loggedScene("one", &gone));
    dir().step(0.125f);
    dir().end();
    // end() only asks; the next step() leaves and frees the scene. From then on a step no longer
    // counts as a frame.
    EXPECT_FALSE(dir().hasEnded());
    dir().step(0.125f);
    EXPECT_TRUE(dir().hasEnded());
    EXPECT_TRUE(gone);
    EXPECT_EQ(log, "+one;-one;");
    EXPECT_EQ(dir().getRunningScene(), nullptr);
    unsigned long frames = dir().getTotalFrames();
    dir().step(0.125f);
    EXPECT_EQ(dir().getTotalFrames(), frames);
}

TEST_F(DirectorTest, BackgroundAndForegroundReachTheApplication) {
    struct App : Application {
        std::string* log;
        bool applicationDidFinishLaunching() override { return true; }
        void applicationDidEnterBackground() override { *log += "bg;"; }
        void applicationWillEnterForeground() override { *log += "fg;"; }
    };
    {
        // The constructor registers the application and the destructor takes it out again, so the
        // inner block gives the test one stretch with an application and one without.
        App app;
        app.log = &log;
        EXPECT_EQ(Application::getInstance(), &app);
        dir().handleEnterBackground();
        dir().handleEnterForeground();
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
    dir().handleEnterBackground(); // no application: nothing to call
    EXPECT_EQ(log, "bg;fg;");
}

TEST_F(DirectorTest, MainLoopRunsThirtyFramesASecond) {
    NullBackend backend(Size(1136, 640));
    Scene* s = Scene::create();
    s->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    auto* c = createNode<Counter>();
    s->addChild(c);
    c->schedule(ENG_SCHEDULE(Counter::tick), 1.0f / 30);
    dir().runWithScene(s);
    // Two seconds at 30 frames a second make 60 frames, measured on the backend's clock, which
    // reads 2.0 afterwards.
    EXPECT_EQ(dir().mainLoop(backend, 2.0), 60u);
    EXPECT_EQ(dir().getTotalFrames(), 60u);
    EXPECT_EQ(c->ticks, 60);
    EXPECT_NEAR(c->time, 2.0f, 1e-3f);
    EXPECT_NEAR(backend.now(), 2.0, 1e-6);
    EXPECT_EQ(backend.renderer().drawCalls(), 60u);        // the colour layer, once a frame
    EXPECT_NEAR(dir().getWinSize().width, 1363.2f, 1e-2f); // the backend's frame applies

    // A frame limit, then end() from a call-back stops the loop.
    EXPECT_EQ(dir().mainLoop(backend, 0, 5), 5u);
    // The delay lasts about 8 frames, while ten seconds would run 300, so the bound of 20 leaves
    // some room and still catches a loop that ignores end().
    c->runAction(Sequence::create({DelayTime::create(0.25f), CallFunc::create([this] { dir().end(); })}));
    unsigned long ran = dir().mainLoop(backend, 10.0);
    EXPECT_TRUE(dir().hasEnded());
    EXPECT_LT(ran, 20u);
    // The backend is local to this test, so the director must let go of it before it is destroyed.
    dir().setBackend(nullptr);
}

} // namespace
