#pragma once
// The level in play. Only the background builder is here so far: the screens and dialogs build
// their backgrounds with it, and the level loader builds the map layers of a level with it.
#include "data/Xml.h"
#include "scene/Node.h"

class Level {
public:
    // For each child of elem named `name`, in document order: a sprite (or, with an "Ani"
    // child, an animated sprite) added to parent with its "zorder" and "tag". A "File" text
    // without '/' gets "TileMaps/" in front under a "Layers" element, "Images/" under any
    // other, unless the item is marked cache="true" (a sprite frame name); the prefixed
    // name is written back into the element.
    static void loadBkg(XmlNode elem, const char* name, eng::Node* parent);
};
