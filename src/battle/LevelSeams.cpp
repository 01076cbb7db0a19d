#include "battle/LevelSeams.h"
#include "paths/Road.h"

LevelSeams& levelSeams() {
    static LevelSeams seams;
    return seams;
}

void layLevelRoads(eng::TMXTiledMap* map) {
    RoadMng::getInstance().buildRoads(map);
}
