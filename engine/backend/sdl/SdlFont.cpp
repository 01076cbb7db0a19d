/*
 * Turns text into white pixels with glyph coverage in alpha, along two routes that share one cache
 * of opened fonts. In the first, SDL_ttf wraps and aligns the whole text through renderText, and
 * render pastes the result into a box. In the second, layoutText places the lines using the font's
 * widths, and rasterize draws them one at a time at those positions. Both routes get their font
 * from font(), which can close all cached fonts to make room, so a TTF_Font pointer must not be
 * kept across a lookup of another font.
 */
#include "backend/sdl/SdlFont.h"
#include "core/Log.h"
#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {

int ttfAlign(SdlFontRasterizer::Align a) {
    switch (a) {
    case SdlFontRasterizer::Align::Left:
        return TTF_WRAPPED_ALIGN_LEFT;
    case SdlFontRasterizer::Align::Right:
        return TTF_WRAPPED_ALIGN_RIGHT;
    default:
        return TTF_WRAPPED_ALIGN_CENTER;
    }
}

// The range is tested before font() rounds, so 0.9 is refused although it would round to 1. The
// finite test keeps NaN and infinity away from lround.
bool usableSize(float size) {
    return std::isfinite(size) && size >= 1 && size <= 512;
}

// The text as SDL_ttf renders it, converted to RGBA8888; null for text with nothing to draw.
SDL_Surface* renderText(TTF_Font* f, const std::string& text, int wrapWidth, SdlFontRasterizer::Align align) {
    if (text.empty()) return nullptr;
    // Alignment is a setting stored in the font, and the font is shared through the cache, so it
    // is set again before each render.
    TTF_SetFontWrappedAlign(f, ttfAlign(align));
    // The max keeps a negative width from turning into a huge unsigned one; it becomes 0.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                    Uint32(std::max(wrapWidth, 0)));
    if (!s) return nullptr;
    // RGBA32 means the bytes lie in memory as R, G, B, A on either byte order, which is why the
    // copy loops can read alpha at offset 3.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return rgba;
}

} // namespace

SdlFontRasterizer::SdlFontRasterizer() {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) log("SDL_ttf: %s", TTF_GetError());
}

SdlFontRasterizer::~SdlFontRasterizer() {
    // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    clearCache();
    if (ttfReady_) TTF_Quit();
}

void SdlFontRasterizer::clearCache() {
    for (auto& kv : fonts_)
        if (kv.second) TTF_CloseFont(kv.second);
    fonts_.clear();
}

TTF_Font* SdlFontRasterizer::font(const std::string& path, float size) {
    if (!ttfReady_ || !usableSize(size) || path.empty()) return nullptr;
    // Sizes are rounded to whole numbers for both the key and the opened font: 17.6 and 18.2 share
    // the entry for 18.
    auto key = std::make_pair(path, int(std::lround(size)));
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    // A full cache is emptied as a whole, not one entry at a time. Remembered failures count
    // towards the limit and are forgotten here too, so those files are tried again when next asked
    // for.
    if (fonts_.size() >= kMaxCachedFonts) clearCache();
    TTF_Font* f = TTF_OpenFont(path.c_str(), key.second);
    if (!f) log("font %s: %s", path.c_str(), TTF_GetError());
    fonts_[key] = f;
    return f;
}

bool SdlFontRasterizer::measure(const std::string& fontPath, float size, const std::string& text,
                                int wrapWidth, int& w, int& h) {
    TTF_Font* f = font(fontPath, size);
    if (!f || text.size() > kMaxTextBytes || wrapWidth > kMaxSide) return false;
    SDL_Surface* s = renderText(f, text, wrapWidth, Align::Left);
    if (s) {
        w = std::min(s->w, kMaxSide);
        h = std::min(s->h, kMaxSide);
        SDL_FreeSurface(s);
    } else {
        // With no surface, as for empty text, the width is 0 but the height is still that of one
        // line.
        w = 0;
        h = TTF_FontHeight(f);
    }
    return true;
}

