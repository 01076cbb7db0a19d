/*
 * Hands out one shared hook set, built empty on first use.
 */
#include "battle/BattleSeams.h"

BattleSeams& battleSeams() {
    static BattleSeams seams;
    return seams;
}
