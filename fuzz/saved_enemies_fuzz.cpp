// The enemies and waves of a saved battle: any document's "GameObjects" come back through the
// enemy factory into a world on the sample map, its "Waves" into the sample level's wave
// manager, and the battle runs a few seconds on them.
#include "FuzzSupport.h"
#include "backend/NullBackend.h"
#include "battle/Field.h"
#include "battle/Game.h"
#include "battle/World.h"
#include "data/AtlasMng.h"
#include "data/XmlDB.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyFactory.h"
#include "enemies/WaveMng.h"
#include "paths/Road.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include "tilemap/TMXTiledMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static eng::NullBackend backend(eng::Size(480, 320));
    // The static initialisers run once, in this order: the search path and backend must be set
    // before the map below is loaded.
    static XmlNode level = [] {
        fuzz::quietLog();
        eng::FileUtils::instance().setSearchPaths({BH_ASSETS_DIR});
        eng::Director::instance().setBackend(&backend);
        AtlasMng::getInstance().addSpriteFramesWithFile("Images/mobs_0.plist");
        AtlasMng::getInstance().addSpriteFramesWithFile("Images/mobs_1.plist");
        return XmlDB::parseXmlFile("Levels/sample01");
    }();
    // Held for the life of the process, since the field and the roads are set up from it only
    // once.
    static eng::RefPtr<eng::TMXTiledMap> map = [] {
        eng::RefPtr<eng::TMXTiledMap> m(eng::TMXTiledMap::create("TileMaps/sample.tmx"));
        Field::getInstance().setMap(m.get());
        RoadMng::getInstance().buildRoads(m.get());
        return m;
    }();
    (void)map;
    XmlNode doc = xml_parse_buffer(data, size);
    eng::Director& d = eng::Director::instance();
    eng::Scene* scene = eng::Scene::create();
    World* world = World::create();
    scene->addChild(world);
    Game::getInstance().setWorld(world);
    d.runWithScene(scene);
    d.step(0);
    int n = 0;
    // At most 64 elements are tried, counting those that restore no enemy, which bounds the time
    // spent on one input.
    for (XmlNode o = xml_child_first(xml_child(doc, "GameObjects")); o && n < 64; o = xml_ordered(o), ++n)
        if (Enemy* e = EnemyFactory::restoreEnemy(o)) world->addChildEnemy(e, e->getZOrder());
    eng::RefPtr<WaveMng> waves(WaveMng::create(xml_child(xml_child(level, "Waves"), "Campaign")));
    waves->deserialize(xml_child(doc, "Waves"));
    // 120 steps of 1/30 s make four seconds of battle, with the waves advanced before the scene in
    // each step.
    for (int i = 0; i < 120; ++i) {
        waves->updater(1.f / 30);
        d.step(1.f / 30);
    }
    // Cleared before the director is reset, so that Game doesn't keep a pointer to a world whose
    // scene is being torn down.
    Game::getInstance().setWorld(nullptr);
    eng::Director::reset();
    // The initialiser that first set the backend won't run again, so it is set here for the next
    // input.
    eng::Director::instance().setBackend(&backend);
    xml_free(doc);
    eng::ReleasePool::instance().drain();
    return 0;
}
