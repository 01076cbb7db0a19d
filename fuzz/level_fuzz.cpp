// The level document: any document loads through every loading step in a running scene (the
// map, atlases and art from the sample pack when it names them) and is cleaned up.
#include "FuzzSupport.h"
#include "backend/NullBackend.h"
#include "battle/Field.h"
#include "battle/Level.h"
#include "data/XmlDB.h"
#include "paths/Road.h"
#include "scene/Director.h"
#include "scene/Layer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static eng::NullBackend* backend = [] {
        fuzz::quietLog();
        eng::FileUtils::instance().setSearchPaths({fuzz::folder(), BH_ASSETS_DIR});
        auto* b = new eng::NullBackend(eng::Size(480, 320));
        eng::Director::instance().setBackend(b);
        return b;
    }();
    (void)backend;
    fuzz::writeInput(std::string("Xml/Levels/fuzz") + FS::suffix(), data, size, true);
    eng::Director& d = eng::Director::instance();
    eng::Scene* scene = eng::Scene::create();
    d.runWithScene(scene);
    d.step(0);
    if (Level* level = Level::create("fuzz", nullptr)) {
        scene->addChild(level);
        for (int i = 0; i < 2 * Level::kSteps + 2 && !level->isLoaded(); ++i)
            d.step(Level::kLoadInterval);
        eng::NullRenderer r;
        scene->visit(r);
        scene->removeChild(level);
    }
    eng::Director::reset();
    eng::ReleasePool::instance().drain();
    XmlDB::getInstance()->clear();
    // The sample pack's atlases and textures stay loaded between inputs, as between levels:
    // decoding them again for every input would leave the fuzzer a few inputs a second.
    Field::getInstance().clear();
    RoadMng::getInstance().clear();
    eng::Director::instance().setBackend(backend);
    return 0;
}
