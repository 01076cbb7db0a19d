/*
 * Turns layout elements into textures, sprites and labels. Sprite builders look for a named frame
 * or load an image through texture2dWithName, then apply colour, flip or placement from the
 * element. Resolution variants are picked by putting the screen size nearest to the window's into
 * the file name. Labels are made directly by labelFromParts, or in two steps: ParseLabelDef fills
 * a reusable definition and CreateLabel makes labels from it until LabelDefFree drops its texts.
 */
#include "gui/GuiXml.h"
#include "base/CALog.h"
#include "data/FS.h"
#include "gui/GuiText.h"
#include "gui/Label.h"
#include "gui/ScreenAdapt.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"
#include "scene/Director.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

using eng::Color3B;
using eng::Color4B;
using eng::PixelFormat;
using eng::Rect;
using eng::Size;
using eng::Vec2;

// The match is exact and case-sensitive, so "rgba8888" gives the default format.
PixelFormat strToTextureFormat(const char* t) {
    if (t) {
        static const struct {
            const char* name;
            PixelFormat f;
        } table[] = {{"RGBA8888", PixelFormat::RGBA8888},
                     {"RGB565", PixelFormat::RGB565},
                     {"A8", PixelFormat::A8},
                     {"I8", PixelFormat::I8},
                     {"AI88", PixelFormat::AI88},
                     {"RGBA4444", PixelFormat::RGBA4444},
                     {"RGB5A1", PixelFormat::RGB5A1}};
        for (auto& e : table)
            if (std::strcmp(t, e.name) == 0) return e.f;
    }
    return eng::Texture2D::defaultAlphaPixelFormat();
}

int string2alignment(const char* t) {
    if (!t) return 1;
    std::string u(t);
    // The cast matters: toupper is undefined for negative values, which a plain char can hold for
    // non-ASCII bytes.
    for (char& c : u)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (u == "LEFT") return 0;
    if (u == "RIGHT") return 2;
    return 1;
}

eng::TextHAlign alignmentToH(int a) {
    return a == 0 ? eng::TextHAlign::Left : (a == 2 ? eng::TextHAlign::Right : eng::TextHAlign::Center);
}

// addImage takes no format argument, so the wanted one is passed through the global default. The
// old default is put back even when loading fails, so later loads are unaffected.
eng::Texture2D* texture2dWithName(const std::string& name, PixelFormat format) {
    if (name.empty()) return nullptr;
    PixelFormat old = eng::Texture2D::defaultAlphaPixelFormat();
    eng::Texture2D::setDefaultAlphaPixelFormat(format);
    eng::Texture2D* t = eng::TextureCache::instance().addImage(name);
    eng::Texture2D::setDefaultAlphaPixelFormat(old);
    return t;
}

eng::SpriteFrame* GetSpriteFrameCache(const std::string& name) {
    if (name.empty()) return nullptr;
    return eng::SpriteFrameCache::instance().spriteFrameByName(name);
}

eng::Sprite* createSprite(const std::string& name) {
    if (name.empty()) return nullptr;
    if (eng::SpriteFrame* f = GetSpriteFrameCache(name)) return eng::Sprite::createWithSpriteFrame(f);
    return eng::Sprite::create(name);
}

void setSpriteColor4B(eng::Node* node, const Color4B& c) {
    setNodeColor4B(node, c);
}

void applyFlip(eng::Sprite* s, const Flip& f) {
    if (!s) return;
    s->setFlipX(f.flipX);
    s->setFlipY(f.flipY);
}

namespace {

// Only the size of the rectangle is used: one of 120x8 at (30, 40) cuts the area (0, 0, 120, 8)
// from the image. A zero or negative size gives no sprite.
eng::Sprite* filler(const Rect& r) {
    if (r.size.width <= 0 || r.size.height <= 0) return nullptr;
    return eng::Sprite::create("Images/healthBar.png", Rect(0, 0, r.size.width, r.size.height));
}

// The closing dot is part of the suffix, as in "_960x640.", so a match must end right where the
// extension begins.
std::string sizeSuffix(Size s) {
    char b[64];
    std::snprintf(b, sizeof b, "_%0.0fx%0.0f.", double(s.width), double(s.height));
    return b;
}

} // namespace

// An unchanged result means that the name already carries the suffix or has no dot; callers
// compare the two names to tell. The suffix replaces the first dot, so "a.b.png" becomes
// "a_960x640.b.png".
std::string resolutionVariantName(const std::string& name) {
    std::string suffix = sizeSuffix(nearestScreenSize(eng::Director::instance().getFrameSize()));
    if (name.find(suffix) != std::string::npos) return name;
    size_t dot = name.find('.');
    if (dot == std::string::npos) return name;
    return name.substr(0, dot) + suffix + name.substr(dot + 1);
}

