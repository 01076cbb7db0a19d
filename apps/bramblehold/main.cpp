// The desktop game: runs the game's application object in an SDL2 window, offscreen for a
// screenshot, or headless on the null backend.
#include "Layouts.h"
#include "actions/Actions.h"
#include "app/AppDelegate.h"
#include "platform/PlatformBridge.h"
#include "gui/SceneMng.h"
#include "audio/AudioEngine.h"
#include "sound/BackgroundMusic.h"
#include "backend/NullBackend.h"
#include "common/CommandLine.h"
#include "core/Log.h"
#include "data/FS.h"
#include "files/FileUtils.h"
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
#include <vector>
#include <algorithm>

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
    cli::CommonOptions common;
};

void goScreenNamed(const std::string& name);
std::vector<std::string> screenNames();

std::string layoutNames() {
    std::string out;
    for (const StandaloneLayout& l : standaloneLayouts())
        out += std::string("  ") + l.name + std::string(14 - std::min<size_t>(13, std::strlen(l.name)), ' ') +
               l.owner + "\n";
    return out;
}

bool parse(int argc, char** argv, Options& o, int& exitCode) {
    CLI::App app("The desktop game: a window, an offscreen screenshot, or headless.", "bramblehold");
    app.add_flag("--headless", o.headless, "no window: the null backend (3 s of game clock unless limited)");
    cli::addSizeOption(app, "--window", o.width, o.height,
                       "window or offscreen size in pixels (default 1136x640)");
    app.add_option("--frames", o.frames, "stop after N frames")->type_name("N")->check(cli::wholeNumber());
    app.add_option("--seconds", o.seconds, "stop after S seconds")
        ->type_name("S")
        ->check(CLI::Range(0.0, 1e9));
    app.add_option("--screenshot", o.screenshot,
                   "run offscreen (5 frames unless limited) and write the last as PNG")
        ->type_name("FILE");
    app.add_flag("--test-card", o.testCard, "show a backend test pattern instead of the game's scene");
    app.add_option("--layout", o.layout,
                   "show a layout element of gameMenu as its owner builds it (listed below)")
        ->type_name("NAME");
    app.add_option("--play-sound", o.playSound,
                   "play an effect at start (e.g. Sounds/click.ogg), also headless")
        ->type_name("PATH");
    app.add_option("--play-music", o.playMusic,
                   "play a track of Music/ at start (e.g. menu.ogg), also headless")
        ->type_name("FILE");
    app.add_option("--screen", o.screen, "start on a screen instead of the splash")
        ->type_name("NAME")
        ->check(CLI::IsMember(screenNames()));
    cli::addCommonOptions(app, o.common, BH_ASSETS_DIR);
    app.footer("Layouts for --layout:\n" + layoutNames());
    return cli::parse(app, argc, argv, exitCode);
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
const struct {
    const char* name;
    void (*go)();
} kScreens[] = {{"splash", SceneMng::goSplash},     {"main", SceneMng::goMainMenu},
                {"about", SceneMng::goAbout},       {"campaign", SceneMng::goCampaign},
                {"survival", SceneMng::goSurvival}, {"help", SceneMng::goHelp},
                {"achieve", SceneMng::goAchieve},   {"shop", SceneMng::goShop},
                {"level", SceneMng::goLoaderLevel}};

std::vector<std::string> screenNames() {
    std::vector<std::string> out;
    for (auto& s : kScreens)
        out.push_back(s.name);
    return out;
}

void goScreenNamed(const std::string& name) {
    for (auto& s : kScreens)
        if (name == s.name) s.go();
}

} // namespace

int main(int argc, char** argv) {
    Options opt;
    int exitCode = 0;
    if (!parse(argc, argv, opt, exitCode)) return exitCode;
    installDesktopHost(); // logs every host call; online, no store, no video
    std::string noPackage = cli::checkAssets(opt.common.assets);
    if (!noPackage.empty()) {
        std::fprintf(stderr, "bramblehold: %s\n", noPackage.c_str());
        return 1;
    }
    eng::FileUtils::instance().setSearchPaths({opt.common.assets});
    if (!opt.common.writable.empty()) eng::FileUtils::instance().setWritablePath(opt.common.writable);
    cli::RunLog runLog(eng::FileUtils::instance().getWritablePath() + "bramblehold.log", opt.common.verbose);
    // What the run did and what went wrong, after the game's own exit.
    struct Summary {
        cli::RunLog& log;
        ~Summary() { std::printf("%s", log.summary(FS::failedSaves()).c_str()); }
    } summary{runLog};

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
        if (!opt.screen.empty()) goScreenNamed(opt.screen);
        if (!opt.layout.empty()) {
            std::string refused = showLayout(opt.layout);
            if (!refused.empty()) {
                std::fprintf(stderr, "bramblehold: %s\n", refused.c_str());
                eng::Director::reset();
                return 2;
            }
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
        // Closing the game leaves it as a phone's home button does: a battle in progress is
        // saved for resuming, and the settings with it.
        app.applicationDidEnterBackground();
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
