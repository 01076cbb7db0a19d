/*
 * Hands the base particle system a time step scaled by the game clock, and skips the step entirely
 * while that clock is paused.
 */
#include "data/GQuadParticleSystem.h"
#include "base/GameClock.h"

GQuadParticleSystem* GQuadParticleSystem::create(unsigned totalParticles) {
    auto* p = new GQuadParticleSystem();
    if (!p->initWithTotalParticles(totalParticles)) {
        delete p;
        return nullptr;
    }
    return eng::autoreleased(p);
}

void GQuadParticleSystem::update(float dt) {
    const GameClock& clock = GameClock::getInstance();
    if (clock.isPaused()) return;
    eng::ParticleSystemQuad::update(clock.scaled(dt));
}