// An empty name gives a filler of the size in "rect", then a cached frame is tried, then a file.
// "rect" has no effect on a cached frame, and for a file it defaults to the whole texture. Scale
// and position are left to the caller.
eng::Sprite* createSprWithXml(XmlNode e) {
    if (!e) return nullptr;
    std::string name = xml_txt_str(e);
    Rect rect = xml_attr_rect(e, "rect", Rect());
    eng::Sprite* s = nullptr;
    if (name.empty()) {
        s = filler(rect);
    } else if (eng::SpriteFrame* f = GetSpriteFrameCache(name)) {
        s = eng::Sprite::createWithSpriteFrame(f);
    } else {
        // The prefix is added only for the file, after the frame cache was asked for the name as
        // written.
        std::string file = name.find('/') != std::string::npos ? name : "Images/" + name;
        eng::Texture2D* t = texture2dWithName(file, strToTextureFormat(xml_attr_str(e, "format").c_str()));
        if (t) {
            Size ts = t->getContentSize();
            Rect r = xml_attr_rect(e, "rect", Rect(0, 0, ts.width, ts.height));
            s = eng::Sprite::createWithTexture(t, r);
        }
    }
    if (!s) return nullptr;
    setSpriteColor4B(s, xml_attr_color4b(e, "color", Color4B(255, 255, 255, 255)));
    applyFlip(s, xml_attr_flip(e, "flip", Flip()));
    return s;
}

// Names are used as written, without an added "Images/". The result is null when neither frame nor
// texture is found.
eng::Sprite* SpriteFromXml(XmlNode e) {
    if (!e) return nullptr;
    XmlNode file = xml_child(e, "File");
    std::string name = xml_txt_str(file);
    eng::Sprite* s = nullptr;
    bool variant = false;
    Size win = eng::Director::instance().getFrameSize();
    Size standard = nearestScreenSize(win);
    if (xml_attr_bool(e, "cache", false)) {
        s = eng::Sprite::createWithSpriteFrameName(name);
    } else {
        std::string chosen = name;
        std::string v = resolutionVariantName(name);
        if (v == name && name.find(sizeSuffix(standard)) != std::string::npos) {
            variant = true; // chosen by an earlier build
        } else if (v != name && FS::fileExistsAtPath(v)) {
            chosen = v;
            variant = true;
            // The chosen name is stored in the document, so the next build recognises it by its
            // suffix and needs no file check.
            xml_set_txt(file, chosen.c_str());
        }
        eng::Texture2D* t =
            texture2dWithName(chosen, strToTextureFormat(xml_attr_str(file, "format").c_str()));
        if (t) {
            Rect r = xml_attr_rect(e, "rect", Rect());
            Size ts = t->getContentSize();
            // A rectangle that does not cover the variant's full size takes the standard screen
            // size but keeps its origin. An absent "rect" with a 1024x1024 texture and a 960x640
            // standard becomes (0, 0, 960, 640).
            if (variant && r.size != ts) {
                CALog("%0.0fx%0.0f", double(r.size.width), double(r.size.height));
                r.size = standard;
            }
            if (r.size.width == 0 || r.size.height == 0)
                s = eng::Sprite::createWithTexture(t);
            else
                s = eng::Sprite::createWithTexture(t, r);
        }
    }
    if (!s) return nullptr;
    s->setRotation(xml_txt_float(xml_child(e, "Rotation"), 0));
    applyFlip(s, xml_txt_flip(xml_child(e, "Flip"), Flip()));
    Vec2 scale = xml_txt_point(xml_child(e, "Scale"), Vec2(1, 1));
    s->setPosition(xml_attr_point(e, "pos", Vec2()));
    // For a variant the computed scale replaces the element's "Scale" instead of being multiplied
    // with it.
    if (variant && win.width > 0 && win.height > 0) {
        scale.x = std::min(standard.width, win.width) / std::max(standard.width, win.width);
        scale.y = std::min(standard.height, win.height) / std::max(standard.height, win.height);
    }
    s->setScaleX(scale.x);
    s->setScaleY(scale.y);
    return s;
}

