#include "render/ImageDecode.h"
#include "render/Texture2D.h"
#include <algorithm>
#include <climits>
#include <cstring>

// The decoder is private to this file (static functions), so no other copy can clash with it.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 8192
#include <cstdlib>
// Every allocation of the decoder is bounded by what the image's header allows, so forged
// lengths in a small file cannot make it reserve gigabytes.
namespace {
thread_local size_t g_allocLimit = 0;
thread_local size_t g_largestAsked = 0;
void* boundedMalloc(size_t n) {
    g_largestAsked = n > g_largestAsked ? n : g_largestAsked;
    return n <= g_allocLimit ? std::malloc(n) : nullptr;
}
void* boundedRealloc(void* p, size_t n) {
    g_largestAsked = n > g_largestAsked ? n : g_largestAsked;
    return n <= g_allocLimit ? std::realloc(p, n) : nullptr;
}
} // namespace
#define STBI_MALLOC(sz) boundedMalloc(sz)
#define STBI_REALLOC(p, newsz) boundedRealloc(p, newsz)
#define STBI_FREE(p) std::free(p)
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

namespace {

// A PNG whose every chunk lies within the input (a chunk length is trusted by the decoder to
// size its buffers).
bool chunksWithinInput(const uint8_t* data, size_t len) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (len < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
    size_t at = 8;
    while (at + 12 <= len) {
        uint32_t n = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 |
                     data[at + 3];
        if (n > len - at - 12) return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
        at += 12 + size_t(n);
    }
    return at == len; // the decoder reports a missing end itself
}

} // namespace

size_t decodeLargestRequest() {
    return g_largestAsked;
}

bool decodeImage(const uint8_t* data, size_t len, DecodedImage& out) {
    out = DecodedImage();
    g_largestAsked = 0;
    if (!data || len == 0 || len > size_t(INT_MAX)) return false;
    int w = 0, h = 0, comp = 0;
    // Check the size before decoding, so a forged header cannot make us allocate gigabytes.
    if (!stbi_info_from_memory(data, int(len), &w, &h, &comp)) return false;
    if (w <= 0 || h <= 0 || w > Texture2D::kMaxSide || h > Texture2D::kMaxSide ||
        long(w) * long(h) > Texture2D::kMaxPixels)
        return false;
    if (!chunksWithinInput(data, len)) return false;
    // The decoder's largest buffers: the inflated rows (a filter byte each, up to 16 bits per
    // channel) and the compressed data, each of which it may grow to twice what it needs.
    size_t rows = (size_t(w) * 8 + 1) * size_t(h);
    g_allocLimit = 2 * std::max(rows, len) + 4096;
    unsigned char* px = stbi_load_from_memory(data, int(len), &w, &h, &comp, 4);
    g_allocLimit = 0;
    if (!px) return false;
    out.width = w;
    out.height = h;
    out.hasAlpha = comp == 2 || comp == 4;
    out.rgba.assign(px, px + size_t(w) * size_t(h) * 4);
    stbi_image_free(px);
    return true;
}

} // namespace eng
