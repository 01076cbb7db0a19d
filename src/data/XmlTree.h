#pragma once
// Whole-element operations the value readers do not cover: copying a subtree into another
// document and listing an element's attributes.
#include "data/Xml.h"
#include <string>
#include <utility>
#include <vector>

// Appends a deep copy of source (its attributes, text and children) as the last child of
// parent; the copy, or null when either is absent or parent cannot take children.
XmlNode xml_add_copy(XmlNode parent, XmlNode source);

// The element's attributes as (name, value) pairs in document order; empty when absent.
std::vector<std::pair<std::string, std::string>> xml_attributes(XmlNode e);
