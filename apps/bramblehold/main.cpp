// The desktop game: runs the game's application object in an SDL2 window, offscreen for a
// screenshot, or headless on the null backend.
#include "actions/Actions.h"
#include "app/AppDelegate.h"
#include "gui/SceneMng.h"
#include "audio/AudioEngine.h"
#include "sound/BackgroundMusic.h"
#include "backend/NullBackend.h"
#include "core/Log.h"
#include "files/FileUtils.h"
#include "gui/LayoutPreview.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#ifdef BH_HAVE_SDL
#include "backend/sdl/SdlAudio.h"
#include "backend/sdl/SdlBackend.h"
#include "backend/sdl/SdlFont.h"
#endif
#include <cmath>
#include <chrono>
#include <cstdio>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct Options {
    bool headless = false;
    bool testCard = false;
    int width = 1136, height = 640;
    double seconds = 0;
    unsigned long frames = 0;
    std::string screenshot;
    std::string layout;
    std::string screen;
    std::string playSound, playMusic; // a sound check at start
    std::string assets = BH_ASSETS_DIR;
    std::string writable; // empty: the user's data folder
};

void usage() {
    std::printf(
        "usage: bramblehold [options]\n"
        "  --headless         no window: the null backend (3 s of game clock unless limited)\n"
        "  --window WxH       window or offscreen size in pixels (default 1136x640)\n"
        "  --frames N         stop after N frames\n"
        "  --seconds S        stop after S seconds\n"
        "  --screenshot FILE  run offscreen (5 frames unless limited) and write the last as PNG\n"
        "  --test-card        show a backend test pattern instead of the game's scene\n"
        "  --layout NAME      show element NAME of the gameMenu layouts on an empty scene\n"
        "  --play-sound PATH  play an effect at start (e.g. Sounds/click.ogg), also headless\n"
        "  --play-music FILE  play a track of Music/ at start (e.g. menu.ogg), also headless\n"
        "  --screen NAME      start on a screen instead of the splash: splash, main, about, campaign,\n"
        "                     survival, help, achieve, shop\n"
        "  --assets DIR       content folder (default %s)\n"
        "  --writable DIR     folder for the player's files (default $XDG_DATA_HOME/bramblehold/files/)\n"
        "  --help             this text\n",
        BH_ASSETS_DIR);
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", what);
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless")
            o.headless = true;
        else if (a == "--test-card")
            o.testCard = true;
        else if (a == "--window") {
            const char* v = next("--window");
            if (!v) return false;
            int w = 0, h = 0;
            char tail = 0;
            if (std::sscanf(v, "%dx%d%c", &w, &h, &tail) != 2 || w < 16 || h < 16 || w > 8192 || h > 8192) {
                std::fprintf(stderr, "--window wants WxH, 16..8192 each (got %s)\n", v);
                return false;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--seconds") {
            const char* v = next("--seconds");
            if (!v) return false;
            o.seconds = std::atof(v);
            if (!std::isfinite(o.seconds) || o.seconds < 0) {
                std::fprintf(stderr, "--seconds wants a number >= 0\n");
                return false;
            }
        } else if (a == "--frames") {
            const char* v = next("--frames");
            if (!v) return false;
            char* end = nullptr;
            o.frames = std::strtoul(v, &end, 10);
            if (!end || *end || v[0] == '-') {
                std::fprintf(stderr, "--frames wants a whole number\n");
                return false;
            }
        } else if (a == "--screenshot") {
            const char* v = next("--screenshot");
            if (!v) return false;
            o.screenshot = v;
        } else if (a == "--play-sound" || a == "--play-music") {
            const char* v = next(a.c_str());
            if (!v) return false;
            (a == "--play-sound" ? o.playSound : o.playMusic) = v;
        } else if (a == "--layout") {
            const char* v = next("--layout");
            if (!v) return false;
            o.layout = v;
        } else if (a == "--screen") {
            const char* v = next("--screen");
            if (!v) return false;
            o.screen = v;
        } else if (a == "--assets") {
            const char* v = next("--assets");
            if (!v) return false;
            o.assets = v;
        } else if (a == "--writable") {
            const char* v = next("--writable");
            if (!v) return false;
            o.writable = v;
        } else if (a == "--help" || a == "-h") {
            usage();
            std::exit(0);
        } else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            usage();
            return false;
        }
    }
    return true;
}

