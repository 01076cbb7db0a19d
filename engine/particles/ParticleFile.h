#pragma once
// The game's positional particle file: a property-list <array> whose entries are numbers
// (usually written as <string>s), read by index. A missing index reads as 0.
#include "particles/ParticleSystemQuad.h"
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// What each index of the array sets.
enum ParticleFileIndex : size_t {
    kPFDuration = 1,
    kPFGravityX = 2,
    kPFGravityY = 3,
    kPFAngle = 4,
    kPFAngleVar = 5,
    kPFRadialAccel = 6,
    kPFRadialAccelVar = 7,
    kPFSourceX = 8,
    kPFSourceY = 9,
    kPFPosVarX = 10,
    kPFPosVarY = 11,
    kPFLife = 12,
    kPFLifeVar = 13,
    kPFSpeed = 14,
    kPFSpeedVar = 15,
    kPFStartSize = 16,
    kPFStartSizeVar = 17,
    kPFEndSize = 18,
    kPFStartColor = 19,    // r, g, b, a at 19..22
    kPFStartColorVar = 23, // 23..26
    kPFEndColor = 27,      // 27..30
    kPFEndColorVar = 31,   // 31..34
    kPFTotalParticles = 35,
    kPFStartSpin = 37,
    kPFStartSpinVar = 38,
    kPFEndSpin = 39,
    kPFEndSpinVar = 40,
    kPFEntryCount = 41, // 0 and 36 are not read
};

// The numbers of the array in order; an entry that is not a number reads as 0. Nothing when
// the text is not a property list holding an array. Empty (or blank) text is an empty array.
std::optional<std::vector<float>> parseParticleArray(const char* data, size_t size);
// The same from a file, through FileUtils; nothing when it cannot be read.
std::optional<std::vector<float>> loadParticleArray(const std::string& file);

// Value at an index, 0 past the end.
inline float particleValue(const std::vector<float>& v, size_t index) {
    return index < v.size() ? v[index] : 0.f;
}

// Room for the array's total particles: its entry, at least 0, at most the system's maximum.
unsigned particleArrayCapacity(const std::vector<float>& values);
// Sets every parameter of the table on the system, in the table's order.
void applyParticleArray(ParticleSystemQuad* ps, const std::vector<float>& values);

// A system with room for the array's total particles and every parameter of the table set
// from it (in the table's order). Texture, blending, emission rate and position type are the
// caller's. Autoreleased; never null.
ParticleSystemQuad* createParticleSystemFromArray(const std::vector<float>& values);
// Reads and builds; null when the file cannot be read or parsed.
ParticleSystemQuad* createParticleSystemFromFile(const std::string& file);

} // namespace eng
