/*
 * Reduces RGBA pixels to what a chosen format would keep, expands them back to eight bits per
 * channel and hands them to the current renderer. Both factories end in initWithRGBA, which checks
 * the size, converts, stores the pixels and uploads them. The upload notes which renderer made the
 * handle and its serial; the destructor and setRepeat use the handle only while both still match.
 * The stored pixels let reload upload again without the source image.
 */
#include "render/Texture2D.h"
#include "backend/Backend.h"
#include "backend/NullBackend.h"
#include "core/Log.h"
#include "render/ImageDecode.h"
#include "scene/Director.h"

namespace eng {

namespace {
PixelFormat g_defaultAlpha = PixelFormat::RGBA4444;

// Multiplying by 17 spreads the sixteen levels over 0..255, as 15 * 17 = 255. For example, 156
// keeps 9 and becomes 153.
uint8_t expand4(uint8_t v) {
    return uint8_t((v >> 4) * 17);
}
// The top bits are repeated in the low ones so that full stays full: 255 gives q = 31, then 248 |
// 7 = 255. A value between, 100, gives q = 12, then 96 | 3 = 99.
uint8_t expand5(uint8_t v) {
    uint8_t q = v >> 3;
    return uint8_t((q << 3) | (q >> 2));
}
uint8_t expand6(uint8_t v) {
    uint8_t q = v >> 2;
    return uint8_t((q << 2) | (q >> 4));
}
// The weights sum to 1000 and the added 500 rounds to nearest, so white stays 255. Pure red gives
// (76245 + 500) / 1000 = 76.
uint8_t luminance(Color4B c) {
    return uint8_t((c.r * 299 + c.g * 587 + c.b * 114 + 500) / 1000);
}
} // namespace

const char* pixelFormatName(PixelFormat f) {
    switch (f) {
    case PixelFormat::RGBA8888:
        return "RGBA8888";
    case PixelFormat::RGB888:
        return "RGB888";
    case PixelFormat::RGB565:
        return "RGB565";
    case PixelFormat::A8:
        return "A8";
    case PixelFormat::I8:
        return "I8";
    case PixelFormat::AI88:
        return "AI88";
    case PixelFormat::RGBA4444:
        return "RGBA4444";
    case PixelFormat::RGB5A1:
        return "RGB5A1";
    }
    return "?";
}

Renderer& textureRenderer() {
    // Never destroyed: textures may outlive every backend.
    static NullRenderer* nullRenderer = new NullRenderer();
    // exists() is asked first because instance() creates a director when there is none, and a
    // texture destroyed late must not bring one back.
    if (Director::exists())
        if (Backend* b = Director::instance().getBackend()) return b->renderer();
    return *nullRenderer;
}

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat f) {
    g_defaultAlpha = f;
}
PixelFormat Texture2D::defaultAlphaPixelFormat() {
    return g_defaultAlpha;
}

Color4B Texture2D::convertPixel(Color4B c, PixelFormat f) {
    switch (f) {
    case PixelFormat::RGBA8888:
        return c;
    case PixelFormat::RGB888:
        return Color4B(c.r, c.g, c.b, 255);
    case PixelFormat::RGB565:
        return Color4B(expand5(c.r), expand6(c.g), expand5(c.b), 255);
    case PixelFormat::A8:
        return Color4B(255, 255, 255, c.a);
    case PixelFormat::I8: {
        uint8_t l = luminance(c);
        return Color4B(l, l, l, 255);
    }
    case PixelFormat::AI88: {
        uint8_t l = luminance(c);
        return Color4B(l, l, l, c.a);
    }
    case PixelFormat::RGBA4444:
        return Color4B(expand4(c.r), expand4(c.g), expand4(c.b), expand4(c.a));
    case PixelFormat::RGB5A1:
        // One bit of alpha: 127 turns fully clear, 128 fully opaque.
        return Color4B(expand5(c.r), expand5(c.g), expand5(c.b), uint8_t(c.a >= 128 ? 255 : 0));
    }
    return c;
}

Texture2D* Texture2D::createWithRGBA(const uint8_t* rgba, int w, int h, PixelFormat format,
                                     const std::string& key) {
    auto* t = new Texture2D();
    if (!t->initWithRGBA(rgba, w, h, format, key)) {
        delete t;
        return nullptr;
    }
    return autoreleased(t);
}

Texture2D* Texture2D::createWithImageData(const uint8_t* data, size_t len, PixelFormat alphaFormat,
                                          bool forced, const std::string& key) {
    DecodedImage img;
    if (!decodeImage(data, len, img)) return nullptr;
    PixelFormat f = forced || img.hasAlpha ? alphaFormat : PixelFormat::RGB888;
    return createWithRGBA(img.rgba.data(), img.width, img.height, f, key);
}

bool Texture2D::initWithRGBA(const uint8_t* rgba, int w, int h, PixelFormat format, const std::string& key) {
    // The sides are bounded before they are multiplied, so the product cannot overflow. 8192 x
    // 2048 just reaches the total limit and passes; 8192 x 4096 does not.
    if (!rgba || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || long(w) * long(h) > kMaxPixels)
        return false;
    size_t n = size_t(w) * size_t(h);
    pixels_.resize(n * 4);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* s = rgba + i * 4;
        Color4B c = convertPixel(Color4B(s[0], s[1], s[2], s[3]), format);
        uint8_t* d = pixels_.data() + i * 4;
        d[0] = c.r;
        d[1] = c.g;
        d[2] = c.b;
        d[3] = c.a;
    }
    format_ = format;
    // Follows the format and not the pixels: an opaque image forced into RGBA4444 still reports
    // alpha.
    hasAlpha_ = format != PixelFormat::RGB888 && format != PixelFormat::RGB565 && format != PixelFormat::I8;
    key_ = key;
    handle_.width = w;
    handle_.height = h;
    upload();
    return true;
}

void Texture2D::upload() {
    Renderer& r = textureRenderer();
    owner_ = &r;
    ownerSerial_ = r.serial();
    handle_.native = r.createTexture(handle_.width, handle_.height, pixels_.data());
    if (!handle_.native)
        log("texture: the renderer refused %dx%d '%s'", handle_.width, handle_.height, key_.c_str());
    // The repeat flag outlives the native texture, so it is applied again to each new one.
    if (handle_.native && handle_.repeat) r.setTextureRepeat(handle_.native, true);
}

Renderer* Texture2D::liveOwner() const {
    // Only the renderer that made the handle may use it; when the backend is gone or was
    // replaced, the handle went with it.
    if (!handle_.native || !owner_) return nullptr;
    Renderer& r = textureRenderer();
    return &r == owner_ && r.serial() == ownerSerial_ ? &r : nullptr;
}

Texture2D::~Texture2D() {
    if (Renderer* r = liveOwner()) r->destroyTexture(handle_.native);
}

void Texture2D::setRepeat(bool on) {
    // Stored even without a live renderer, so that the next upload picks it up.
    handle_.repeat = on;
    if (Renderer* r = liveOwner()) r->setTextureRepeat(handle_.native, on);
}

void Texture2D::reload() {
    if (pixels_.empty()) return;
    handle_.native = nullptr;
    upload();
}

} // namespace eng
