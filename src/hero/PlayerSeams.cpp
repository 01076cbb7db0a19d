/*
 * Holds the shared PlayerSeams, built on the first playerSeams call.
 */
#include "hero/PlayerSeams.h"

PlayerSeams& playerSeams() {
    static PlayerSeams seams;
    return seams;
}
