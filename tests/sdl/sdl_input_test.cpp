// Synthetic SDL events through the offscreen backend into the director's dispatchers.
#include "SdlTestSupport.h"
#include "scene/Layer.h"
#include <sstream>
#include <vector>

using namespace eng;

namespace {

// Writes each touch and key callback into one string, in order of arrival, so a test can compare a
// whole event sequence at once. Two touches in one callback share a bracket: "began[0@100,200
// 1@1036,440];".
class Recorder : public Layer {
public:
    // The log is borrowed, not owned: it must outlive the layer's callbacks. The pointer is set
    // before input is enabled, so no callback can find it null.
    static Recorder* create(std::string* log) {
        auto* r = createNode<Recorder>();
        r->log_ = log;
        r->setTouchEnabled(true);
        r->setKeypadEnabled(true);
        return r;
    }
    void touchesBegan(const TouchSet& ts) override { add("began", ts); }
    void touchesMoved(const TouchSet& ts) override { add("moved", ts); }
    void touchesEnded(const TouchSet& ts) override { add("ended", ts); }
    void touchesCancelled(const TouchSet& ts) override { add("cancelled", ts); }
    void keyBackClicked() override { *log_ += "back;"; }
    void keyMenuClicked() override { *log_ += "menu;"; }
    Vec2 lastLocation;

private:
    // The log holds view coordinates, frame pixels counted from the top left, while lastLocation
    // keeps the first touch in design points with y upwards. A test can thus check both the raw
    // input and its conversion.
    void add(const char* what, const TouchSet& ts) {
        std::ostringstream os;
        os << what << "[";
        for (size_t i = 0; i < ts.size(); ++i) {
            Vec2 v = ts[i]->getLocationInView();
            os << (i ? " " : "") << ts[i]->getId() << "@" << v.x << "," << v.y;
        }
        os << "];";
        *log_ += os.str();
        if (!ts.empty()) lastLocation = ts[0]->getLocation();
    }
    std::string* log_ = nullptr;
};

// Logs into the same string as Recorder, so background trips and input appear in one order.
// Constructing one is enough for the backend's calls to reach it; the tests never hand it to
// anything.
class RecordingApp : public Application {
public:
    explicit RecordingApp(std::string* log) : log_(log) {}
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { *log_ += "bg;"; }
    void applicationWillEnterForeground() override { *log_ += "fg;"; }

private:
    std::string* log_;
};

// A non-zero which lets a test pass SDL_TOUCH_MOUSEID, the mark SDL puts on mouse events it makes
// up from touches.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// With repeat set this is the auto-repeat of a held key, which the tests expect to be ignored.
SDL_Event key(Uint32 type, SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1: in a 1136 x 640 frame (0.5,
// 0.25) is pixel (568, 160).
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

} // namespace

class SdlInput : public SdlOffscreen {
protected:
    void SetUp() override {
        SdlOffscreen::SetUp();
        // The SDL queue is shared by the whole process, so events left from opening the backend or
        // from an earlier test would otherwise end up in this test's log.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Scene* s = Scene::create();
        rec = Recorder::create(&log);
        s->addChild(rec);
        Director::instance().runWithScene(s);
        // One step makes the scene the running one, with its layer entered, before any event is
        // fed.
        Director::instance().step(0.125f);
    }
    // Pushes the events and polls once; returns what pollEvents said.
    bool feed(std::initializer_list<SDL_Event> events) {
        // Everything is queued before the single poll, so a test sees how the backend handles a
        // batch; SDL copies each event as it is pushed.
        for (SDL_Event e : events)
            EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        return backend.pollEvents(Director::instance());
    }
    std::string log;
    Recorder* rec = nullptr;
};

TEST_F(SdlInput, MouseIsTouchZeroWhilePressed) {
    EXPECT_TRUE(feed({mouseMotion(5, 5), mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200), mouseMotion(110, 210),
                      mouseButton(SDL_MOUSEBUTTONUP, 120, 220), mouseMotion(130, 230)}));
    // The motions before the press and after the release leave no entry: the mouse is a touch only
    // while its button is down.
    EXPECT_EQ(log, "began[0@100,200];moved[0@110,210];ended[0@120,220];");
    // 640 pixels hold 768 points: view (120, 220) is design (144, 768 - 264).
    EXPECT_FLOAT_EQ(rec->lastLocation.x, 144);
    EXPECT_FLOAT_EQ(rec->lastLocation.y, 504);
}

TEST_F(SdlInput, CtrlAddsTheMirroredSecondTouch) {
    // Frame 1136 x 640: the mirror of (100, 200) around the centre is (1036, 440).
    feed({key(SDL_KEYDOWN, SDLK_LCTRL), mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200), mouseMotion(200, 300),
          key(SDL_KEYDOWN, SDLK_LCTRL, true), key(SDL_KEYUP, SDLK_LCTRL), mouseMotion(210, 310),
          key(SDL_KEYDOWN, SDLK_RCTRL), mouseButton(SDL_MOUSEBUTTONUP, 220, 320),
          key(SDL_KEYUP, SDLK_RCTRL)});
    // The mirror of (x, y) is (1136 - x, 640 - y). Letting Ctrl go ends touch 1 where it last was,
    // (936, 340), while touch 0 goes on; pressing Ctrl again at (210, 310) begins a new touch 1 at
    // (926, 330). The release ends both at once, so the last Ctrl key-up logs nothing.
    EXPECT_EQ(log, "began[0@100,200 1@1036,440];moved[0@200,300 1@936,340];"
                   "ended[1@936,340];moved[0@210,310];"
                   "began[1@926,330];ended[0@220,320 1@916,320];");
}

