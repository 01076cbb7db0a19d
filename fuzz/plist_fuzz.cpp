// Arbitrary bytes through the property-list reader, every value walked, and an atlas built
// from the same description.
#include "FuzzSupport.h"
#include "plist/Plist.h"
#include "render/SpriteFrameCache.h"

namespace {

// Volatile, so the compiler must keep the writes and can't drop the reads that feed them.
volatile size_t g_sink;

void walk(const eng::PlistValue& v, int depth) {
    // The float is compared with 0 because converting one outside the range of size_t would be
    // undefined.
    g_sink = g_sink + v.size() + v.asString().size() + size_t(v.asInt()) + size_t(v.asFloat() != 0) +
             size_t(v.asBool());
    // Bounds the recursion: a value at depth 65 is still read, but its children are not.
    if (depth > 64) return;
    for (const auto& kv : v.entries()) {
        g_sink = g_sink + kv.first.size();
        walk(kv.second, depth + 1);
    }
    for (size_t i = 0; i < v.size(); ++i)
        walk(v.at(i), depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Comes first because it also sets the search path through which fuzz.plist is found.
    eng::Texture2D* texture = fuzz::atlasTexture(8);
    walk(eng::parsePlist(reinterpret_cast<const char*>(data), size), 0);
    fuzz::writeInput("fuzz.plist", data, size, false);
    eng::SpriteFrameCache::instance().addSpriteFramesWithFile("fuzz.plist", texture);
    eng::SpriteFrameCache::instance().removeSpriteFrames();
    eng::ReleasePool::instance().drain();
    return 0;
}
