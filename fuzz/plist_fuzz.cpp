// Arbitrary bytes through the property-list reader and an atlas built from what parsed.
#include "plist/Plist.h"
#include "render/SpriteFrameCache.h"
#include "core/Ref.h"
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::PlistValue v = eng::parsePlist(reinterpret_cast<const char*>(data), size);
    volatile size_t sink = 0;
    sink += v.size();
    for (const auto& kv : v.entries())
        sink += kv.first.size() + size_t(kv.second.asInt());
    for (size_t i = 0; i < v.size(); ++i)
        sink += v.at(i).asString().size();
    (void)sink;
    eng::ReleasePool::instance().drain();
    return 0;
}
