#pragma once
// Screens from layout elements: the node-tree factory, the builders of each kind, and the
// menu-item factory that wires every button to the handler its callback name selects.
#include "data/Xml.h"
#include "gui/Buttons.h"
#include "gui/UIMenu.h"
#include "gui/Widgets.h"
#include "ui/ScrollView.h"

class Label;

// Builds every child element of elem by kind ("node", "graph", "label", "menu", "page",
// "layer", "scroll"), each one's "children" recursively into it, and adds it to parent.
// Returns parent (unchanged for an absent element).
eng::Node* Factory(XmlNode elem, eng::Node* parent, eng::Ref* target);
eng::Node* Factory(XmlNode elem, eng::Node* parent);

// The common properties ("pos", "scale", "rotation", "tag"). Without a node it makes the
// empty node of kind "node" (no scale; "pos" only when both coordinates are non-zero).
eng::Node* XMLParseNode(XmlNode elem, eng::Node* node, bool scaledImage = false, bool noPosition = false);
// A sprite from a "graph" element (into `sprite` when one is given).
eng::Sprite* XMLParseSprite(XmlNode elem, eng::Sprite* sprite = nullptr);
// The label of a "label" element; an empty node when it has no "text".
eng::Node* XMLParseLabelTTF(XmlNode elem, Label* label = nullptr);
// A scroll view from a "scroll" element (into `view` when one is given).
eng::ScrollView* XMLParseScroll(XmlNode elem, eng::ScrollView* view, eng::Ref* target);

class GUIFactory {
public:
    static UIMenu* ParseMenu(XmlNode elem, eng::Ref* target);
    static ModalMenu* ParseModalMenu(XmlNode elem, eng::Ref* target);
    static void _parseItems(UIMenu* menu, XmlNode elem, eng::Ref* target);

    static Button* ButtonFromXml(XmlNode elem, eng::Ref* target, eng::MenuHandler handler);
    static UIScaleButton* ScaleButton(XmlNode elem, eng::Ref* target, eng::MenuHandler handler);
    static UIScaleLabelButton* ScaleLabelButton(XmlNode elem, eng::Ref* target, eng::MenuHandler handler);
    static UIScaleLabelToggleButton* ScaleLabelToggleButton(XmlNode elem, eng::Ref* target,
                                                            eng::MenuHandler handler);
    static GUIFontButton* FontButton(XmlNode elem, eng::Ref* target, eng::MenuHandler handler);
    // A plain item whose face is the element's label, at "pos".
    static eng::MenuItemLabel* LabelFromXml(XmlNode elem, eng::Ref* target, eng::MenuHandler handler);
};

Slider* SliderFromXml(XmlNode elem, eng::Ref* target, eng::MenuHandler handler);
// "Sfx": a bare name becomes "Sounds/" + name (written back into the element once).
void ParseSfx(GUISound* item, XmlNode elem);
// "ScaleFactor" (1.2) and its "time" (0.05).
void ParseScale(GUIScale* item, XmlNode elem);
