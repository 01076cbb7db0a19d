/*
 * Fills a parent node with the sprites a layout element lists, completing bare image names in the
 * XML before a builder reads them.
 */
#include "gui/Background.h"
#include "gui/AnimSprites.h"
#include "gui/GuiXml.h"
#include <string>

void loadBkg(XmlNode elem, const char* name, eng::Node* parent) {
    if (!elem || !name || !parent) return;
    Text* elemName = xml_name(elem);
    const char* folder = elemName && *elemName == "Layers" ? "TileMaps/" : "Images/";
    for (XmlNode item = xml_child(elem, name); item; item = xml_next(item)) {
        // The '/' test looks at the first child, which the layouts write as "File".
        std::string first = xml_txt_str(xml_child_first(item));
        if (!xml_attr_bool(item, "cache", false) && first.find('/') == std::string::npos) {
            XmlNode file = xml_child(item, "File");
            std::string text = xml_txt_str(file);
            // The item itself is changed because that is all the builders receive. Under "Layers",
            // "a.png" becomes "TileMaps/a.png"; a second load then finds the '/' and adds nothing.
            if (file && text.find('/') == std::string::npos) xml_set_txt(file, (folder + text).c_str());
        }
        int z = xml_attr_int(item, "zorder", 0);
        int tag = xml_attr_int(item, "tag", 0);
        eng::Node* sprite = nullptr;
        if (xml_child(item, "Ani"))
            sprite = Sprite::newSprFromXml(item);
        else
            sprite = SpriteFromXml(item);
        // A builder that returns null costs only this item; the loop goes on.
        if (sprite) parent->addChild(sprite, z, tag);
    }
}
