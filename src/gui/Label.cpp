/*
 * Makes labels from a bare font name or a font path, and draws the drop shadow as an extra pass of
 * the base label's own drawing.
 */
#include "gui/Label.h"
#include <algorithm>

using namespace eng;

std::string Label::fontPath(const std::string& font) {
    // The length test comes first because size() - 4 would wrap around for a shorter name and make
    // compare throw; "abc" goes straight to "Fonts/abc.ttf".
    if (font.size() >= 4 && font.compare(font.size() - 4, 4, ".ttf") == 0) return font;
    return "Fonts/" + font + ".ttf";
}

Label* Label::create(const std::string& text, const std::string& font, float size, const Size& dimensions,
                     TextHAlign h, TextVAlign v) {
    auto* l = new Label();
    if (!l->initWith(text, fontPath(font), size, dimensions, h, v)) {
        delete l;
        return nullptr;
    }
    return autoreleased(l);
}

Label* Label::create(const std::string& text, const std::string& font, float size) {
    return create(text, font, size, Size(), TextHAlign::Center, TextVAlign::Top);
}

void Label::draw(Renderer& r, const Affine& world) {
    if (shadow_ != Vec2()) {
        Color3B c = color_;
        uint8_t o = opacity_;
        color_ = Color3B(0, 0, 0);
        // Opacity 255 gives a shadow of 127, and 10 gives 8 rather than 5. Colour and opacity are
        // restored before the real pass.
        opacity_ = uint8_t(std::max(8, o / 2));
        LabelTTF::draw(r, world.translated(shadow_.x, shadow_.y));
        color_ = c;
        opacity_ = o;
    }
    LabelTTF::draw(r, world);
}

void setNodeColor4B(Node* node, const Color4B& c) {
    auto* rgba = dynamic_cast<RGBAProtocol*>(node);
    if (!rgba) return;
    rgba->setColor(Color3B(c.r, c.g, c.b));
    rgba->setOpacity(c.a);
}
