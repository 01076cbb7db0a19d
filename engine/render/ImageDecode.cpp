#include "render/ImageDecode.h"
#include "render/Texture2D.h"
#include <climits>
#include <cstring>

// The decoder is private to this file (static functions), so no other copy can clash with it.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 8192
// The decoder copies zero bytes from a null pointer on some broken files: harmless, but
// undefined, and the sanitizer builds stop on it.
static inline void* copyBytes(void* d, const void* s, size_t n) {
    return n ? std::memcpy(d, s, n) : d;
}
#define memcpy copyBytes
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop
#undef memcpy

namespace eng {

bool decodeImage(const uint8_t* data, size_t len, DecodedImage& out) {
    out = DecodedImage();
    if (!data || len == 0 || len > size_t(INT_MAX)) return false;
    int w = 0, h = 0, comp = 0;
    // Check the size before decoding, so a forged header cannot make us allocate gigabytes.
    if (!stbi_info_from_memory(data, int(len), &w, &h, &comp)) return false;
    if (w <= 0 || h <= 0 || w > Texture2D::kMaxSide || h > Texture2D::kMaxSide ||
        long(w) * long(h) > Texture2D::kMaxPixels)
        return false;
    unsigned char* px = stbi_load_from_memory(data, int(len), &w, &h, &comp, 4);
    if (!px) return false;
    out.width = w;
    out.height = h;
    out.hasAlpha = comp == 2 || comp == 4;
    out.rgba.assign(px, px + size_t(w) * size_t(h) * 4);
    stbi_image_free(px);
    return true;
}

} // namespace eng
