#pragma once
// The background builder that screens, dialogs and the level share.
#include "data/Xml.h"

namespace eng {
class Node;
}

// For each child of elem named `name`, in document order: a sprite (or, with an "Ani"
// child, an animated sprite) added to parent with its "zorder" and "tag". A "File" text
// without '/' gets "TileMaps/" in front under a "Layers" element, "Images/" under any
// other, unless the item is marked cache="true" (a sprite frame name); the prefixed
// name is written back into the element.
void loadBkg(XmlNode elem, const char* name, eng::Node* parent);