bool SdlFontRasterizer::render(const std::string& fontPath, float size, const std::string& text,
                               int wrapWidth, std::vector<uint8_t>& rgba, int& w, int& h, Align align,
                               int boxHeight, VAlign valign) {
    TTF_Font* f = font(fontPath, size);
    if (!f || text.size() > kMaxTextBytes || wrapWidth > kMaxSide || boxHeight > kMaxSide) return false;
    SDL_Surface* s = renderText(f, text, wrapWidth, align);
    int sw = s ? s->w : 0, sh = s ? s->h : TTF_FontHeight(f);
    // The image is at least one pixel each way: empty text with no wrap width and no box height
    // gives 1 x the font height, fully transparent.
    w = wrapWidth > 0 ? wrapWidth : std::clamp(sw, 1, kMaxSide);
    h = boxHeight > 0 ? boxHeight : std::clamp(sh, 1, kMaxSide);
    rgba.assign(size_t(w) * size_t(h) * 4, 0);
    // Transparent pixels are white too, so filtering at glyph edges does not darken them.
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    if (!s) return true;
    // The offsets go negative when the text is larger than the image. Centring 120 pixels in 100
    // gives dx = -10, and the loop below then copies source columns 10 to 109, cutting ten from
    // each side.
    int dx = align == Align::Left ? 0 : align == Align::Right ? w - sw : (w - sw) / 2;
    int dy = valign == VAlign::Top ? 0 : valign == VAlign::Bottom ? h - sh : (h - sh) / 2;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    const auto* src = static_cast<const uint8_t*>(s->pixels);
    for (int y = std::max(0, -dy); y < sh && y + dy < h; ++y) {
        const uint8_t* row = src + size_t(y) * size_t(s->pitch);
        for (int x = std::max(0, -dx); x < sw && x + dx < w; ++x)
            rgba[(size_t(y + dy) * size_t(w) + size_t(x + dx)) * 4 + 3] = row[size_t(x) * 4 + 3];
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

TextLayout SdlFontRasterizer::measure(const TextRequest& req) {
    TTF_Font* f = req.fontPath.empty() ? nullptr : font(req.fontPath, req.size);
    // Without a usable font the null metric lays the text out, so the caller still gets a layout.
    if (!f) return NullFontMetric().measure(req);
    float lineHeight = float(TTF_FontLineSkip(f));
    return layoutText(req, lineHeight, [f](const std::string& line) {
        int w = 0, h = 0;
        if (line.empty() || TTF_SizeUTF8(f, line.c_str(), &w, &h) != 0) return 0.0f;
        return float(w);
    });
}

TextBitmap SdlFontRasterizer::rasterize(const TextRequest& req) {
    TextBitmap bmp;
    TTF_Font* f = req.fontPath.empty() ? nullptr : font(req.fontPath, req.size);
    if (!f || req.text.size() > kMaxTextBytes) return bmp;
    // This looks up the same path and size again. The entry is already cached, so the lookup
    // cannot clear the cache and f stays open.
    TextLayout layout = measure(req);
    bmp.width = bitmapSide(layout.size.width);
    bmp.height = bitmapSide(layout.size.height);
    // Returns a fresh bitmap so that one positive side is not reported without pixels.
    if (bmp.width <= 0 || bmp.height <= 0) return TextBitmap();
    bmp.rgba.assign(size_t(bmp.width) * size_t(bmp.height) * 4, 0);
    for (size_t i = 0; i + 3 < bmp.rgba.size(); i += 4)
        bmp.rgba[i] = bmp.rgba[i + 1] = bmp.rgba[i + 2] = 255;
    for (const TextLine& line : layout.lines) {
        if (line.text.empty()) continue;
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, line.text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) continue;
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!conv) continue;
        int ox = int(std::lround(line.origin.x)), oy = int(std::lround(line.origin.y));
        const uint8_t* px = static_cast<const uint8_t*>(conv->pixels);
        for (int y = 0; y < conv->h; ++y) {
            int ty = oy + y;
            if (ty < 0 || ty >= bmp.height) continue;
            for (int x = 0; x < conv->w; ++x) {
                int tx = ox + x;
                if (tx < 0 || tx >= bmp.width) continue;
                uint8_t a = px[size_t(y) * size_t(conv->pitch) + size_t(x) * 4 + 3];
                uint8_t& dst = bmp.rgba[(size_t(ty) * size_t(bmp.width) + size_t(tx)) * 4 + 3];
                // Surfaces of neighbouring lines may overlap. Keeping the larger coverage stops
                // the transparent part of one from erasing glyphs of the other: 200 already there
                // and 0 arriving stays 200.
                dst = std::max(dst, a);
            }
        }
        SDL_FreeSurface(conv);
    }
    return bmp;
}

} // namespace eng
