#include "data/GQuadParticleSystem.h"
#include "app/GamePause.h"
#include "battle/Game.h"

GQuadParticleSystem* GQuadParticleSystem::create(unsigned totalParticles) {
    auto* p = new GQuadParticleSystem();
    if (!p->initWithTotalParticles(totalParticles)) {
        delete p;
        return nullptr;
    }
    return eng::autoreleased(p);
}

void GQuadParticleSystem::update(float dt) {
    if (IsGamePaused()) return;
    eng::ParticleSystemQuad::update(dt * Game::getInstance().getGameSpeedVal());
}
