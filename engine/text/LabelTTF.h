#pragma once
// A TrueType text label. The content size follows the rasterizer's layout at once; pixels
// are made again only when text, font, size, box or alignment changed, at the next draw.
// Colour and opacity are read at draw time, so an overridden draw may change them and call
// LabelTTF::draw more than once in a frame (a shadow pass, then the label).
#include "backend/Renderer.h"
#include "scene/Node.h"
#include "text/FontRasterizer.h"
#include <memory>
#include <string>
#include <vector>

namespace eng {

class LabelTTF : public Node, public RGBAProtocol {
public:
    // No box, centred, top.
    static LabelTTF* create(const std::string& text, const std::string& fontPath, float size);
    static LabelTTF* create(const std::string& text, const std::string& fontPath, float size,
                            const Size& dimensions, TextHAlign hAlign, TextVAlign vAlign = TextVAlign::Top);
    ~LabelTTF() override;

    // Used for any font file that cannot be read ("Fonts/DejaVuSans.ttf" unless set). Each
    // missing font name is logged once per process.
    static void setFallbackFont(const std::string& path);
    static const std::string& getFallbackFont();
    // Forgets cached font bytes and which names were reported missing.
    static void purgeFontCache();

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& fontPath);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setDimensions(const Size& box);
    const Size& getDimensions() const { return box_; }
    void setHorizontalAlignment(TextHAlign a);
    TextHAlign getHorizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextVAlign a);
    TextVAlign getVerticalAlignment() const { return vAlign_; }

    void setColor(const Color3B& c) override { color_ = c; }
    Color3B getColor() const override { return color_; }
    void setOpacity(uint8_t o) override { opacity_ = o; }
    uint8_t getOpacity() const override { return opacity_; }
    void setBlendMode(BlendMode b) { blend_ = b; }
    BlendMode getBlendMode() const { return blend_; }

    // The layout behind the content size: lines and where they sit in the box.
    const TextLayout& getLayout() const { return layout_; }
    // The backend texture was lost (context loss): make it again at the next draw.
    void invalidateTexture();

    void draw(Renderer& r, const Affine& world) override;

protected:
    LabelTTF();
    bool initWith(const std::string& text, const std::string& fontPath, float size, const Size& box,
                  TextHAlign h, TextVAlign v);
    TextRequest request() const;
    void relayout();
    void releaseTexture();

    std::string text_, fontName_;
    float fontSize_ = 12;
    Size box_;
    TextHAlign hAlign_ = TextHAlign::Center;
    TextVAlign vAlign_ = TextVAlign::Top;
    Color3B color_;
    uint8_t opacity_ = 255;
    BlendMode blend_ = BlendMode::Normal;

    std::shared_ptr<const std::vector<uint8_t>> font_;
    std::string fontPath_; // resolved path of the bytes in font_
    TextLayout layout_;
    bool pixelsDirty_ = true;
    TextureHandle tex_;
    Renderer* texOwner_ = nullptr;
};

} // namespace eng