// A pattern that shows the backend at work: colour bars, the corners marked (bottom left red,
// top right green, so y up is visible), a half-transparent box, a spinning square, and a
// marker that follows the touch.
class TestCard : public eng::Layer {
public:
    static TestCard* create() { return eng::createNode<TestCard>(); }
    bool init() override {
        using namespace eng;
        Layer::init();
        Size s = getContentSize();
        addChild(LayerColor::create(Color4B(40, 40, 48, 255)));
        const Color4B bars[] = {{255, 255, 255, 255}, {255, 255, 0, 255}, {0, 255, 255, 255},
                                {0, 255, 0, 255},     {255, 0, 255, 255}, {255, 0, 0, 255},
                                {0, 0, 255, 255}};
        float bw = s.width / 7;
        for (int i = 0; i < 7; ++i) {
            LayerColor* b = LayerColor::create(bars[i], bw, s.height / 3);
            b->setPosition(float(i) * bw, s.height / 3);
            addChild(b);
        }
        LayerColor* bl = LayerColor::create(Color4B(255, 0, 0, 255), 64, 64);
        addChild(bl);
        LayerColor* tr = LayerColor::create(Color4B(0, 255, 0, 255), 64, 64);
        tr->setPosition(s.width - 64, s.height - 64);
        addChild(tr);
        LayerColor* glass = LayerColor::create(Color4B(0, 0, 0, 128), s.width / 2, s.height / 6);
        glass->setPosition(s.width / 4, s.height / 3 + s.height / 12);
        addChild(glass);
        LayerColor* spin = LayerColor::create(Color4B(255, 160, 0, 255), 96, 96);
        spin->setPosition(s.width / 2 - 48, s.height * 5 / 6 - 48);
        spin->runAction(RepeatForever::create(RotateBy::create(2, 360)));
        addChild(spin);
        marker_ = LayerColor::create(Color4B(255, 255, 255, 200), 24, 24);
        marker_->setPosition(s.width / 2 - 12, 80);
        addChild(marker_);
        setTouchEnabled(true);
        return true;
    }
    void touchesBegan(const eng::TouchSet& ts) override { follow(ts); }
    void touchesMoved(const eng::TouchSet& ts) override { follow(ts); }

private:
    void follow(const eng::TouchSet& ts) {
        if (ts.empty()) return;
        eng::Vec2 p = ts[0]->getLocation();
        marker_->setPosition(p.x - 12, p.y - 12);
    }
    eng::LayerColor* marker_ = nullptr;
};

// The screens --screen can start on, through the scene manager as the game goes there.
bool goScreen(const std::string& name) {
    static const struct {
        const char* name;
        void (*go)();
    } screens[] = {{"splash", SceneMng::goSplash},     {"main", SceneMng::goMainMenu},
                   {"about", SceneMng::goAbout},       {"campaign", SceneMng::goCampaign},
                   {"survival", SceneMng::goSurvival}, {"help", SceneMng::goHelp},
                   {"achieve", SceneMng::goAchieve},   {"shop", SceneMng::goShop},
                   {"level", SceneMng::goLoaderLevel}};
    for (auto& s : screens)
        if (name == s.name) {
            s.go();
            return true;
        }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parse(argc, argv, opt)) return 2;
    eng::FileUtils::instance().setSearchPaths({opt.assets});
    if (!opt.writable.empty()) eng::FileUtils::instance().setWritablePath(opt.writable);

    eng::NullBackend null(eng::Size(float(opt.width), float(opt.height)));
    eng::Backend* backend = &null;
    bool invisible = false; // a window no one can see
#ifdef BH_HAVE_SDL
    std::unique_ptr<eng::SdlBackend> sdl(new eng::SdlBackend());
    if (!opt.screenshot.empty()) {
        if (!sdl->openOffscreen(opt.width, opt.height)) {
            std::fprintf(stderr, "bramblehold: cannot draw offscreen: %s\n", sdl->error().c_str());
            return 1;
        }
        backend = sdl.get();
    } else if (!opt.headless) {
        // SDL would fall back to its invisible drivers with no display; that is headless, but
        // slower and never ending, so it is taken only when asked for by name.
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        bool display = driver || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
        if (!display)
            std::printf("bramblehold: no display, running headless\n");
        else if (sdl->openWindow(opt.width, opt.height))
            backend = sdl.get();
        else
            std::printf("bramblehold: no window (%s), running headless\n", sdl->error().c_str());
        if (backend == sdl.get()) {
            const char* in = SDL_GetCurrentVideoDriver();
            invisible = in && (std::strcmp(in, "offscreen") == 0 || std::strcmp(in, "dummy") == 0);
        }
    }
