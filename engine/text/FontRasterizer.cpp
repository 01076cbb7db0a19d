/*
 * Breaks text into lines, places them in a box, and supplies the rasterizer in use. layoutText
 * splits at newlines, wraps each paragraph if the box has a width, then aligns the lines, taking
 * all widths from a callback so that it needs no font itself. NullFontMetric feeds it a fixed
 * advance per code point and serves whenever no rasterizer has been installed.
 */
#include "text/FontRasterizer.h"
#include <algorithm>
#include <cmath>

namespace eng {

namespace {

NullFontMetric& nullMetric() {
    static NullFontMetric m;
    return m;
}

// Returns a reference to the pointer itself, so that setFontRasterizer can assign through it.
FontRasterizer*& current() {
    static FontRasterizer* r = nullptr;
    return r;
}

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Byte length of the code point starting at i (stray bytes count alone).
size_t codePointLength(const std::string& s, size_t i) {
    size_t n = 1;
    // The length comes from the continuation bytes that follow, not from the lead byte, and is
    // capped at 4. The bytes C3 A9 give 2.
    while (i + n < s.size() && isContinuation(static_cast<unsigned char>(s[i + n])) && n < 4)
        ++n;
    return n;
}

// Greedy word wrap of one paragraph (no '\n') into lines no wider than maxWidth. Widths of
// words and spaces are added up rather than measuring every candidate line, which keeps long
// texts linear; the small kerning error this makes is harmless for breaking.
void wrapParagraph(const std::string& para, float maxWidth,
                   const std::function<float(const std::string&)>& widthOf, std::vector<std::string>& out) {
    // With 6 per character and maxWidth 60, "hello big world" puts 30 + 6 + 18 = 54 on the first
    // line; adding "world" would make 90, so it starts the second. Runs of spaces shrink to one,
    // and leading and trailing ones vanish.
    const float space = widthOf(" ");
    std::string cur;
    float curW = 0;
    auto flush = [&] {
        out.push_back(cur);
        cur.clear();
        curW = 0;
    };
    size_t i = 0;
    while (i < para.size()) {
        while (i < para.size() && para[i] == ' ')
            ++i;
        size_t j = i;
        while (j < para.size() && para[j] != ' ')
            ++j;
        // Only trailing spaces were left.
        if (j == i) break;
        std::string w = para.substr(i, j - i);
        i = j;
        float ww = widthOf(w);
        if (!cur.empty() && curW + space + ww <= maxWidth) {
            cur += " " + w;
            curW += space + ww;
            continue;
        }
        if (!cur.empty()) flush();
        if (ww <= maxWidth) {
            cur = std::move(w);
            curW = ww;
            continue;
        }
        // Too wide alone: break between characters, at least one per line.
        for (size_t k = 0; k < w.size();) {
            size_t len = codePointLength(w, k);
            std::string ch = w.substr(k, len);
            float cw = widthOf(ch);
            // The check for an empty line places a character wider than maxWidth anyway, so the
            // loop moves on. The last piece stays in cur, and the next word may join it.
            if (!cur.empty() && curW + cw > maxWidth) flush();
            cur += ch;
            curW += cw;
            k += len;
        }
    }
    // An empty or blank paragraph still yields one empty line, which keeps blank lines in the
    // text.
    out.push_back(cur);
}

} // namespace

int bitmapSide(float points) {
    // Written as a negation so that NaN gives 0 as well as zero and negative sizes. The cap is
    // applied before the conversion, so a huge float cannot overflow int.
    if (!(points > 0)) return 0;
    return int(std::min(std::ceil(points), float(FontRasterizer::kMaxSide)));
}

size_t utf8Length(const std::string& s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i += codePointLength(s, i))
        ++n;
    return n;
}

TextLayout layoutText(const TextRequest& req, float lineHeight,
                      const std::function<float(const std::string&)>& widthOf) {
    TextLayout out;
    std::vector<std::string> lines;
    // Empty text gives no lines at all, while "a\n" gives two, the second one empty.
    if (!req.text.empty()) {
        size_t start = 0;
        while (true) {
            size_t nl = req.text.find('\n', start);
            std::string para =
                req.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            if (!para.empty() && para.back() == '\r') para.pop_back(); // texts written on Windows
            if (req.box.width > 0)
                wrapParagraph(para, req.box.width, widthOf, lines);
            else
                lines.push_back(para);
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
    }
    float textW = 0;
    for (const std::string& l : lines) {
        TextLine tl;
        tl.text = l;
        // The finished line is measured whole, so alignment uses its real width and not the sum
        // used for wrapping.
        tl.width = widthOf(l);
        textW = std::max(textW, tl.width);
        out.lines.push_back(std::move(tl));
    }
    float textH = lineHeight * float(out.lines.size());
    out.size.width = req.box.width > 0 ? req.box.width : textW;
    out.size.height = req.box.height > 0 ? req.box.height : textH;

    float top = 0;
    // Text taller than the box gets a negative top: three lines of 10 in a height of 20 start at
    // -5 when centred and at -10 at the bottom. No line is dropped.
    if (req.vAlign == TextVAlign::Center)
        top = (out.size.height - textH) / 2;
    else if (req.vAlign == TextVAlign::Bottom)
        top = out.size.height - textH;
    for (size_t i = 0; i < out.lines.size(); ++i) {
        TextLine& tl = out.lines[i];
        float x = 0;
        if (req.hAlign == TextHAlign::Center)
            x = (out.size.width - tl.width) / 2;
        else if (req.hAlign == TextHAlign::Right)
            x = out.size.width - tl.width;
        tl.origin = Vec2(x, top + lineHeight * float(i));
    }
    return out;
}

TextLayout NullFontMetric::measure(const TextRequest& req) {
    // Sizes come from content files: no NaN, nothing absurd.
    float size = req.size > 0 ? std::min(req.size, float(kMaxSide)) : 0.0f;
    // Each code point is 0.6 of the size wide and a line is as high as the size, so "abc" at size
    // 10 measures 18 by 10.
    float advance = size * 3 / 5;
    return layoutText(req, size, [advance](const std::string& s) { return advance * float(utf8Length(s)); });
}

TextBitmap NullFontMetric::rasterize(const TextRequest& req) {
    TextLayout l = measure(req);
    TextBitmap b;
    b.width = bitmapSide(l.size.width);
    b.height = bitmapSide(l.size.height);
    return b;
}

FontRasterizer& fontRasterizer() {
    return current() ? *current() : nullMetric();
}

// The pointer is stored without taking ownership, so the object must live as long as it is
// installed. Null brings back the fallback, and the old pointer is returned so that a caller can
// restore it.
FontRasterizer* setFontRasterizer(FontRasterizer* r) {
    FontRasterizer* old = current();
    current() = r;
    return old;
}

} // namespace eng
