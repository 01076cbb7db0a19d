/*
 * Turns pixel functions into PNG files and puts the engine's shared state into a known condition
 * around each test. Pixels are sampled into a raw buffer, encoded in memory, then written to a
 * temporary folder that comes first in the search paths, so tests load images by bare name. Setup
 * has to run before any image is written, because it creates that folder.
 */
#include "render_test_support.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace rt {

namespace {
void collect(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    auto* p = static_cast<uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}
} // namespace

std::vector<uint8_t> encodePng(int w, int h, const PixelFn& px, bool opaque) {
    int comp = opaque ? 3 : 4;
    std::vector<uint8_t> raw(size_t(w) * size_t(h) * size_t(comp));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            eng::Color4B c = px(x, y);
            // Rows are packed without padding: with w 8 and comp 4, pixel (3,2) starts at byte
            // (2*8+3)*4 = 76.
            uint8_t* d = raw.data() + (size_t(y) * size_t(w) + size_t(x)) * size_t(comp);
            d[0] = c.r;
            d[1] = c.g;
            d[2] = c.b;
            if (!opaque) d[3] = c.a;
        }
    std::vector<uint8_t> out;
    stbi_write_png_to_func(collect, &out, w, h, comp, raw.data(), w * comp);
    return out;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // An empty vector skips fwrite and still leaves a valid zero-byte file.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing comes first so the file is closed even after a short write, and errors flushing
    // buffered data count as failure.
    return std::fclose(f) == 0 && ok;
}

void RenderTest::SetUp() {
    eng::Director::reset();
    eng::TextureCache::instance().removeAllTextures();
    eng::SpriteFrameCache::instance().removeSpriteFrames();
    eng::Texture2D::setDefaultAlphaPixelFormat(eng::PixelFormat::RGBA4444);
    // mkdtemp fills in the X's in place, so this must be a writable array.
    char tmpl[] = "/tmp/bh-render-XXXXXX";
    const char* d = mkdtemp(tmpl);
    ASSERT_NE(d, nullptr);
    dir = std::string(d) + "/";
    savedPaths = eng::FileUtils::instance().getSearchPaths();
    eng::FileUtils::instance().setSearchPaths({dir, std::string(BH_FIXTURES_DIR) + "/" + topic() + "/"});
    eng::Director::instance().setBackend(&backend);
}

void RenderTest::TearDown() {
    eng::ReleasePool::instance().drain();
    eng::SpriteFrameCache::instance().removeSpriteFrames();
    eng::TextureCache::instance().removeAllTextures();
    // Drops the director's pointer to the backend, a member that dies with the fixture.
    eng::Director::reset();
    eng::Texture2D::setDefaultAlphaPixelFormat(eng::PixelFormat::RGBA4444);
    eng::FileUtils::instance().setSearchPaths(savedPaths);
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
}

std::string RenderTest::png(const std::string& name, int w, int h, const PixelFn& px, bool opaque) {
    EXPECT_TRUE(writeFile(dir + name, encodePng(w, h, px, opaque)));
    return name;
}

} // namespace rt
