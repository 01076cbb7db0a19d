// Loading scenes: the stepwise order behind the loader, loading at once, the background
// builder, the splash sequence with its skip rules, and the about screen.
#include "AppTestSupport.h"
#include "app/About.h"
#include "battle/Level.h"
#include "gui/Scene.h"
#include "app/SplashScreen.h"
#include "data/AtlasMng.h"
#include "data/XmlDB.h"
#include "files/FileUtils.h"
#include "gui/AnimSprites.h"
#include "gui/UIMenu.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"
#include <cstring>

namespace {

const std::string kFixtures = std::string(BH_FIXTURES_DIR) + "/scenes/";
const std::string kAssets = std::string(BH_ASSETS_DIR) + "/";
// Both timers of stepwise loading fire on every frame of this length.
constexpr float kFrame = 0.0625f;

// Screens read their layouts from the package; each test says which folders make it up.
class SceneTest : public AppFrameTest {
protected:
    void SetUp() override {
        AppFrameTest::SetUp();
        savedPaths_ = eng::FileUtils::instance().getSearchPaths();
        usePackage({kFixtures, kAssets});
        // Only the lines the tests read: the rest is the layout factory at work.
        eng::setLogSink([this](const std::string& l) {
            for (const char* p : {"SplashScreen", "CreateMainMenu"})
                if (l.rfind(p, 0) == 0) log += l + ";";
        });
    }
    void TearDown() override {
        if (doc_) xml_free(doc_);
        eng::Director::reset();
        usePackage(savedPaths_);
        AppFrameTest::TearDown();
    }
    void usePackage(const std::vector<std::string>& paths) {
        eng::FileUtils::instance().setSearchPaths(paths);
        XmlDB::getInstance()->clear();
        AtlasMng::getInstance().clearCache();
        eng::SpriteFrameCache::instance().removeSpriteFrames();
        eng::TextureCache::instance().removeAllTextures();
    }
    XmlNode parse(const char* text) {
        if (doc_) xml_free(doc_);
        doc_ = xml_parse_buffer(text, std::strlen(text));
        return doc_;
    }
    // Runs the screen alone in a new scene.
    void run(eng::Node* screen) {
        eng::Scene* s = eng::Scene::create();
        s->addChild(screen);
        eng::Director::instance().runWithScene(s);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            eng::Director::instance().step(kFrame);
    }

    std::string log;
    XmlNode doc_ = nullptr;
    std::vector<std::string> savedPaths_;
};

// Three atlases (two get "Images/" in front, one names its folder), a background image, a label
// and one widget tagged 7.
const char* kLayout = R"(<Screen>
  <Images><Img tag="3"><File>bkg.png</File></Img></Images>
  <Labels><Label pos="10 20" tag="4"><Font size="12">DejaVuSans</Font><Text>hi</Text></Label></Labels>
  <Assets><Atlas>a.plist</Atlas><Atlas>b.plist</Atlas><Atlas>Sheets/c.plist</Atlas></Assets>
  <children><node tag="7" pos="1 1"/></children>
</Screen>)";

class StepScreen : public Scene {
public:
    StepScreen(XmlNode layout, int steps, std::string* log, bool simple = false)
        : layout_(layout), steps_(steps), log_(log), simple_(simple) {}
    bool init() override { return simple_ ? initSimple() : Scene::init(); }
    XmlNode xmlRoot() override { return layout_; }
    void loadingStep(int step) override {
        *log_ += "step" + std::to_string(step) + ";";
        if (step + 1 >= steps_) loaded_ = true;
    }
    void onLoadFinish() override { *log_ += "finish;"; }

private:
    XmlNode layout_;
    int steps_;
    std::string* log_;
    bool simple_;
};

using SceneLoading = SceneTest;

} // namespace

