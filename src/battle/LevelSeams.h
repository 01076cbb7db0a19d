#pragma once
// What level loading asks of subsystems whose folders lie above the battle's (the waves,
// towers, hero, roads and the object factories): a direct call would run against the folder
// order, so each stays a hook. Each is empty until its owner fills it in at start-up; an empty
// one answers the default named beside it, so a level loads on its own (and tests fill them
// with fakes).
#include "core/Ref.h"
#include "data/Xml.h"
#include <functional>
#include <string>

namespace eng {
class Node;
class TMXTiledMap;
} // namespace eng
class GameObj;

// What the level drives of its wave manager; the wave manager implements it.
class LevelWaves : public eng::Ref {
public:
    // One frame of battle time; the wave state the battle loop reacts to.
    virtual int updater(float dt) = 0;
    virtual int waveNum() const = 0;
    virtual int waveCount() const = 0;
    virtual void setState(int state) = 0;
    virtual bool levelCompleted() const = 0;
    // After a finished wave: on to the next one (the battle then asks levelCompleted).
    virtual void nextWave() {}
    // Fills / reads the saved "Waves" element.
    virtual void serialize(XmlNode waves) = 0;
    virtual void deserialize(XmlNode waves) = 0;
};

struct LevelSeams {
    // A wave manager built from the level's "Waves"/<mode> element (autoreleased); empty: none,
    // and the level answers wave 0 of 0, state 0, never completed. Owner in enemies/.
    std::function<LevelWaves*(XmlNode waves)> newWaveMng;
    // The tower range indicator from the game document's "TowerRange" (autoreleased); empty:
    // none. Owner in towers/.
    std::function<eng::Node*(XmlNode towerRange)> newTowerRange;
    // The hero built from the enemies document's "HeroBomber" element, in state 1
    // (autoreleased); empty: none. The level places it and then sends it to its place. Owner
    // in hero/.
    std::function<GameObj*(XmlNode heroBomber)> newHero;
    // RoadMng::RebuildRoads(state): 3 every road, 2 the roads whose path is blocked; empty:
    // no roads are laid again. Filled by the road network itself (paths/) when it lays a map's
    // roads.
    std::function<void(int state)> rebuildRoads;
    // A saved object rebuilt by its factory from the "Obj" element and restored from it: type 0
    // BulletFactory::newBullet("name"), 1 EnemyFactory::newEnemy("name"), 2 newTower("tower")
    // (autoreleased); empty: none, and the object is skipped. Owners in enemies/ and towers/.
    std::function<GameObj*(int type, XmlNode obj)> restoreObject;
};

// The process-wide set.
LevelSeams& levelSeams();

// The road network, which lies above the battle: both are defined in paths/LevelRoads.cpp.
// The roads of the map (RoadMng::buildRoads).
void layLevelRoads(eng::TMXTiledMap* map);
// Every road's ground path laid again (RoadMng::RebuildRoads(BuildAll)).
void relayLevelRoads();
