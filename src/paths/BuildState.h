#pragma once
// What a road or an enemy's traveler has to lay next.
enum BuildState {
    BuildNone = 0,    // nothing to do
    BuildInitial = 1, // the first path: an enemy copies its road's, a road lays its own
    BuildCheck = 2,   // lay again only if a tower now blocks the way
    BuildAll = 3,     // lay again from where the mover stands
};
