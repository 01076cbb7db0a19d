#pragma once
// A quad particle system on the battle clock: faster at a higher game speed, frozen while the
// game is paused.
#include "particles/ParticleSystemQuad.h"

class GQuadParticleSystem : public eng::ParticleSystemQuad {
public:
    // Room for totalParticles live particles; autoreleased.
    static GQuadParticleSystem* create(unsigned totalParticles);

    // dt times the game speed factor; nothing while the game is paused.
    void update(float dt) override;

private:
    GQuadParticleSystem() = default;
};
