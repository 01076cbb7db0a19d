// Tile map reader: any bytes must load or fail cleanly, and a loaded map must answer queries.
#include "backend/NullBackend.h"
#include "core/Log.h"
#include "core/Ref.h"
#include "scene/Director.h"
#include "tilemap/TMXTiledMap.h"
#include <cstddef>
#include <cstdint>
#include <string>

using namespace eng;

// Loads one input as a map, queries and changes each layer, reads every object's dictionary, then
// draws the map with a renderer from the null backend.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initialiser runs on the first input only; the silent log and the null texture
    // loader then stay in force for later inputs.
    static bool once = [] {
        setLogSink([](const std::string&) {});
        Director::instance();
        TMXTiledMap::setTextureLoader([](const std::string&) -> Texture2D* { return nullptr; });
        return true;
    }();
    (void)once;
    std::string xml(reinterpret_cast<const char*>(data), size);
    if (TMXTiledMap* map = TMXTiledMap::createWithXML(xml, "maps/fuzz.tmx")) {
        for (TMXLayer* l : map->getLayers()) {
            // In a layer of zero width, w - 1 is -1 and even (0, 0) lies outside, so these queries
            // cover out-of-range coordinates too.
            int w = l->getLayerWidth(), h = l->getLayerHeight();
            volatile uint32_t sink =
                l->tileGIDAt(w - 1, h - 1) + l->tileFlagsAt(0, 0) + l->tileGIDAtBottomLeft(0, 0);
            (void)sink;
            // A 5 by 4 layer is changed at (2, 2), before visit() draws it.
            l->setTileGID(1, w / 2, h / 2, kTMXFlipDiagonal);
        }
        for (const TMXObjectGroup& g : map->getObjectGroups())
            for (const TMXObject& o : g.objects)
                (void)o.asDictionary();
        NullRenderer r;
        map->visit(r);
    }
    // Emptied after each input so that pooled objects do not pile up over a long run.
    ReleasePool::instance().drain();
    return 0;
}
