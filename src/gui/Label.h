#pragma once
// The game's text label: a TrueType label with an optional drop shadow.
#include "text/LabelTTF.h"

class Label : public eng::LabelTTF {
public:
    // The font file is "Fonts/" + font + ".ttf" (a name already ending in ".ttf" is a path).
    static Label* create(const std::string& text, const std::string& font, float size, const eng::Size& dimensions,
                         eng::TextHAlign h, eng::TextVAlign v = eng::TextVAlign::Top);
    // No box, centred, top.
    static Label* create(const std::string& text, const std::string& font, float size);
    static Label* labelWithString(const std::string& text, const std::string& font, float size) {
        return create(text, font, size);
    }
    static std::string fontPath(const std::string& font);

    void setShadowOffset(const eng::Vec2& p) { shadow_ = p; }
    const eng::Vec2& getShadowOffset() const { return shadow_; }

    // With a shadow: first the label shifted by the offset in black at max(8, opacity / 2),
    // then the label itself.
    void draw(eng::Renderer& r, const eng::Affine& world) override;

protected:
    Label() = default;
    eng::Vec2 shadow_;
};

// Colour (r, g, b) and opacity (a) of any node that has them.
void setNodeColor4B(eng::Node* node, const eng::Color4B& c);
