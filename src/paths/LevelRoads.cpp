/*
 * Passes the level's road laying and full relaying to RoadMng.
 */
#include "battle/LevelSeams.h"
#include "paths/Road.h"

void layLevelRoads(eng::TMXTiledMap* map) {
    RoadMng::getInstance().buildRoads(map);
}

void relayLevelRoads() {
    RoadMng::getInstance().RebuildRoads(BuildAll);
}
