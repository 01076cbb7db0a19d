// Arbitrary bytes through the image decoder and the texture built from it.
#include "render/ImageDecode.h"
#include "render/Texture2D.h"
#include "core/Ref.h"
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::DecodedImage img;
    if (eng::decodeImage(data, size, img)) {
        eng::Texture2D* t =
            eng::Texture2D::createWithImageData(data, size, eng::PixelFormat::RGBA4444, false, "fuzz");
        (void)t;
    }
    eng::ReleasePool::instance().drain();
    return 0;
}