TEST_F(SdlInput, FingersAreTouchesFromTwoAndMadeUpMouseEventsAreIgnored) {
    feed({finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f),
          mouseButton(SDL_MOUSEBUTTONDOWN, 568, 160, SDL_TOUCH_MOUSEID),
          finger(SDL_FINGERDOWN, 12, 0.25f, 0.5f), finger(SDL_FINGERMOTION, 77, 0.75f, 0.25f),
          finger(SDL_FINGERUP, 77, 0.75f, 0.25f), finger(SDL_FINGERDOWN, 5, 0, 0),
          finger(SDL_FINGERMOTION, 999, 0, 0)});
    // Finger 77 takes id 2 and finger 12 id 3. Once 77 lifts, its id is free and finger 5 gets 2
    // again, not 4. Finger 999 never went down, so its motion is dropped.
    EXPECT_EQ(log, "began[2@568,160];began[3@284,320];moved[2@852,160];ended[2@852,160];began[2@0,0];");
}

TEST_F(SdlInput, BackAndMenuKeysReachKeypadHandlers) {
    feed({key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYDOWN, SDLK_ESCAPE, true), key(SDL_KEYUP, SDLK_ESCAPE),
          key(SDL_KEYDOWN, SDLK_BACKSPACE), key(SDL_KEYDOWN, SDLK_AC_BACK), key(SDL_KEYDOWN, SDLK_a),
          key(SDL_KEYDOWN, SDLK_MENU)});
    // Escape, Backspace and the Android back key each count once on key-down; the repeat, the
    // key-up and the letter add nothing.
    EXPECT_EQ(log, "back;back;back;menu;");
}

TEST_F(SdlInput, MinimiseAndRestoreSendTheAppToTheBackgroundAndBack) {
    RecordingApp app(&log);
    feed({window(SDL_WINDOWEVENT_RESTORED), window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_HIDDEN),
          window(SDL_WINDOWEVENT_RESTORED), window(SDL_WINDOWEVENT_SHOWN)});
    // The first RESTORED has no minimise before it and gives no "fg;". HIDDEN after MINIMIZED is
    // still the same trip, and SHOWN after RESTORED does not bring the app back twice.
    EXPECT_EQ(log, "bg;fg;");
}

TEST_F(SdlInput, ShownAndHiddenAreNoTripToTheBackground) {
    RecordingApp app(&log);
    feed({window(SDL_WINDOWEVENT_SHOWN), window(SDL_WINDOWEVENT_HIDDEN), window(SDL_WINDOWEVENT_SHOWN),
          window(SDL_WINDOWEVENT_EXPOSED)});
    EXPECT_EQ(log, "");
}

