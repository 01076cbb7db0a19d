#pragma once
// A texture: pixel size, the format it was converted to, and the backend's handle.
#include "backend/Renderer.h"
#include "core/Ref.h"
#include "core/Types.h"
#include <string>
#include <vector>

namespace eng {

enum class PixelFormat { RGBA8888, RGB888, RGB565, A8, I8, AI88, RGBA4444, RGB5A1 };

class Texture2D : public Ref {
public:
    // The format images with alpha are converted to on load (RGBA4444 at start).
    static void setDefaultAlphaPixelFormat(PixelFormat f);
    static PixelFormat defaultAlphaPixelFormat();

    // From decoded RGBA8888 pixels (rows top to bottom), converted to `format`. The pixels
    // that reach the backend are the converted ones expanded back, so what is drawn shows the
    // loss of the chosen format.
    static Texture2D* createWithRGBA(const uint8_t* rgba, int w, int h, PixelFormat format, const std::string& key = "");
    ~Texture2D() override;

    int getPixelsWide() const { return handle_.width; }
    int getPixelsHigh() const { return handle_.height; }
    // Points equal pixels (content scale 1).
    Size getContentSize() const { return Size(float(handle_.width), float(handle_.height)); }
    PixelFormat getPixelFormat() const { return format_; }
    const std::string& getKey() const { return key_; }
    const TextureHandle* handle() const { return &handle_; }
    // Repeat wrapping in both directions (texture rectangles may run past the edges).
    void setRepeat(bool on);
    bool isRepeat() const { return handle_.repeat; }
    // The converted pixels expanded to RGBA8888 (kept for reloading after a context loss).
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Creates the backend texture again (after the drawing context was lost).
    void reload();

protected:
    Texture2D() = default;
    TextureHandle handle_;
    PixelFormat format_ = PixelFormat::RGBA8888;
    std::string key_;
    std::vector<uint8_t> pixels_;
};

} // namespace eng
