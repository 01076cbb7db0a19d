#pragma once
// A texture: pixel size, the format it was converted to, and the backend's handle.
#include "backend/Renderer.h"
#include "core/Ref.h"
#include "core/Types.h"
#include <string>
#include <vector>

namespace eng {

enum class PixelFormat { RGBA8888, RGB888, RGB565, A8, I8, AI88, RGBA4444, RGB5A1 };

const char* pixelFormatName(PixelFormat f);

class Texture2D : public Ref {
public:
    // The format images with alpha are converted to on load (RGBA4444 at start). Images
    // without alpha load as RGB888, which loses nothing they hold.
    static void setDefaultAlphaPixelFormat(PixelFormat f);
    static PixelFormat defaultAlphaPixelFormat();

    // Largest image accepted, in pixels per side and in total.
    static constexpr int kMaxSide = 8192;
    static constexpr long kMaxPixels = 4096L * 4096L;

    // From decoded RGBA8888 pixels (rows top to bottom), converted to `format`. The pixels
    // that reach the backend are the converted ones expanded back, so what is drawn shows the
    // loss of the chosen format. A8 expands to white with the alpha (vertex colours tint it),
    // I8 to grey and opaque. Null for an empty or oversized image. Autoreleased.
    static Texture2D* createWithRGBA(const uint8_t* rgba, int w, int h, PixelFormat format,
                                     const std::string& key = "");
    // From encoded image bytes (PNG). Images with alpha take `alphaFormat`, the others RGB888,
    // unless `forced` is set: then every image takes `alphaFormat`. Null when the bytes do not
    // decode. Autoreleased.
    static Texture2D* createWithImageData(const uint8_t* data, size_t len, PixelFormat alphaFormat,
                                          bool forced, const std::string& key = "");
    // One pixel through a format and back (the conversion createWithRGBA applies).
    static Color4B convertPixel(Color4B in, PixelFormat format);
    ~Texture2D() override;

    int getPixelsWide() const { return handle_.width; }
    int getPixelsHigh() const { return handle_.height; }
    // Points equal pixels (content scale 1).
    Size getContentSize() const { return Size(float(handle_.width), float(handle_.height)); }
    PixelFormat getPixelFormat() const { return format_; }
    bool hasAlpha() const { return hasAlpha_; }
    const std::string& getKey() const { return key_; }
    const TextureHandle* handle() const { return &handle_; }
    // Repeat wrapping in both directions (texture rectangles may run past the edges).
    void setRepeat(bool on);
    bool isRepeat() const { return handle_.repeat; }
    // The converted pixels expanded to RGBA8888 (kept for reloading after a context loss).
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Creates the backend texture again, in the current renderer (after the drawing context was
    // lost, or after the backend changed). The old handle is not destroyed: it went with the
    // lost context.
    void reload();

protected:
    Texture2D() = default;
    bool initWithRGBA(const uint8_t* rgba, int w, int h, PixelFormat format, const std::string& key);
    void upload();

    TextureHandle handle_;
    PixelFormat format_ = PixelFormat::RGBA8888;
    bool hasAlpha_ = true;
    std::string key_;
    std::vector<uint8_t> pixels_;
    // The renderer that made handle_.native, and its serial (the pointer alone may be reused).
    Renderer* owner_ = nullptr;
    uint64_t ownerSerial_ = 0;
    Renderer* liveOwner() const;
};

// The renderer textures go to: the director's backend's, or a null renderer when there is none.
Renderer& textureRenderer();

} // namespace eng
