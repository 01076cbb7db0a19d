#pragma once
// Fields with roads and walking enemies for the placement tests and benchmark, without the
// enemy classes: a walker is what the placement check reads of an enemy.
//   rows: '.' grass taking towers, '#' rock, 'r' road, 'R' road that also takes towers.
#include "../battle/TileRows.h"
#include "battle/Field.h"
#include "battle/Game.h"
#include "paths/ITravelerEnemy.h"
#include "paths/Road.h"
#include "paths/Travelers.h"
#include "scene/Director.h"
#include "tilemap/TMXTiledMap.h"
#include <memory>
#include <string>
#include <vector>

struct RoadSpec {
    std::string name;
    std::pair<int, int> start, finish;
    std::vector<std::pair<int, int>> points; // checkpoints 1, 2, … in order
};

inline std::string placementTmx(const std::vector<std::string>& rows, const std::vector<RoadSpec>& roads,
                                int tile = 32) {
    auto num = [](int v) { return std::to_string(v); };
    auto obj = [&](const char* name, std::pair<int, int> cell, const std::string& props) {
        return std::string("<object name=\"") + name + "\" x=\"" + num(cell.first * tile + tile / 2) +
               "\" y=\"" + num(cell.second * tile + tile / 2) + "\"><properties>" + props +
               "</properties></object>";
    };
    auto prop = [](const std::string& k, const std::string& v) {
        return "<property name=\"" + k + "\" value=\"" + v + "\"/>";
    };
    std::string objects;
    for (const RoadSpec& r : roads) {
        objects += obj("start", r.start, prop("group", r.name));
        objects += obj("finish", r.finish, prop("group", r.name));
        for (size_t i = 0; i < r.points.size(); ++i)
            objects += obj("point", r.points[i], prop(r.name, num(int(i) + 1)));
    }
    return tmxFromRows(rows, tile, "<objectgroup name=\"Points\">" + objects + "</objectgroup>");
}

// An enemy as the placement check sees it: a position, a traveler, flying or not.
class Walker : public ITargetEnemy, public ITravelerEnemy {
public:
    eng::Vec2 pos;
    bool fly = false, dead = false;
    eng::RefPtr<EnemyTraveler> way;

    eng::Vec2 targetPosition() const override { return pos; }
    bool targetActive() const override { return true; }
    bool targetDead() const override { return dead; }
    bool targetNeedDel() const override { return false; }
    void targetRebuildPath(bool all) override {
        if (!way) return;
        way->setState(all ? BuildAll : BuildCheck);
        way->build();
    }
    bool flying() const override { return fly; }
    eng::Vec2 travelerPosition() const override { return pos; }
    EnemyTraveler* getWay() const override { return way.get(); }

    // Starts on the road's start cell with the road's path.
    void enter(const std::string& road) {
        way = eng::RefPtr<EnemyTraveler>::adopt(new EnemyTraveler(this, road));
        pos = way->getStartPos();
        way->build();
    }
    // Stands in the cell and lays its own way from there.
    void placeAt(const std::string& road, int cell) {
        way = eng::RefPtr<EnemyTraveler>::adopt(new EnemyTraveler(this, road));
        pos = Field::getInstance().indexToCenterCell(cell);
        way->setState(BuildAll);
        way->build();
    }
    void walk(int cells) {
        for (int i = 0; i < cells && way && !way->isFinish(); ++i)
            way->next();
        if (way && !way->isFinish()) pos = way->position();
    }
};

class WalkerWorld : public eng::Ref, public IBattleWorld {
public:
    std::vector<std::unique_ptr<Walker>> walkers;
    size_t enemyCount() const override { return walkers.size(); }
    ITargetEnemy* enemyAt(size_t i) const override { return walkers[i].get(); }
    Walker& add() {
        walkers.push_back(std::make_unique<Walker>());
        return *walkers.back();
    }
};

// Loads the rows and roads into the field and the road manager (tileset images are not
// loaded); false when the map does not parse.
inline bool loadPlacementField(const std::vector<std::string>& rows, const std::vector<RoadSpec>& roads) {
    eng::TMXTiledMap::setTextureLoader([](const std::string&) -> eng::Texture2D* { return nullptr; });
    eng::TMXTiledMap* map = eng::TMXTiledMap::createWithXML(placementTmx(rows, roads), "placement.tmx");
    if (!map) return false;
    Field::getInstance().setMap(map);
    RoadMng::getInstance().buildRoads(map);
    return true;
}
