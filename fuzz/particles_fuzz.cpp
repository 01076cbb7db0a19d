// Particle file: any bytes must parse or fail cleanly, and the system built from them must run.
#include "backend/NullBackend.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Ref.h"
#include "particles/ParticleFile.h"
#include "scene/Director.h"
#include <cstddef>
#include <cstdint>
#include <string>

using namespace eng;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        setLogSink([](const std::string&) {});
        Director::instance();
        return true;
    }();
    (void)once;
    // The same seed for each input makes a run depend on the input's bytes, so a failure can be
    // repeated.
    randomSeed(1);
    auto values = parseParticleArray(reinterpret_cast<const char*>(data), size);
    if (values) {
        ParticleSystemQuad* ps = createParticleSystemFromArray(*values);
        ps->setEmissionRate(particleValue(*values, 0));
        NullRenderer r;
        // Eight steps of 0.125 s run the system for one second, drawing after each step.
        for (int i = 0; i < 8; ++i) {
            ps->update(0.125f);
            ps->visit(r);
        }
    }
    // Emptied for each input so that pooled objects don't pile up over a long run.
    ReleasePool::instance().drain();
    return 0;
}