TEST_F(SceneLoading, OneAtlasPerTickThenTheWidgetsThenOneStepPerFrameThenFinishOnce) {
    // "frame:what;" for everything that happens. Frames of 1/16 s fire both ticks every frame;
    // frames of 1/64 s show the 1/30 s atlas tick (every third frame) and the 1/60 s step tick
    // (every second frame).
    struct Case {
        float dt;
        int frames;
        const char* trace;
    } cases[] = {
        {0.0625f, 10,
         "1:atlas Images/a.plist;2:atlas Images/b.plist;3:atlas Sheets/c.plist;4:children;"
         "5:step0;6:step1;7:step2;8:finish;8:overlay gone;"},
        {0.015625f, 24,
         "3:atlas Images/a.plist;6:atlas Images/b.plist;9:atlas Sheets/c.plist;12:children;"
         "14:step0;16:step1;18:step2;20:finish;20:overlay gone;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        eng::Director::reset();
        usePackage({kFixtures, kAssets});
        log.clear();
        std::string trace;
        auto* screen = new StepScreen(parse(kLayout), 3, &log);
        ASSERT_TRUE(screen->init());
        // The background and the labels come with init, before any tick.
        EXPECT_NE(dynamic_cast<eng::Sprite*>(screen->getChildByTag(3)), nullptr);
        EXPECT_NE(screen->getChildByTag(4), nullptr);
        EXPECT_EQ(screen->getChildByTag(7), nullptr);
        ASSERT_NE(screen->getLoader(), nullptr);
        EXPECT_EQ(screen->getLoader()->getZOrder(), Scene::kLoaderZ);
        run(screen);
        screen->release();

        const char* atlases[] = {"Images/a.plist", "Images/b.plist", "Sheets/c.plist"};
        bool seen[3] = {}, children = false, overlay = true;
        for (int f = 1; f <= c.frames; ++f) {
            eng::Director::instance().step(c.dt);
            std::string at = std::to_string(f) + ":";
            for (int i = 0; i < 3; ++i)
                if (!seen[i] && AtlasMng::getInstance().isLoaded(atlases[i])) {
                    seen[i] = true;
                    trace += at + "atlas " + atlases[i] + ";";
                }
            if (!children && screen->getChildByTag(7)) {
                children = true;
                trace += at + "children;";
            }
            // What the screen's own callbacks wrote during the frame.
            for (size_t b = 0, e; (e = log.find(';', b)) != std::string::npos; b = e + 1)
                trace += at + log.substr(b, e - b + 1);
            log.clear();
            if (overlay && !screen->getLoader()) {
                overlay = false;
                trace += at + "overlay gone;";
            }
        }
        EXPECT_EQ(trace, c.trace);
        EXPECT_TRUE(screen->isLoaded());
    }
    // The prefixed names were written back into the layout.
    XmlNode assets = xml_child(doc_, "Assets");
    EXPECT_EQ(xml_txt_str(xml_child(assets, "Atlas")), "Images/a.plist");
    EXPECT_EQ(xml_txt_str(xml_idx(xml_child(assets, "Atlas"), 2)), "Sheets/c.plist");
    EXPECT_NE(eng::SpriteFrameCache::instance().spriteFrameByName("c_frame.png"), nullptr);
}

TEST_F(SceneLoading, LoaderOverlayCoversTheScreenAndItsStripScrolls) {
    eng::Director::instance().setFrameSize(eng::Size(1136, 640));
    auto* screen = new StepScreen(parse(kLayout), 1, &log);
    ASSERT_TRUE(screen->init());
    run(screen);
    screen->release();
    // The 1024-point layout sits centred in the 1363-point-wide screen.
    float delta = (eng::Director::instance().getWinSize().width - 1024) / 2;
    EXPECT_FLOAT_EQ(screen->getPositionX(), delta);

    eng::Node* loader = screen->getLoader();
    ASSERT_NE(loader, nullptr);
    auto* backdrop = dynamic_cast<eng::Sprite*>(loader->getChildren().front());
    ASSERT_NE(backdrop, nullptr);
    EXPECT_FLOAT_EQ(backdrop->getScale(), 100);
    EXPECT_EQ(backdrop->getColor(), eng::Color3B(0, 0, 0));
    // At the screen's centre in world space.
    eng::Vec2 centre = backdrop->convertToWorldSpace(backdrop->getAnchorPointInPoints());
    EXPECT_NEAR(centre.x, eng::Director::instance().getWinSize().width / 2, 0.01);
    EXPECT_NEAR(centre.y, 384, 0.01);

    eng::Sprite* strip = screen->getStrip();
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(strip->getTexture(), nullptr);
    EXPECT_TRUE(strip->getTexture()->isRepeat());
    EXPECT_FLOAT_EQ(screen->getBarSpeed(), 40);
    float x0 = strip->getTextureRect().origin.x;
    frames(1);
    EXPECT_FLOAT_EQ(strip->getTextureRect().origin.x, x0 - 40 * kFrame);
    // A whole texture width later it reads the same as before (it stays within one width).
    float w = strip->getTexture()->getContentSize().width;
    screen->updateBar(w / 40);
    EXPECT_NEAR(strip->getTextureRect().origin.x, x0 - 40 * kFrame, 1e-3);
}

TEST_F(SceneLoading, InitSimpleBuildsEverythingAtOnceWithoutAnOverlay) {
    auto* screen = new StepScreen(parse(kLayout), 1, &log, true);
    ASSERT_TRUE(screen->init());
    EXPECT_EQ(screen->getLoader(), nullptr);
    EXPECT_NE(screen->getChildByTag(3), nullptr);
    EXPECT_NE(screen->getChildByTag(7), nullptr);
    for (const char* a : {"Images/a.plist", "Images/b.plist", "Sheets/c.plist"})
        EXPECT_TRUE(AtlasMng::getInstance().isLoaded(a)) << a;
    run(screen);
    screen->release();
    frames(3);
    EXPECT_EQ(log, ""); // no steps, no finish
}

TEST_F(SceneLoading, BackgroundItemsGetTheirFolderAndAreAddedWithZAndTag) {
    parse(R"(<r>
      <Images>
        <Img zorder="3" tag="5" pos="1 2"><File>bkg.png</File></Img>
        <Img><File>TileMaps/bkg.png</File></Img>
        <Img cache="true"><File>a_frame.png</File></Img>
        <Other><File>bkg.png</File></Other>
      </Images>
      <Layers>
        <Img tag="8"><File>bkg.png</File></Img>
        <Img cache="true" tag="9"><File>a_frame.png</File></Img>
        <Img tag="10"><File>bkg.png</File><Ani delay="0.125"/></Img>
      </Layers>
    </r>)");
    AtlasMng::getInstance().addSpriteFramesWithFile("Images/a.plist");
    eng::RefPtr<eng::Node> parent(eng::Node::create());
    eng::RefPtr<eng::Node> layers(eng::Node::create());
    Level::loadBkg(xml_child(doc_, "Images"), "Img", parent.get());
    Level::loadBkg(xml_child(doc_, "Layers"), "Img", layers.get());

    struct Case {
        XmlNode img;
        const char* file;
    } cases[] = {
        {xml_idx(xml_child(xml_child(doc_, "Images"), "Img"), 0), "Images/bkg.png"},
        {xml_idx(xml_child(xml_child(doc_, "Images"), "Img"), 1), "TileMaps/bkg.png"},
        {xml_idx(xml_child(xml_child(doc_, "Images"), "Img"), 2), "a_frame.png"},
        {xml_child(xml_child(doc_, "Images"), "Other"), "bkg.png"},
        {xml_idx(xml_child(xml_child(doc_, "Layers"), "Img"), 0), "TileMaps/bkg.png"},
        {xml_idx(xml_child(xml_child(doc_, "Layers"), "Img"), 1), "a_frame.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xml_txt_str(xml_child(c.img, "File")), c.file);

    ASSERT_EQ(parent->getChildrenCount(), 3u);
    auto* first = dynamic_cast<eng::Sprite*>(parent->getChildByTag(5));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getZOrder(), 3);
    EXPECT_EQ(first->getPosition(), eng::Vec2(1, 2));
    EXPECT_EQ(first->getTexture(), eng::TextureCache::instance().addImage("Images/bkg.png"));
    auto* second = dynamic_cast<eng::Sprite*>(parent->getChildren()[1]);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getTag(), 0); // no tag: 0
    EXPECT_EQ(second->getTexture(), eng::TextureCache::instance().addImage("TileMaps/bkg.png"));

    auto* layer = dynamic_cast<eng::Sprite*>(layers->getChildByTag(8));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getTexture(), eng::TextureCache::instance().addImage("TileMaps/bkg.png"));
    auto* frame = dynamic_cast<eng::Sprite*>(layers->getChildByTag(9));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getTexture(), eng::TextureCache::instance().addImage("Images/sheet.png"));
    // With an "Ani" child the item is the game's animated grid sprite.
    EXPECT_NE(dynamic_cast<::Sprite*>(layers->getChildByTag(10)), nullptr);
}

