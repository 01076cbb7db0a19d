// Resets of the engine's process-wide state, for every binary that links the engine.
#include "core/MainThread.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"
#include "scene/Director.h"
#include "support/TestReset.h"

namespace {
const TestReset kResets[] = {
    {"director", [] { eng::Director::reset(); }},
    {"main-thread queue", [] { eng::MainThread::instance().clear(); }},
    {"sprite frames", [] { eng::SpriteFrameCache::instance().removeSpriteFrames(); }},
    {"textures", [] { eng::TextureCache::instance().removeAllTextures(); }},
};
} // namespace
