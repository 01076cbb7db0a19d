/*
 * Every draw comes from one unguarded global state, so the order of calls decides who gets which
 * number.
 */
#include "core/Random.h"

namespace eng {

namespace {
// xorshift64*: small, fast, and the same sequence on every platform.
uint64_t g_state = 0x9E3779B97F4A7C15ull;
} // namespace

void randomSeed(uint64_t seed) {
    // A zero state would stay zero through the shifts and xors.
    g_state = seed ? seed : 0x9E3779B97F4A7C15ull;
}

uint32_t randomU32() {
    g_state ^= g_state >> 12;
    g_state ^= g_state << 25;
    g_state ^= g_state >> 27;
    return uint32_t((g_state * 0x2545F4914F6CDD1Dull) >> 32);
}

int randomInt(int lo, int hi) {
    if (hi <= lo) return lo;
    // In 64 bits the full int range gives 2^32 without overflow.
    uint64_t span = uint64_t(int64_t(hi) - int64_t(lo)) + 1;
    return int(int64_t(lo) + int64_t(randomU32() % span));
}

float random01() {
    // 24 bits fit a float exactly, so the maximum is 16777215 / 16777216, below 1.
    return float(randomU32() >> 8) * (1.0f / 16777216.0f);
}
float randomMinus1To1() {
    return random01() * 2.0f - 1.0f;
}

} // namespace eng