// --- splash ---------------------------------------------------------------------------------

namespace {

// Logos 1 and 3 are in the fixture package, 2 is missing.
class TestSplash : public SplashScreen {
public:
    explicit TestSplash(XmlNode layout) : layout_(layout) {}
    XmlNode xmlRoot() override { return layout_; }

private:
    XmlNode layout_;
};

class SplashTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        usePackage({kFixtures});
    }
    // Each logo takes 1 s: 0.25 in, 0.5 shown, 0.25 out.
    TestSplash* start(bool firstSkip = false, bool canSkip = true, int max = 4) {
        std::string text = "<Splash><cfg><delay>0.5</delay><fadeIn>0.25</fadeIn><fadeOut>0.25</fadeOut>"
                           "<firstSkip>" +
                           std::string(firstSkip ? "true" : "false") + "</firstSkip><canSkip>" +
                           (canSkip ? "true" : "false") +
                           "</canSkip><position>300 200</position><maxSplashCount>" + std::to_string(max) +
                           "</maxSplashCount></cfg></Splash>";
        auto* s = new TestSplash(parse(text.c_str()));
        if (!s->init()) {
            delete s;
            return nullptr;
        }
        run(s);
        s->release();
        return s;
    }
    void tap() {
        eng::Director& d = eng::Director::instance();
        d.handleTouch(eng::TouchPhase::Began, 1, eng::Vec2(100, 100));
        d.handleTouch(eng::TouchPhase::Ended, 1, eng::Vec2(100, 100));
    }
    // Frames until the log grows, at most limit.
    int framesUntilLogGrows(int limit) {
        size_t before = log.size();
        for (int f = 1; f <= limit; ++f) {
            frames(1);
            if (log.size() != before) return f;
        }
        return -1;
    }
};

} // namespace

