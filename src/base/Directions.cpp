/*
 * Answers both direction lookups from one table indexed by the enum value, so the rows must stay
 * in enum order.
 */
#include "base/Directions.h"

namespace {
struct Dir {
    int dx, dy;
    const char* name;
};
const Dir kDirs[9] = {{1, 0, "East"},       {1, 1, "SouthEast"},  {0, 1, "South"},
                      {-1, 1, "SouthWest"}, {-1, 0, "West"},      {-1, -1, "NorthWest"},
                      {0, -1, "North"},     {1, -1, "NorthEast"}, {0, 0, ""}};
const Dir& at(int type) {
    // Row 8 has no step and no name; -1 or 12 ends up there.
    return kDirs[(type >= 0 && type < 8) ? type : 8];
}
} // namespace

eng::Vec2 Directions::typeToDir(int type) {
    return eng::Vec2(float(at(type).dx), float(at(type).dy));
}
const char* Directions::typeToName(int type) {
    return at(type).name;
}
