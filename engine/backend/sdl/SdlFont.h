#pragma once
// Text to pixels with SDL2_ttf: white glyphs, coverage in alpha (straight), so a label tints
// them with its vertex colour. Opened fonts are kept by (file, size).
#include "text/FontRasterizer.h"
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace eng {

// Also serves labels as their rasterizer (setFontRasterizer), laying lines out like the
// null metric but with the font's real widths and line height.
class SdlFontRasterizer : public FontRasterizer {
public:
    TextLayout measure(const TextRequest& req) override;
    TextBitmap rasterize(const TextRequest& req) override;

    enum class Align { Left, Center, Right };
    enum class VAlign { Top, Center, Bottom };

    SdlFontRasterizer();
    ~SdlFontRasterizer();
    SdlFontRasterizer(const SdlFontRasterizer&) = delete;
    SdlFontRasterizer& operator=(const SdlFontRasterizer&) = delete;
    bool ok() const { return ttfReady_; }

    // RGBA8888 rows top to bottom into rgba, w x h. wrapWidth > 0 wraps words at that many
    // pixels and makes the image exactly that wide, lines placed by align; 0 breaks only at
    // '\n' and fits the text. boxHeight > 0 makes the image that high, the text placed by
    // valign and cut where it does not fit. False when the font cannot be used.
    bool render(const std::string& fontPath, float size, const std::string& text, int wrapWidth,
                std::vector<uint8_t>& rgba, int& w, int& h, Align align = Align::Center, int boxHeight = 0,
                VAlign valign = VAlign::Center);
    // The text's own extent: its widest line and the height of all lines, wrapped at
    // wrapWidth when that is > 0.
    bool measure(const std::string& fontPath, float size, const std::string& text, int wrapWidth, int& w,
                 int& h);

    size_t cachedFonts() const { return fonts_.size(); }
    void clearCache();

    static constexpr size_t kMaxCachedFonts = 32;
    static constexpr int kMaxSide = 4096;
    static constexpr size_t kMaxTextBytes = 64 * 1024;

private:
    TTF_Font* font(const std::string& path, float size);

    bool ttfReady_ = false;
    // A font that failed to open is remembered as null so it is not retried every frame.
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

} // namespace eng