TEST_F(SplashTest, MissingLogosAreSkippedAndTheFoundOnesNumberedInOrder) {
    TestSplash* s = start();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->logoCount(), 2);
    for (int n : {1, 2}) {
        eng::Sprite* logo = s->logo(n);
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(logo->getTag(), SplashScreen::kLogoTag);
        EXPECT_EQ(logo->getPosition(), eng::Vec2(300, 200));
        EXPECT_FALSE(logo->isVisible());
        EXPECT_EQ(logo->getOpacity(), 0);
    }
    // Holder 2 holds logo 3 (the blue one).
    EXPECT_EQ(s->logo(2)->getTexture(),
              eng::TextureCache::instance().addImage("Splash/splash_logo_3-hd.png"));
    EXPECT_EQ(s->logo(3), nullptr);
}

TEST_F(SplashTest, LogosFadeInStayFadeOutOneAfterTheOtherThenTheMainMenu) {
    TestSplash* s = start();
    ASSERT_NE(s, nullptr);
    // Frame by frame: which logo shows and how opaque it is.
    struct Row {
        int frame;
        int current;
        int opacity1, opacity2;
        bool visible1, visible2;
    };
    const Row rows[] = {
        {1, 1, 0, 0, true, false},    // entered: logo 1 starts fading in (no time passes)
        {3, 1, 127, 0, true, false},  // 0.125 s into the 0.25 s fade
        {5, 1, 255, 0, true, false},  // fully visible
        {12, 1, 255, 0, true, false}, // still shown
        {15, 1, 127, 0, true, false}, // fading out
        {17, 2, 0, 0, false, true},   // logo 1 done and hidden, the next one starts
        {21, 2, 0, 255, false, true}, //
        {33, 0, 0, 0, false, false},  // both done
    };
    int at = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.frame);
        frames(r.frame - at);
        at = r.frame;
        EXPECT_EQ(s->currentLogo(), r.current);
        EXPECT_NEAR(s->logo(1)->getOpacity(), r.opacity1, 2);
        EXPECT_NEAR(s->logo(2)->getOpacity(), r.opacity2, 2);
        EXPECT_EQ(s->logo(1)->isVisible(), r.visible1);
        EXPECT_EQ(s->logo(2)->isVisible(), r.visible2);
    }
    EXPECT_EQ(log, "SplashScreen::show 1;SplashScreen::show 2;CreateMainMenu;");
    EXPECT_EQ(SceneMng::curScene(), SceneMainMenu);
    frames(1);
    EXPECT_EQ(log, "SplashScreen::show 1;SplashScreen::show 2;CreateMainMenu;SplashScreen::onExit;");
}

