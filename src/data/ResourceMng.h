#pragma once
// Preloads the textures a level, a wave, an enemy or a tower names in its "Resource" element.
#include "data/Resource.h"
#include "data/Xml.h"

class ResourceMng {
public:
    static ResourceMng& getInstance();

    // Walks the element's children in order: "Texture" loads "Images/" + its text and, when
    // it loaded and a protocol is given, hands a Resource of it over; "Enemy" and "Tower"
    // preload the "Resource" child of that kind's element in the enemies or towers document;
    // anything else is skipped. A kind already being walked (a definition that names itself,
    // or two that name each other) is not walked again.
    void preload(XmlNode elem, ResourceProtocol* protocol);
    void unload() {}

    // How deep kind references are followed.
    static constexpr int kMaxDepth = 16;

private:
    ResourceMng() = default;
};
