#pragma once
// The eight grid directions (rows grow southwards), with their names.
#include "core/Types.h"

enum _DirectionsType {
    DirEast = 0,
    DirSouthEast = 1,
    DirSouth = 2,
    DirSouthWest = 3,
    DirWest = 4,
    DirNorthWest = 5,
    DirNorth = 6,
    DirNorthEast = 7,
    DirNone = 8,
};

class Directions {
public:
    // The step of a direction in cells; (0, 0) for DirNone or any other value.
    static eng::Vec2 typeToDir(int type);
    // "East" … "NorthEast"; "" for DirNone or any other value.
    static const char* typeToName(int type);
};
