/*
 * Builds particle systems from a list of numbers read from a file. createWithName loads the list
 * and wraps it through createWithValues; create() then sizes a new system from the list before
 * applying it.
 */
#include "data/ParticleInfo.h"
#include "particles/ParticleFile.h"

ParticleInfo* ParticleInfo::createWithValues(std::vector<float> values) {
    auto* info = new ParticleInfo();
    info->values_ = std::move(values);
    return eng::autoreleased(info);
}

ParticleInfo* ParticleInfo::createWithName(const std::string& name) {
    std::optional<std::vector<float>> values = eng::loadParticleArray(fileForName(name));
    if (!values) return nullptr;
    return createWithValues(std::move(*values));
}

GQuadParticleSystem* ParticleInfo::create() const {
    GQuadParticleSystem* ps = GQuadParticleSystem::create(eng::particleArrayCapacity(values_));
    eng::applyParticleArray(ps, values_);
    return ps;
}
