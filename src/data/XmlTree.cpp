/*
 * Works on pugixml nodes directly, through the handles of data/Xml.h, to handle whole elements at
 * once.
 */
#include "data/XmlTree.h"
#include <pugixml.hpp>

XmlNode xml_add_copy(XmlNode parent, XmlNode source) {
    if (!parent || !source) return nullptr;
    pugi::xml_node p(parent), s(source);
    if (p.type() != pugi::node_element || s.type() != pugi::node_element) return nullptr;
    // The copy belongs to parent's document, so source's may be freed afterwards.
    return p.append_copy(s).internal_object();
}

std::vector<std::pair<std::string, std::string>> xml_attributes(XmlNode e) {
    std::vector<std::pair<std::string, std::string>> out;
    if (!e) return out;
    for (pugi::xml_attribute a : pugi::xml_node(e).attributes())
        out.emplace_back(a.name(), a.value());
    return out;
}
