#pragma once
// The battle's grid of cells, read from the tile map: where enemies may walk, where towers may
// stand and which cells towers occupy, and the conversions between world points and cells.
//
// Cells are numbered row by row (index = row × width + column) with row 0 at the top of the
// map, so rows grow southwards while world y grows northwards.
//
// Tile-map conventions: layer "Enemies" gives the field's size and its tile size is the cell
// size; its tile id 2 is walkable ground, 0 means "no tile" (the cell then takes its id from
// layer "Towers" and is not walkable), any other id is not walkable. In layer "Towers" id 3
// marks a cell where a tower may be built.
#include "core/Ref.h"
#include "core/Types.h"
#include <vector>

namespace eng {
class Node;
class TMXTiledMap;
class TMXLayer;
} // namespace eng

class Field {
public:
    static Field& getInstance();

    // Takes the map's cells (and keeps the map); a null map or one without layer "Enemies"
    // leaves an empty field.
    void setMap(eng::TMXTiledMap* map);
    eng::TMXTiledMap* getMap() const { return map_.get(); }
    // Drops the map and every cell.
    void clear();

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    int getTileWidth() const { return tileW_; }
    int getTileHeight() const { return tileH_; }
    int cellCount() const { return width_ * height_; }

    // Cell (column, row) to index: whole parts of the coordinates; −1 off the field.
    int XYToIdx(const eng::Vec2& cell) const;
    // (index mod width, index div width); (−1, −1) for an index off the field.
    eng::Vec2 IdxToXY(int index) const;
    bool isValidPos(const eng::Vec2& cell) const;

    // Cell queries; an index off the field is ignored (markCell) or answers false / 0.
    void markCell(int index, bool occupied);
    bool isEmptyCellOfIdx(int index) const; // no tower on it
    bool isFreeCellOfIdx(int index) const;  // walkable
    int gidAtIdx(int index) const;
    // Layer "Towers" has id 3 there.
    bool isCanSetTower(int index) const;

    // World point to cell (column, row). A point right of the field (column above the width)
    // or below its bottom edge by the rounding margin (negative row) gives (0, 0).
    eng::Vec2 worldToLocal(const eng::Vec2& point) const;
    int screenToIndexCell(const eng::Vec2& point) const;
    // The world point at the centre of the cell under `point` / of a cell index.
    eng::Vec2 screenToCenterCell(const eng::Vec2& point) const;
    eng::Vec2 indexToCenterCell(int index) const;

    // A tower standing on the field occupies the cell under its position.
    void addTower(const eng::Node* tower);
    void removeTower(const eng::Node* tower);

private:
    Field() = default;
    struct Cell {
        int gid = 0;
        bool walkable = false;
        bool occupied = false;
    };
    bool inside(int index) const { return index >= 0 && index < cellCount(); }
    eng::Vec2 cellCenter(int col, int row) const;

    eng::RefPtr<eng::TMXTiledMap> map_;
    eng::TMXLayer* enemies_ = nullptr; // children of map_
    eng::TMXLayer* towers_ = nullptr;
    int width_ = 0, height_ = 0;
    int tileW_ = 0, tileH_ = 0;
    std::vector<Cell> cells_;
};