#else
    if (!opt.screenshot.empty()) {
        std::fprintf(stderr, "bramblehold: --screenshot needs the SDL build\n");
        return 2;
    }
    if (!opt.headless) std::printf("bramblehold: built without SDL, running headless\n");
#endif
    bool windowed = backend != &null && opt.screenshot.empty() && !invisible;
#ifdef BH_HAVE_SDL
    // Real text and sound wherever SDL draws; headless runs keep the null metric and the
    // recording audio backend.
    std::unique_ptr<eng::SdlFontRasterizer> fonts;
    if (backend == sdl.get()) {
        fonts.reset(new eng::SdlFontRasterizer());
        if (fonts->ok()) eng::setFontRasterizer(fonts.get());
        eng::AudioEngine::instance().setBackendFactory(
            [] { return std::make_unique<eng::SdlAudioBackend>(); });
    }
#endif

    int rc = 0;
    {
        eng::Director& d = eng::Director::instance();
        d.setBackend(backend);
        AppDelegate app;
        if (!app.applicationDidFinishLaunching()) {
            eng::Director::reset();
            return 1;
        }
        if (opt.testCard) {
            eng::Scene* s = eng::Scene::create();
            s->addChild(TestCard::create());
            d.runWithScene(s);
        }
        if (!opt.screen.empty() && !goScreen(opt.screen)) {
            std::fprintf(stderr, "bramblehold: no screen %s\n", opt.screen.c_str());
            eng::Director::reset();
            return 2;
        }
        if (!opt.layout.empty()) {
            eng::Scene* s = layoutPreviewScene(opt.layout);
            if (!s) {
                std::fprintf(stderr, "bramblehold: no layout %s in gameMenu\n", opt.layout.c_str());
                eng::Director::reset();
                return 1;
            }
            d.runWithScene(s);
        }
        if (!opt.playMusic.empty() || !opt.playSound.empty()) {
#ifdef BH_HAVE_SDL
            // Real sound even without a window, so a headless run can be listened to.
            eng::AudioEngine::instance().setBackendFactory(
                [] { return std::make_unique<eng::SdlAudioBackend>(); });
#endif
            if (!opt.playMusic.empty()) {
                BackgroundMusic::getInstance().play(opt.playMusic, true);
                std::printf("bramblehold: music %s %s\n", opt.playMusic.c_str(),
                            BackgroundMusic::getInstance().isPlaying() ? "playing" : "could not play");
            }
            if (!opt.playSound.empty()) {
                unsigned id = eng::AudioEngine::instance().playEffect(opt.playSound);
                std::printf("bramblehold: effect %s %s\n", opt.playSound.c_str(),
                            id ? "playing" : "could not play");
            }
        }
        // A window runs until it is closed; the others stop by themselves.
        if (opt.seconds <= 0 && opt.frames == 0) {
            if (!opt.screenshot.empty())
                opt.frames = 5;
            else if (!windowed)
                opt.seconds = 3;
        }
        unsigned long n = d.mainLoop(*backend, opt.seconds, opt.frames);
        // Headless frames take no real time; let a sound check be heard for as long as asked.
        if (backend == &null && (!opt.playMusic.empty() || !opt.playSound.empty()))
            std::this_thread::sleep_for(std::chrono::duration<double>(opt.seconds > 0 ? opt.seconds : 3));
        std::printf("bramblehold: %s backend, %lu frames in %.2f s, frame %.0fx%.0f, design size %.0fx%.0f\n",
                    backend->name(), n, backend->now(), d.getFrameSize().width, d.getFrameSize().height,
                    d.getWinSize().width, d.getWinSize().height);
#ifdef BH_HAVE_SDL
        if (!opt.screenshot.empty()) {
            if (sdl->saveScreenshot(opt.screenshot)) {
                std::printf("bramblehold: wrote %s (%dx%d)\n", opt.screenshot.c_str(), opt.width, opt.height);
            } else {
                std::fprintf(stderr, "bramblehold: cannot write %s\n", opt.screenshot.c_str());
                rc = 1;
            }
        }
#endif
        // Nodes and textures go before the backend that holds their drawing resources, and
        // sound before SDL shuts down.
        eng::Director::reset();
        eng::AudioEngine::instance().end();
    }
#ifdef BH_HAVE_SDL
    eng::setFontRasterizer(nullptr);
#endif
    return rc;
}
