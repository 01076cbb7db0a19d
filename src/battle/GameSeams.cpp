/*
 * Builds the shared set of hooks on the first call.
 */
#include "battle/GameSeams.h"

GameSeams& gameSeams() {
    static GameSeams seams;
    return seams;
}
