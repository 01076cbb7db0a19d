#include "data/ParticleInfo.h"
#include "particles/ParticleFile.h"
#include <cmath>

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
    using namespace eng;
    auto color = [this](size_t i) { return Color4F(value(i), value(i + 1), value(i + 2), value(i + 3)); };
    float total = value(kPFTotalParticles);
    unsigned count = total > 0 ? unsigned(std::fmin(total, float(ParticleSystemQuad::kMaxParticles))) : 0;
    GQuadParticleSystem* ps = GQuadParticleSystem::create(count);
    ps->setDuration(value(kPFDuration));
    ps->setGravity(Vec2(value(kPFGravityX), value(kPFGravityY)));
    ps->setAngle(value(kPFAngle));
    ps->setAngleVar(value(kPFAngleVar));
    ps->setRadialAccel(value(kPFRadialAccel));
    ps->setRadialAccelVar(value(kPFRadialAccelVar));
    ps->setSourcePosition(Vec2(value(kPFSourceX), value(kPFSourceY)));
    ps->setPosVar(Vec2(value(kPFPosVarX), value(kPFPosVarY)));
    ps->setLife(value(kPFLife));
    ps->setLifeVar(value(kPFLifeVar));
    ps->setSpeed(value(kPFSpeed));
    ps->setSpeedVar(value(kPFSpeedVar));
    ps->setStartSize(value(kPFStartSize));
    ps->setStartSizeVar(value(kPFStartSizeVar));
    ps->setEndSize(value(kPFEndSize));
    ps->setStartColor(color(kPFStartColor));
    ps->setStartColorVar(color(kPFStartColorVar));
    ps->setEndColor(color(kPFEndColor));
    ps->setEndColorVar(color(kPFEndColorVar));
    ps->setStartSpin(value(kPFStartSpin));
    ps->setStartSpinVar(value(kPFStartSpinVar));
    ps->setEndSpin(value(kPFEndSpin));
    ps->setEndSpinVar(value(kPFEndSpinVar));
    return ps;
}
