#pragma once
// One random source for the whole engine, with a settable seed so runs can be repeated.
#include <cstdint>

namespace eng {

void randomSeed(uint64_t seed);
uint32_t randomU32();
// Uniform integer in [lo, hi] (inclusive); lo when hi < lo.
int randomInt(int lo, int hi);
// Uniform float in [0, 1).
float random01();
// Uniform float in [-1, 1).
float randomMinus1To1();

} // namespace eng
