// The desktop game: runs the game's application object on the null backend (headless) or
// in an SDL2 window.
#include "app/AppDelegate.h"
#include "backend/NullBackend.h"
#include "core/Log.h"
#include "files/FileUtils.h"
#include "scene/Director.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Options {
    bool headless = false;
    double seconds = 0;
    unsigned long frames = 0;
    std::string assets = BH_ASSETS_DIR;
};

void usage() {
    std::printf("usage: bramblehold [--headless] [--seconds S] [--frames N] [--assets DIR]\n");
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](const char* what) -> const char* {
            if (i + 1 >= argc) { std::fprintf(stderr, "%s needs a value\n", what); return nullptr; }
            return argv[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--seconds") { const char* v = next("--seconds"); if (!v) return false; o.seconds = std::atof(v); }
        else if (a == "--frames") { const char* v = next("--frames"); if (!v) return false; o.frames = std::strtoul(v, nullptr, 10); }
        else if (a == "--assets") { const char* v = next("--assets"); if (!v) return false; o.assets = v; }
        else if (a == "--help" || a == "-h") { usage(); std::exit(0); }
        else { std::fprintf(stderr, "unknown option %s\n", a.c_str()); usage(); return false; }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parse(argc, argv, opt)) return 2;
    eng::FileUtils::instance().setSearchPaths({opt.assets});

    eng::NullBackend backend;
    eng::Director& d = eng::Director::instance();
    d.setBackend(&backend);
    AppDelegate app;
    if (!app.applicationDidFinishLaunching()) return 1;
    if (opt.seconds <= 0 && opt.frames == 0) opt.seconds = 3;
    unsigned long n = d.mainLoop(backend, opt.seconds, opt.frames);
    std::printf("bramblehold: %s backend, %lu frames in %.2f s of game clock, design size %.0fx%.0f\n",
                backend.name(), n, backend.now(), d.getWinSize().width, d.getWinSize().height);
    eng::Director::reset();
    return 0;
}