TEST_F(SdlInput, ClosingTheWindowSavesAsTheBackgroundDoesAndEnds) {
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        const char* expected;
    };
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    const Case cases[] = {
        {"close", {window(SDL_WINDOWEVENT_CLOSE)}, "bg;"},
        {"close then quit", {window(SDL_WINDOWEVENT_CLOSE), quit}, "bg;"},
        {"quit", {quit}, "bg;"},
        // Already in the background: it saved then.
        {"minimised, then closed", {window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_CLOSE)}, "bg;"},
    };
    for (const Case& c : cases) {
        // Each case gets its own backend, so a minimised or closed state does not carry over; the
        // pushed events still reach it because the SDL queue is global.
        SdlBackend fresh;
        ASSERT_TRUE(fresh.openOffscreen(64, 64)) << fresh.error();
        log.clear();
        RecordingApp app(&log);
        for (SDL_Event e : c.events)
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        EXPECT_FALSE(fresh.pollEvents(Director::instance())) << c.what;
        // Each case expects exactly one "bg;": a quit after a close, or a close after a minimise,
        // must not save a second time.
        EXPECT_EQ(log, c.expected) << c.what;
    }
}

TEST_F(SdlInput, DeviceResetAsksForTexturesAgain) {
    backend.setDeviceResetHandler([this] { log += "reload;"; });
    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    SDL_Event targets{};
    targets.type = SDL_RENDER_TARGETS_RESET;
    // A targets reset loses only the contents of render targets, while a device reset loses the
    // textures themselves, so only the second may call the handler.
    feed({targets, reset});
    EXPECT_EQ(log, "reload;");
}

TEST_F(SdlInput, LosingFocusCancelsADrag) {
    feed({mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), window(SDL_WINDOWEVENT_FOCUS_LOST), mouseMotion(30, 40),
          mouseButton(SDL_MOUSEBUTTONUP, 30, 40)});
    // The cancel carries the last known position, (10, 20). The drag is over from then on, so the
    // later motion and button release are not logged.
    EXPECT_EQ(log, "began[0@10,20];cancelled[0@10,20];");
}

TEST_F(SdlInput, QuitEndsPollingButTheQueueIsDrained) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // The Escape queued behind the quit is still delivered although the poll returns false. The
    // quit does not stick either: the next, empty poll returns true.
    EXPECT_FALSE(feed({quit, key(SDL_KEYDOWN, SDLK_ESCAPE)}));
    EXPECT_EQ(log, "back;");
    EXPECT_TRUE(feed({}));
}

// A real (dummy-driver) window: resizing reaches the director's frame size.
TEST(SdlWindow, ResizeSetsTheDirectorFrameSize) {
    Director::reset();
    // SDL reads the driver hint when its video system starts, so it is set before the window
    // opens. It is reset on the skip path as well as at the end, so later tests get their usual
    // driver.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    {
        SdlBackend b;
        if (!b.openWindow(640, 480)) {
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
            GTEST_SKIP() << "no dummy video driver: " << b.error();
        }
        Director& d = Director::instance();
        d.setBackend(&b);
        EXPECT_EQ(b.frameSize(), Size(640, 480));
        // Resizing only queues a window event; the director learns the new size when pollEvents
        // handles it.
        SDL_SetWindowSize(b.window(), 800, 600);
        EXPECT_TRUE(b.pollEvents(d));
        EXPECT_EQ(d.getFrameSize(), Size(800, 600));
        // The height stays 768 points and the width follows the frame's shape: 800 / 600 * 768 =
        // 1024.
        EXPECT_FLOAT_EQ(d.getWinSize().width, 1024);
        // A frame in the new size: a full-height layer reaches the bottom row.
        b.setCaptureFrames(true);
        Scene* s = Scene::create();
        s->addChild(LayerColor::create(Color4B(0, 255, 0, 255), 100, 768));
        d.runWithScene(s);
        d.step(0.125f);
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(b.readPixels(px, w, h));
        ASSERT_EQ(w, 800);
        ASSERT_EQ(h, 600);
        // Row 599 is the last of 600, column 10 lies well inside the layer, and byte 1 of the
        // pixel is green.
        const uint8_t* corner = &px[(size_t(599) * 800 + 10) * 4];
        EXPECT_EQ(int(corner[1]), 255);
        // The director holds a plain pointer to b, so it is reset inside the block, while b still
        // exists.
        Director::reset();
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}
