/*
 * Holds the one set of hooks, built on first use.
 */
#include "battle/LevelSeams.h"

LevelSeams& levelSeams() {
    static LevelSeams seams;
    return seams;
}