TEST_F(SplashTest, TouchSkipsOnlyWhereTheRulesAllow) {
    // A tap 0.4375 s into a fully visible logo (an action's first frame starts it and takes no
    // time). Skipped, it fades out in 0.25 s: the starting frame and 4 more. Not skipped, it runs
    // its remaining 0.5625 s: 9 frames.
    struct Case {
        bool firstSkip, canSkip;
        int logo;
        int framesToNext;
    };
    const Case cases[] = {
        {false, true, 1, 9}, {true, true, 1, 5},   {false, true, 2, 5},
        {true, true, 2, 5},  {false, false, 2, 9}, {true, false, 1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstSkip << c.canSkip << " logo " << c.logo);
        eng::Director::reset();
        log.clear();
        TestSplash* s = start(c.firstSkip, c.canSkip);
        ASSERT_NE(s, nullptr);
        frames(16 * (c.logo - 1) + 8);
        ASSERT_EQ(s->currentLogo(), c.logo);
        ASSERT_EQ(s->logo(c.logo)->getOpacity(), 255);
        tap();
        EXPECT_EQ(framesUntilLogGrows(20), c.framesToNext);
        EXPECT_FALSE(s->logo(c.logo)->isVisible());
        EXPECT_EQ(s->logo(c.logo)->getOpacity(), 0);
    }
}

TEST_F(SplashTest, SkippingAHalfFadedLogoTakesTheRestOfTheFadeTime) {
    TestSplash* s = start(true);
    ASSERT_NE(s, nullptr);
    frames(3); // 0.125 s into the fade-in: half opaque
    ASSERT_EQ(s->logo(1)->getOpacity(), 128);
    tap();
    // 0.25 s x 128/255 = 0.1255 s: the frame that starts the fade, then three of 0.0625 s.
    EXPECT_EQ(framesUntilLogGrows(10), 4);
    EXPECT_EQ(s->currentLogo(), 2);
}

TEST_F(SplashTest, WithoutLogosTheMainMenuComesAsSoonAsTheSplashIsEntered) {
    for (int max : {0, -3}) {
        eng::Director::reset();
        log.clear();
        TestSplash* s = start(false, true, max);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->logoCount(), 0);
        frames(1);
        EXPECT_EQ(log, "CreateMainMenu;");
        tap(); // nothing to skip
        frames(1);
        EXPECT_EQ(log, "CreateMainMenu;SplashScreen::onExit;");
    }
}

