/*
 * Turns a tile map into a flat array of cells and answers questions about them by index. setMap()
 * fills the array from the two layers; addTower() and removeTower() later change just the occupied
 * flags. World points reach an index through worldToLocal() and XYToIdx(), and come back through
 * IdxToXY() and cellCenter(). An empty field has zero size, which makes each index fail inside().
 */
#include "battle/Field.h"
#include "tilemap/TMXTiledMap.h"

namespace {
const uint32_t kWalkableGid = 2;
const uint32_t kTowerSpotGid = 3;

// Whole part (toward zero) of v when it lies strictly between lo − 1 and hi + 1, so the
// conversion is defined; `ok` false otherwise (NaN included).
int wholePart(float v, float lo, float hi, bool& ok) {
    // Truncation pulls both ends inward: with lo 0 and hi 9, -0.5 gives 0 and 9.9 gives 9, while
    // -1 and 10 are refused.
    ok = v > lo - 1.0f && v < hi + 1.0f;
    return ok ? int(v) : 0;
}
} // namespace

Field& Field::getInstance() {
    static Field f;
    return f;
}

void Field::clear() {
    cells_.clear();
    width_ = height_ = tileW_ = tileH_ = 0;
    // The layers belong to the map, so these pointers must not outlive map_.
    enemies_ = towers_ = nullptr;
    map_.reset();
}

void Field::setMap(eng::TMXTiledMap* map) {
    eng::RefPtr<eng::TMXTiledMap> keep(map); // the same map may be set again
    // The occupied flags go too, so towers already standing have to be added again.
    clear();
    if (!map) return;
    map_ = map;
    enemies_ = map->layerNamed("Enemies");
    towers_ = map->layerNamed("Towers");
    // The map stays set here, but the size stays 0, so no index is inside.
    if (!enemies_) return;
    eng::Size tile = map->getTileSize();
    tileW_ = int(tile.width);
    tileH_ = int(tile.height);
    width_ = enemies_->getLayerWidth();
    height_ = enemies_->getLayerHeight();
    if (width_ <= 0 || height_ <= 0) {
        // Both go to 0 because two negative sizes would multiply to a positive cell count.
        width_ = height_ = 0;
        return;
    }
    cells_.assign(size_t(width_) * size_t(height_), Cell());
    for (int row = 0; row < height_; ++row)
        for (int col = 0; col < width_; ++col) {
            Cell& c = cells_[size_t(row) * size_t(width_) + size_t(col)];
            uint32_t gid = enemies_->tileGIDAt(col, row);
            if (gid != 0) {
                c.gid = int(gid);
                c.walkable = gid == kWalkableGid;
            } else {
                c.gid = towers_ ? int(towers_->tileGIDAt(col, row)) : 0;
            }
        }
}

int Field::XYToIdx(const eng::Vec2& cell) const {
    bool okX, okY;
    int col = wholePart(cell.x, 0, float(width_ - 1), okX);
    int row = wholePart(cell.y, 0, float(height_ - 1), okY);
    // On an empty field -0.5 still passes wholePart() as 0; the comparison with the width or
    // height of 0 rejects it.
    if (!okX || !okY || col < 0 || col >= width_ || row < 0 || row >= height_) return -1;
    return row * width_ + col;
}

eng::Vec2 Field::IdxToXY(int index) const {
    if (!inside(index)) return eng::Vec2(-1, -1);
    // With width 10, index 23 is column 3, row 2.
    return eng::Vec2(float(index % width_), float(index / width_));
}

bool Field::isValidPos(const eng::Vec2& cell) const {
    // Stricter than XYToIdx(): -0.5 fails here because nothing is truncated first.
    return cell.x >= 0 && cell.x < float(width_) && cell.y >= 0 && cell.y < float(height_);
}

void Field::markCell(int index, bool occupied) {
    if (inside(index)) cells_[size_t(index)].occupied = occupied;
}

bool Field::isEmptyCellOfIdx(int index) const {
    return inside(index) && !cells_[size_t(index)].occupied;
}

bool Field::isFreeCellOfIdx(int index) const {
    return inside(index) && cells_[size_t(index)].walkable;
}

int Field::gidAtIdx(int index) const {
    return inside(index) ? cells_[size_t(index)].gid : 0;
}

bool Field::isCanSetTower(int index) const {
    if (!inside(index) || !towers_) return false;
    // Occupation is not considered; isEmptyCellOfIdx() answers that separately.
    return towers_->tileGIDAt(index % width_, index / width_) == kTowerSpotGid;
}

eng::Vec2 Field::worldToLocal(const eng::Vec2& point) const {
    if (tileW_ <= 0 || tileH_ <= 0) return eng::Vec2();
    // The 0.49 keeps a point on a cell's top edge in that cell.
    float colF = point.x / float(tileW_);
    // With 10 rows of 64, y = 576 gives 63.51 / 64, row 0, and y = 575 gives 64.51 / 64, row 1.
    float rowF = (float(height_) * float(tileH_) - point.y - 0.49f) / float(tileH_);
    bool okX, okY;
    // The range only keeps the conversion defined; anything past it is off the field anyway.
    int col = wholePart(colF, -1e8f, 1e8f, okX);
    int row = wholePart(rowF, -1e8f, 1e8f, okY);
    if (!okX || !okY || col > width_ || row < 0) return eng::Vec2();
    return eng::Vec2(float(col), float(row));
}

int Field::screenToIndexCell(const eng::Vec2& point) const {
    return XYToIdx(worldToLocal(point));
}

eng::Vec2 Field::cellCenter(int col, int row) const {
    // The corner as layer "Enemies" places the cell, plus half a cell each way.
    eng::Vec2 corner = enemies_ ? enemies_->positionAt(col, row)
                                : eng::Vec2(float(col * tileW_), float((height_ - 1 - row) * tileH_));
    return corner + eng::Vec2(float(tileW_) / 2, float(tileH_) / 2);
}

eng::Vec2 Field::screenToCenterCell(const eng::Vec2& point) const {
    eng::Vec2 c = worldToLocal(point);
    return cellCenter(int(c.x), int(c.y));
}

eng::Vec2 Field::indexToCenterCell(int index) const {
    // An index off the field becomes cell (-1, -1) and still yields a point; nothing in the result
    // marks it as invalid.
    eng::Vec2 c = IdxToXY(index);
    return cellCenter(int(c.x), int(c.y));
}

void Field::addTower(const eng::Node* tower) {
    if (tower) markCell(screenToIndexCell(tower->getPosition()), true);
}

void Field::removeTower(const eng::Node* tower) {
    // Frees the cell under the tower's present position, so call it before the tower is moved
    // elsewhere.
    if (tower) markCell(screenToIndexCell(tower->getPosition()), false);
}
