// The settings file (cfg.dat in the writable folder): any bytes read as settings or give the
// defaults, and the settings save and read back.
#include "FuzzSupport.h"
#include "data/GameCfg.h"
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static GameCfg* cfg = [] {
        fuzz::quietLog();
        eng::FileUtils::instance().setWritablePath(fuzz::folder());
        GameCfg* c = GameCfg::getInstance();
        c->setAudioHooks([](float, float) {}, [](float&, float&) { return false; });
        return c;
    }();
    const std::string base = eng::FileUtils::instance().getWritablePath() + "cfg" + FS::suffix();
    // As the game would have scrambled it, so that mutations reach the document.
    fuzz::writeInput(base.substr(fuzz::folder().size()), data, size, true);
    cfg->deserialize();
    // Volumes always within 0 … 1, whatever the file said.
    if (!(cfg->sfxVolume() >= 0 && cfg->sfxVolume() <= 1 && cfg->musicVolume() >= 0 &&
          cfg->musicVolume() <= 1))
        __builtin_trap();
    if (cfg->serialize()) cfg->deserialize();
    for (const char* s : {"", ".bak", ".bak.new", ".tmp", ".corrupt", ".corrupt.1", ".corrupt.2"})
        ::unlink((base + s).c_str());
    eng::ReleasePool::instance().drain();
    return 0;
}