// Only the text element is required; without a font element the label is Arial at size 14. The
// font, text and shadow are siblings under e, while alignment, box and colour are attributes of
// the text.
Label* labelFromParts(XmlNode e, const char* fontName, const char* textName) {
    XmlNode text = xml_child(e, textName);
    if (!text) return nullptr;
    XmlNode font = xml_child(e, fontName);
    std::string face = xml_txt_str(font, "Arial");
    // Covers a font element that is present but has no text.
    if (face.empty()) face = "Arial";
    int size = xml_attr_int(font, "size", 14);
    std::string str = xml_txt_str(text);
    if (xml_attr_bool(text, "alias", false)) str = guiAliasText(str);
    Size dims = xml_attr_size(text, "dimensions", Size());
    int align = string2alignment(xml_attr_str(text, "align", "center").c_str());
    // Inside a box the text starts at its top unless "valign" says "center" or "bottom".
    std::string valign = xml_attr_str(text, "valign", "top");
    eng::TextVAlign v = valign == "center"   ? eng::TextVAlign::Center
                        : valign == "bottom" ? eng::TextVAlign::Bottom
                                             : eng::TextVAlign::Top;
    Label* l = Label::create(str, face, float(size), dims, alignmentToH(align), v);
    if (!l) return nullptr;
    setNodeColor4B(l, xml_attr_color4b(text, "color", Color4B(255, 255, 255, 255)));
    l->setShadowOffset(xml_txt_point(xml_child(e, "shadow"), Vec2()));
    return l;
}

Label* LabelFromXml(XmlNode e) {
    return labelFromParts(e, "Font", "Text");
}

// Entries without a "Text" are skipped. Positions are used as written, without mapping to the
// screen.
void loadLabels(XmlNode e, const char* name, eng::Node* parent) {
    if (!parent) return;
    for (XmlNode c = xml_child(e, name); c; c = xml_next(c)) {
        Label* l = LabelFromXml(c);
        if (!l) continue;
        l->setPosition(xml_attr_point(c, "pos", Vec2()));
        parent->addChild(l, xml_attr_int(c, "zorder", 0), xml_attr_int(c, "tag", 0));
    }
}

_LabelDef CreateLabelDef() {
    return _LabelDef();
}

namespace {
// Retaining before releasing keeps the object alive when the slot already holds that same text. A
// null t just empties the slot.
void hold(Text*& slot, Text* t) {
    if (t) t->retain();
    if (slot) slot->release();
    slot = t;
}
} // namespace

// The definition must be initialised, as CreateLabelDef does, because hold releases whatever its
// text slots contain. That also lets one definition be parsed again without leaking the old texts.
// Copying the struct copies the pointers without retaining them, so only one of the copies may be
// freed.
void ParseLabelDef(XmlNode e, _LabelDef* def) {
    if (!def) return;
    def->position = xml_attr_point(e, "pos", Vec2());
    XmlNode font = xml_child(e, "Font");
    // "Main" becomes "Fonts/Main.ttf". Without a "Font" element the path stays empty, and
    // CreateLabel then returns null.
    hold(def->fontPath, Text::create(font ? "Fonts/" + xml_txt_str(font) + ".ttf" : std::string()));
    def->fontSize = xml_attr_float(font, "size", 14);
    XmlNode text = xml_child(e, "Text");
    def->dimensions = xml_attr_size(text, "dimensions", Size());
    def->alignment = string2alignment(xml_attr_str(text, "align", "center").c_str());
    def->color = xml_attr_color4b(text, "color", Color4B(255, 255, 255, 255));
    std::string str = xml_txt_str(text);
    if (xml_attr_bool(text, "alias", false)) str = guiAliasText(str);
    hold(def->text, Text::create(str));
    def->shadow = xml_txt_point(xml_child(e, "shadow"), Vec2());
}

void LabelDefFree(_LabelDef* def) {
    if (!def) return;
    // Emptying the slots makes a second call harmless and makes CreateLabel return null
    // afterwards.
    hold(def->fontPath, nullptr);
    hold(def->text, nullptr);
}

eng::LabelTTF* CreateLabel(const _LabelDef& def) {
    if (!def.fontPath || def.fontPath->empty()) return nullptr;
    std::string text = def.text ? def.text->str() : std::string();
    eng::LabelTTF* l = nullptr;
    // Only a non-zero shadow offset needs the game's Label; otherwise a plain LabelTTF is enough.
    if (def.shadow != Vec2()) {
        Label* g = Label::create(text, def.fontPath->str(), def.fontSize, def.dimensions,
                                 alignmentToH(def.alignment));
        if (g) g->setShadowOffset(def.shadow);
        l = g;
    } else {
        l = eng::LabelTTF::create(text, def.fontPath->str(), def.fontSize, def.dimensions,
                                  alignmentToH(def.alignment));
    }
    if (!l) return nullptr;
    setNodeColor4B(l, def.color);
    l->setPosition(def.position);
    return l;
}
