#pragma once
// The parameters of one particle effect, as its positional file gives them
// ("Particles/" + name + ".plist", see particles/ParticleFile.h for the indices).
#include "core/Ref.h"
#include "data/GQuadParticleSystem.h"
#include <string>
#include <vector>

class ParticleInfo : public eng::Ref {
public:
    // Autoreleased. Entries past the end read as 0.
    static ParticleInfo* createWithValues(std::vector<float> values);
    // The file of a particle name; null when it cannot be read or is no array.
    static ParticleInfo* createWithName(const std::string& name);
    static std::string fileForName(const std::string& name) { return "Particles/" + name + ".plist"; }

    // A new system with room for the total particles and every parameter of the file set, in
    // the file's order (duration, gravity, angle, radial acceleration, position and its
    // variance, life, speed, sizes, colours, spins). Autoreleased; never null.
    GQuadParticleSystem* create() const;

    float value(size_t index) const { return index < values_.size() ? values_[index] : 0.f; }
    size_t size() const { return values_.size(); }

private:
    ParticleInfo() = default;
    std::vector<float> values_;
};
