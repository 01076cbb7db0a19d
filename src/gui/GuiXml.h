#pragma once
// Sprites, textures and labels from layout elements.
#include "data/Xml.h"
#include "render/Sprite.h"
#include "render/Texture2D.h"
#include "text/LabelTTF.h"
#include <string>

class Label;
class Text;

// "RGBA8888", "RGB565", "A8", "I8", "AI88", "RGBA4444", "RGB5A1"; anything else (or null) is
// the current default format.
eng::PixelFormat strToTextureFormat(const char* text);
// Upper-cased: "LEFT" 0, "RIGHT" 2, anything else (and null) 1.
int string2alignment(const char* text);
eng::TextHAlign alignmentToH(int a);

// The texture of an image file loaded in that format (the default is restored); null for an
// empty name or an image that cannot be loaded.
eng::Texture2D* texture2dWithName(const std::string& name, eng::PixelFormat format);
// Null for an empty name or one the cache does not hold.
eng::SpriteFrame* GetSpriteFrameCache(const std::string& name);
// The named frame when the cache has it, else the image file; null for an empty name.
eng::Sprite* createSprite(const std::string& name);
// From an image element (button images, slider parts); null for an absent element.
eng::Sprite* createSprWithXml(XmlNode elem);
// From a sprite-from-file element (backgrounds, battle objects).
eng::Sprite* SpriteFromXml(XmlNode elem);
void setSpriteColor4B(eng::Node* node, const eng::Color4B& c);
void applyFlip(eng::Sprite* s, const Flip& f);

// The image name of the window's resolution variant ("a.png" -> "a_960x640.png").
std::string resolutionVariantName(const std::string& name);

// A label from an element with "Font", "Text" and "shadow"; null without "Text".
Label* LabelFromXml(XmlNode elem);
// The same reader with the element names of a node-tree "label" ("font", "text").
Label* labelFromParts(XmlNode elem, const char* fontName, const char* textName);
// Every child named `name`: a label at its "pos", added with "zorder" and "tag".
void loadLabels(XmlNode elem, const char* name, eng::Node* parent);

// One look for many labels; holds one reference on each of its two texts.
struct _LabelDef {
    Text* fontPath = nullptr;
    float fontSize = 0;
    eng::Size dimensions;
    int alignment = 1;
    eng::Color4B color;
    eng::Vec2 position;
    Text* text = nullptr;
    eng::Vec2 shadow;
};
_LabelDef CreateLabelDef();
void ParseLabelDef(XmlNode elem, _LabelDef* def);
void LabelDefFree(_LabelDef* def);
// Null when the font path is empty; a shadowed game label or a plain one otherwise.
eng::LabelTTF* CreateLabel(const _LabelDef& def);