TEST_F(SplashTest, SmallScreensUseTheLogosWithoutHd) {
    eng::Director::instance().setFrameSize(eng::Size(480, 320));
    TestSplash* s = start();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->logoCount(), 1); // only splash_logo_1.png exists without "-hd"
    EXPECT_EQ(s->logo(1)->getTexture(), eng::TextureCache::instance().addImage("Splash/splash_logo_1.png"));
}

// --- about ----------------------------------------------------------------------------------

namespace {

class AboutTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        usePackage({kAssets});
        eng::Director::instance().setFrameSize(eng::Size(1136, 640));
    }
    About* start() {
        SceneMng::goAbout();
        frames(1);
        eng::Scene* s = eng::Director::instance().getRunningScene();
        if (!s || s->getChildrenCount() != 1) return nullptr;
        auto* mux = dynamic_cast<eng::LayerMultiplex*>(s->getChildren()[0]);
        return mux && mux->getPageCount() == 1 ? dynamic_cast<About*>(mux->getPage(0)) : nullptr;
    }
    bool switchedToMenu() const { return eng::Director::instance().getNextScene() != nullptr; }
    void tapAt(eng::Vec2 world) {
        eng::Director& d = eng::Director::instance();
        eng::Vec2 view = d.convertToUI(world);
        d.handleTouch(eng::TouchPhase::Began, 1, view);
        d.handleTouch(eng::TouchPhase::Ended, 1, view);
    }
};

} // namespace

TEST_F(AboutTest, BackKeyAndBackButtonWorkOnlyOnceLoaded) {
    About* about = start();
    ASSERT_NE(about, nullptr);
    // Frame 1 loaded the atlas, frame 2 builds the widgets; the step comes on frame 3.
    frames(1);
    EXPECT_FALSE(about->isLoaded());
    eng::Director::instance().handleBackKey();
    tapAt(eng::Vec2(512, 140) + about->getPosition());
    EXPECT_FALSE(switchedToMenu());
    EXPECT_EQ(SceneMng::curScene(), SceneAbout);

    frames(1);
    ASSERT_TRUE(about->isLoaded());
    ASSERT_NE(about->getLoader(), nullptr); // goes on the next tick
    frames(1);
    EXPECT_EQ(about->getLoader(), nullptr);

    // One modal menu at z 16, touch priority 1, holding the back button.
    ModalMenu* menu = nullptr;
    for (eng::Node* c : about->getChildren())
        if (auto* m = dynamic_cast<ModalMenu*>(c)) menu = m;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getZOrder(), About::kMenuZ);
    EXPECT_EQ(menu->getTouchPriority(), 1);
    EXPECT_EQ(menu->getChildrenCount(), 1u);
    EXPECT_TRUE(about->isKeypadEnabled());
    EXPECT_EQ(eng::Director::instance().getViewBackCallback().target, about);

    eng::Director::instance().handleBackKey();
    EXPECT_TRUE(switchedToMenu());
    EXPECT_EQ(SceneMng::curScene(), SceneMainMenu);
}

TEST_F(AboutTest, TheBackButtonAndTheViewCallbackLeadToTheMainMenu) {
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        eng::Director::reset();
        About* about = start();
        ASSERT_NE(about, nullptr);
        frames(3);
        ASSERT_TRUE(about->isLoaded());
        ASSERT_FALSE(switchedToMenu());
        if (way == 0)
            tapAt(eng::Vec2(512, 140) + about->getPosition());
        else
            eng::Director::instance().getViewBackCallback().fn();
        EXPECT_TRUE(switchedToMenu());
        EXPECT_EQ(SceneMng::curScene(), SceneMainMenu);
        frames(1);
        // The screen is gone and left no callback pointing at it.
        EXPECT_EQ(eng::Director::instance().getViewBackCallback().target, nullptr);
    }
}
