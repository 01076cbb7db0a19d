#pragma once
// Decoding of image files (PNG) into RGBA8888 rows, top to bottom.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

struct DecodedImage {
    int width = 0, height = 0;
    bool hasAlpha = false; // the file held an alpha channel
    std::vector<uint8_t> rgba;
};

// False for anything that is not a well-formed image within the texture size limits.
// Allocations are bounded by what the header's size needs, and chunk lengths by the input.
bool decodeImage(const uint8_t* data, size_t len, DecodedImage& out);
// The largest buffer the last decode on this thread asked the allocator for (granted or not).
size_t decodeLargestRequest();

} // namespace eng
