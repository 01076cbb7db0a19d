#pragma once
// Turning text into pixels. Labels ask the process-wide rasterizer for a layout (sizes and
// line places, cheap) whenever their text changes and for pixels only when they draw.
//
// The default rasterizer is a null metric that needs no font and draws nothing:
//   - every character (UTF-8 code point) advances 3/5 of the font size;
//   - a line is one font size high; '\n' starts a new line;
//   - a non-zero box width wraps at spaces; a word wider than the box breaks between
//     characters (text without spaces, such as Chinese, still wraps);
//   - its pixels are empty: only the size is produced.
// Headless runs and tests therefore know every label's size without a font.
#include "core/Types.h"
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

struct TextRequest {
    // The font file's bytes, and the resolved path they came from (a cache key). The bytes
    // may be missing (no font could be read): a rasterizer then draws nothing.
    const std::vector<uint8_t>* fontData = nullptr;
    std::string fontPath;
    float size = 12;
    std::string text; // UTF-8
    // (0,0): as large as the text. A non-zero width wraps at words; a non-zero height fixes
    // the height (lines past it are cut off).
    Size box;
    TextHAlign hAlign = TextHAlign::Center;
    TextVAlign vAlign = TextVAlign::Top;
};

struct TextLine {
    std::string text;
    Vec2 origin; // top-left corner of the line, from the top-left of the box, y down
    float width = 0;
};

struct TextLayout {
    Size size; // the label's content size
    std::vector<TextLine> lines;
};

struct TextBitmap {
    int width = 0, height = 0;
    // width * height * 4 bytes, rows top to bottom: white glyphs, coverage in alpha.
    // Empty: nothing to draw.
    std::vector<uint8_t> rgba;
};

// To plug in a real font engine: measure() should call layoutText() with the font's line
// height and a width function, and rasterize() should draw each line of that layout at its
// origin into a bitmap of the layout size rounded up. The label draws the bitmap one pixel per
// point from its bottom-left corner. Both must cope with missing or broken font bytes.
class FontRasterizer {
public:
    // Rasterizers must not produce bitmaps past this side (labels refuse larger ones).
    static constexpr int kMaxSide = 4096;

    virtual ~FontRasterizer() = default;
    virtual TextLayout measure(const TextRequest& req) = 0;
    virtual TextBitmap rasterize(const TextRequest& req) = 0;
};

// The null metric described at the top of this file.
class NullFontMetric : public FontRasterizer {
public:
    TextLayout measure(const TextRequest& req) override;
    TextBitmap rasterize(const TextRequest& req) override;
};

// The rasterizer in use (the null metric until one is set).
FontRasterizer& fontRasterizer();
// Not owned; it must outlive its use. Null restores the null metric. Returns the previous one.
FontRasterizer* setFontRasterizer(FontRasterizer* r);

// Line breaking and placement shared by rasterizers: widthOf measures one line of text,
// every line is lineHeight high. Alignment places lines inside the box (or the fitted size).
TextLayout layoutText(const TextRequest& req, float lineHeight,
                      const std::function<float(const std::string&)>& widthOf);

// A layout side in points as a bitmap side: rounded up, 0 for nothing (or NaN), at most kMaxSide.
int bitmapSide(float points);

// Number of UTF-8 code points (a stray continuation byte counts as one).
size_t utf8Length(const std::string& s);

} // namespace eng
