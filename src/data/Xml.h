#pragma once
// The XML access layer. Every document is read and written through these functions; each
// accepts an absent element (nullptr) and answers with "absent" or the caller's default,
// so a document without an optional element, or no document at all, reads as defaults.
//
// Texts come back as autoreleased Text objects (null = absent) that live until the end of
// the frame; retain one to keep it longer.
#include "data/Text.h"
#include "data/XmlValues.h"
#include <cstddef>
#include <string>

namespace pugi {
struct xml_node_struct;
}

// One element of a parsed or new document; nullptr means absent.
using XmlNode = pugi::xml_node_struct*;

// --- navigation ----------------------------------------------------------------------
XmlNode xml_child(XmlNode e, const char* name);
XmlNode xml_child_first(XmlNode e);
// The next element of the same name under the same parent.
XmlNode xml_next(XmlNode e);
// The first element of the next group of same-named children (groups in the order their
// names first appear under the parent).
XmlNode xml_sibling(XmlNode e);
// The next child of the same parent in document order, whatever its name.
XmlNode xml_ordered(XmlNode e);
// The n-th element of the same-name chain starting at e (0 is e).
XmlNode xml_idx(XmlNode e, int n);
Text* xml_name(XmlNode e);

// --- text readers ----------------------------------------------------------------------
Text* xml_attr(XmlNode e, const char* name);
Text* xml_attr_def(XmlNode e, const char* name, Text* def);
Text* xml_attr_def(XmlNode e, const char* name, const char* def);
// The element's character content; the empty text when it has none.
Text* xml_txt(XmlNode e);
Text* xml_txt_def(XmlNode e, Text* def);
Text* xml_txt_def(XmlNode e, const char* def);
// The same as plain strings, for callers that keep them.
std::string xml_attr_str(XmlNode e, const char* name, const std::string& def = std::string());
std::string xml_txt_str(XmlNode e, const std::string& def = std::string());

// --- typed readers: the default only when the attribute or element is absent -----------
int xml_attr_int(XmlNode e, const char* name, int def);
float xml_attr_float(XmlNode e, const char* name, float def);
double xml_attr_double(XmlNode e, const char* name, double def);
bool xml_attr_bool(XmlNode e, const char* name, bool def);
eng::Vec2 xml_attr_point(XmlNode e, const char* name, eng::Vec2 def);
eng::Size xml_attr_size(XmlNode e, const char* name, eng::Size def);
eng::Rect xml_attr_rect(XmlNode e, const char* name, eng::Rect def);
eng::Color3B xml_attr_color3b(XmlNode e, const char* name, eng::Color3B def);
eng::Color4B xml_attr_color4b(XmlNode e, const char* name, eng::Color4B def);
Flip xml_attr_flip(XmlNode e, const char* name, Flip def);
Rangef xml_attr_rangef(XmlNode e, const char* name, Rangef def);

int xml_txt_int(XmlNode e, int def);
float xml_txt_float(XmlNode e, float def);
double xml_txt_double(XmlNode e, double def);
bool xml_txt_bool(XmlNode e, bool def);
eng::Vec2 xml_txt_point(XmlNode e, eng::Vec2 def);
eng::Size xml_txt_size(XmlNode e, eng::Size def);
eng::Rect xml_txt_rect(XmlNode e, eng::Rect def);
eng::Color3B xml_txt_color3b(XmlNode e, eng::Color3B def);
eng::Color4B xml_txt_color4b(XmlNode e, eng::Color4B def);
Flip xml_txt_flip(XmlNode e, Flip def);
Rangef xml_txt_rangef(XmlNode e, Rangef def);

// --- building and writing --------------------------------------------------------------
// A new document; the result is its root element. Free it with xml_free.
XmlNode xml_new(const char* name);
// Appends an empty child after all existing ones (offset is accepted for the callers'
// sake; every caller passes 0).
XmlNode xml_add_child(XmlNode parent, const char* name, int offset = 0);

void xml_set_txt_int(XmlNode e, int v);
void xml_set_txt_float(XmlNode e, float v);
void xml_set_txt_double(XmlNode e, double v);
void xml_set_txt_bool(XmlNode e, bool v);
void xml_set_txt_point(XmlNode e, eng::Vec2 v);
void xml_set_txt_size(XmlNode e, eng::Size v);
void xml_set_txt_rect(XmlNode e, const eng::Rect& v);
// Plain text (not one of the value forms).
void xml_set_txt(XmlNode e, const char* text);

void xml_set_attr_int(XmlNode e, const char* name, int v);
void xml_set_attr_float(XmlNode e, const char* name, float v);
void xml_set_attr_double(XmlNode e, const char* name, double v);
void xml_set_attr_bool(XmlNode e, const char* name, bool v);
void xml_set_attr_point(XmlNode e, const char* name, eng::Vec2 v);
void xml_set_attr_size(XmlNode e, const char* name, eng::Size v);
void xml_set_attr_rect(XmlNode e, const char* name, const eng::Rect& v);
void xml_set_attr(XmlNode e, const char* name, const char* text);

// The XML text of the element and its subtree; malloc'ed, freed with FreeCString.
char* xml_toxml(XmlNode root);
std::string xml_toxml_string(XmlNode root);

// Detaches the element and frees it with its subtree. The top element of a document takes
// the whole document with it (as xml_free).
void xml_remove(XmlNode e);
// Frees the whole document that holds e.
void xml_free(XmlNode root);

// --- parsing ---------------------------------------------------------------------------
// Resolves the path through the resource search paths and parses that file. Absent for a
// null path or a file that cannot be read; text that does not parse still gives a
// document (its top element, or the bare document when there is none) whose error
// xml_error reports.
XmlNode xml_parse_file(const char* path);
// Parses a buffer of the given length, same result rules as xml_parse_file.
XmlNode xml_parse_buffer(const void* data, size_t length);
// A buffer the parser can take over (xml_parse_owned_buffer); nullptr when out of memory.
void* xml_alloc_buffer(size_t length);
void xml_free_buffer(void* data);
// Parses in place and takes ownership of a buffer from xml_alloc_buffer, which is freed with
// the document (or at once when the document cannot be made). Same result rules as above.
XmlNode xml_parse_owned_buffer(void* data, size_t length);
// The parser's message, or null when the document parsed cleanly.
Text* xml_error(XmlNode root);
// True for a document that parsed cleanly and has a top element.
bool xml_is_valid(XmlNode root);

// Documents alive in this process (for leak checks in tests).
size_t xml_live_documents();
