/*
 * Wraps pugixml behind bare node pointers. Parsing or creating a document stores it in one
 * process-wide table under its document node and hands out its top element. A handle finds its
 * document again by climbing to that node, which is how errors are read and whole documents freed.
 * Readers turn an absent handle into null or the caller's default, so lookups can be chained
 * without checks, and typed values pass through the converters of data/XmlValues.h. Handles are
 * not counted: once their element or document is freed they dangle.
 */
#include "data/Xml.h"
#include "files/FileUtils.h"
#include <cstdlib>
#include <cstring>
#include <memory>
#include <pugixml.hpp>
#include <unordered_map>
#include <vector>

namespace {

// Handles are bare node pointers, so the documents behind them are kept here, keyed by
// their document node. Never destroyed: catalogues freed at exit may still call in.
struct DocEntry {
    // Held by pointer, so moving an entry into the table leaves the document, and the node
    // addresses handed out from it, where they are.
    std::unique_ptr<pugi::xml_document> doc;
    // Empty when the document parsed cleanly or was built by xml_new.
    std::string error;
};
std::unordered_map<pugi::xml_node_struct*, DocEntry>& docs() {
    static auto* m = new std::unordered_map<pugi::xml_node_struct*, DocEntry>();
    return *m;
}

pugi::xml_node node(XmlNode e) {
    return pugi::xml_node(e);
}
XmlNode handle(pugi::xml_node n) {
    return n.internal_object();
}
bool isElement(pugi::xml_node n) {
    return n.type() == pugi::node_element;
}

// Takes ownership. Without a top element the document node itself is returned, so a failed parse
// still gives a handle that xml_error and xml_free accept.
XmlNode registerDoc(std::unique_ptr<pugi::xml_document> doc, std::string error) {
    pugi::xml_node top = doc->document_element();
    XmlNode result = top ? handle(top) : handle(*doc);
    // Read before the next line moves doc away.
    pugi::xml_node_struct* key = doc->internal_object();
    docs()[key] = DocEntry{std::move(doc), std::move(error)};
    return result;
}

// Any element of the document will do, not just the top one, but it must still be alive because
// root() reads it.
DocEntry* entryOf(XmlNode e) {
    if (!e) return nullptr;
    auto it = docs().find(node(e).root().internal_object());
    return it == docs().end() ? nullptr : &it->second;
}

// The type is checked as well because processing instructions also carry names.
bool sameName(pugi::xml_node n, const char* name) {
    return isElement(n) && std::strcmp(n.name(), name) == 0;
}

} // namespace

// --- navigation ----------------------------------------------------------------------

XmlNode xml_child(XmlNode e, const char* name) {
    if (!e || !name) return nullptr;
    for (pugi::xml_node c = node(e).first_child(); c; c = c.next_sibling())
        if (sameName(c, name)) return handle(c);
    return nullptr;
}

XmlNode xml_child_first(XmlNode e) {
    if (!e) return nullptr;
    for (pugi::xml_node c = node(e).first_child(); c; c = c.next_sibling())
        if (isElement(c)) return handle(c);
    return nullptr;
}

// Elements of other names in between are skipped: among children a, b, a the first a leads to the
// second.
XmlNode xml_next(XmlNode e) {
    if (!e) return nullptr;
    pugi::xml_node n = node(e);
    for (pugi::xml_node c = n.next_sibling(); c; c = c.next_sibling())
        if (sameName(c, n.name())) return handle(c);
    return nullptr;
}

// For children a, b, a, c, either a gives b, b gives c, and c gives null.
XmlNode xml_sibling(XmlNode e) {
    if (!e) return nullptr;
    pugi::xml_node n = node(e);
    pugi::xml_node parent = n.parent();
    if (!parent || !isElement(n)) return nullptr;
    // Walk the group heads in order; the one after e's group is the answer.
    std::vector<const char*> seen;
    bool passed = false;
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (!isElement(c)) continue;
        // A name seen earlier belongs to a group whose head was already visited.
        bool isNew = true;
        for (const char* s : seen)
            if (std::strcmp(s, c.name()) == 0) {
                isNew = false;
                break;
            }
        if (!isNew) continue;
        // Tested before the name comparison below, so the head of e's own group is not returned as
        // its successor.
        if (passed) return handle(c);
        seen.push_back(c.name());
        if (std::strcmp(c.name(), n.name()) == 0) passed = true;
    }
    return nullptr;
}

XmlNode xml_ordered(XmlNode e) {
    if (!e) return nullptr;
    for (pugi::xml_node c = node(e).next_sibling(); c; c = c.next_sibling())
        if (isElement(c)) return handle(c);
    return nullptr;
}

// A chain shorter than n ends in null. Each call walks from e again, so step with xml_next to
// visit a long chain instead of counting n up.
XmlNode xml_idx(XmlNode e, int n) {
    if (n < 0) return nullptr;
    for (; e && n > 0; --n)
        e = xml_next(e);
    return e;
}

// The bare document of a failed parse has no name and gives the empty text.
Text* xml_name(XmlNode e) {
    return e ? Text::create(node(e).name()) : nullptr;
}

// --- text readers ----------------------------------------------------------------------

namespace {
// Null means the attribute is absent. One that is present but empty gives "", which counts as a
// value, so the caller's default is not used in its place by xml_attr_def or xml_attr_str.
const char* attrRaw(XmlNode e, const char* name) {
    if (!e || !name) return nullptr;
    pugi::xml_attribute a = node(e).attribute(name);
    return a ? a.value() : nullptr;
}
// Not null for a live element, since pugi answers "" when there is no text; xml_txt and
// xml_txt_str rely on that. Just the first text child is read: with text x, a child element, then
// text y, the result is x.
const char* txtRaw(XmlNode e) {
    return e ? node(e).text().get() : nullptr;
}
} // namespace

Text* xml_attr(XmlNode e, const char* name) {
    const char* v = attrRaw(e, name);
    return v ? Text::create(v) : nullptr;
}

// The caller's def comes back as the same object, neither copied nor retained.
Text* xml_attr_def(XmlNode e, const char* name, Text* def) {
    Text* t = xml_attr(e, name);
    return t ? t : def;
}

Text* xml_attr_def(XmlNode e, const char* name, const char* def) {
    const char* v = attrRaw(e, name);
    if (!v) v = def;
    return v ? Text::create(v) : nullptr;
}

Text* xml_txt(XmlNode e) {
    return e ? Text::create(txtRaw(e)) : nullptr;
}

Text* xml_txt_def(XmlNode e, Text* def) {
    return e ? xml_txt(e) : def;
}

Text* xml_txt_def(XmlNode e, const char* def) {
    if (e) return xml_txt(e);
    return def ? Text::create(def) : nullptr;
}

std::string xml_attr_str(XmlNode e, const char* name, const std::string& def) {
    const char* v = attrRaw(e, name);
    return v ? std::string(v) : def;
}

std::string xml_txt_str(XmlNode e, const std::string& def) {
    return e ? std::string(txtRaw(e)) : def;
}

// --- typed readers -----------------------------------------------------------------------

#define BH_TYPED_READERS(Suffix, Type, Convert)                                                              \
    Type xml_attr_##Suffix(XmlNode e, const char* name, Type def) {                                          \
        const char* s = attrRaw(e, name);                                                                    \
        return s ? Convert : def;                                                                            \
    }                                                                                                        \
    Type xml_txt_##Suffix(XmlNode e, Type def) {                                                             \
        const char* s = txtRaw(e);                                                                           \
        return s ? Convert : def;                                                                            \
    }

// Each line defines an attribute reader and a text reader for one type. The first four converters
// see the text alone, so def serves them just for an absent attribute or element; the others are
// handed def as well.
BH_TYPED_READERS(int, int, textToInt(s))
BH_TYPED_READERS(float, float, textToFloat(s))
BH_TYPED_READERS(double, double, textToDouble(s))
BH_TYPED_READERS(bool, bool, string2bool(s))
BH_TYPED_READERS(point, eng::Vec2, string2point(s, def))
BH_TYPED_READERS(size, eng::Size, string2size(s, def))
BH_TYPED_READERS(rect, eng::Rect, string2rect(s, def))
BH_TYPED_READERS(color3b, eng::Color3B, string2color3b(s, def))
BH_TYPED_READERS(color4b, eng::Color4B, string2color4b(s, def))
BH_TYPED_READERS(flip, Flip, string2flip(s, def))
BH_TYPED_READERS(rangef, Rangef, string2rangef(s, def))
#undef BH_TYPED_READERS

// --- building and writing --------------------------------------------------------------

XmlNode xml_new(const char* name) {
    if (!name) return nullptr;
    auto doc = std::make_unique<pugi::xml_document>();
    if (!doc->append_child(name)) return nullptr;
    // The empty error makes a built document count as valid in xml_is_valid.
    return registerDoc(std::move(doc), std::string());
}

XmlNode xml_add_child(XmlNode parent, const char* name, int /*offset*/) {
    if (!parent || !name) return nullptr;
    pugi::xml_node p = node(parent);
    // A bare document (one that failed to parse) may take a top element, nothing else may.
    bool ok = isElement(p) || (p.type() == pugi::node_document && !xml_child_first(parent));
    if (!ok) return nullptr;
    pugi::xml_node c = p.append_child(name);
    return c ? handle(c) : nullptr;
}

// Replaces the first text child or adds one; child elements stay. Pugi copies the characters, so
// the setters below can pass temporary strings.
void xml_set_txt(XmlNode e, const char* text) {
    if (!e || !text || !isElement(node(e))) return;
    node(e).text().set(text);
}

void xml_set_attr(XmlNode e, const char* name, const char* text) {
    if (!e || !name || !*name || !text || !isElement(node(e))) return;
    pugi::xml_node n = node(e);
    // An existing attribute is reused, so setting a name twice leaves one attribute with the last
    // value.
    pugi::xml_attribute a = n.attribute(name);
    if (!a) a = n.append_attribute(name);
    a.set_value(text);
}

void xml_set_txt_int(XmlNode e, int v) {
    xml_set_txt(e, intToText(v).c_str());
}
void xml_set_txt_float(XmlNode e, float v) {
    xml_set_txt(e, floatToText(v).c_str());
}
void xml_set_txt_double(XmlNode e, double v) {
    xml_set_txt(e, numberToText(v).c_str());
}
void xml_set_txt_bool(XmlNode e, bool v) {
    xml_set_txt(e, boolToText(v).c_str());
}
void xml_set_txt_point(XmlNode e, eng::Vec2 v) {
    xml_set_txt(e, point2string(v).c_str());
}
void xml_set_txt_size(XmlNode e, eng::Size v) {
    xml_set_txt(e, size2string(v).c_str());
}
void xml_set_txt_rect(XmlNode e, const eng::Rect& v) {
    xml_set_txt(e, rect2string(v).c_str());
}

void xml_set_attr_int(XmlNode e, const char* n, int v) {
    xml_set_attr(e, n, intToText(v).c_str());
}
void xml_set_attr_float(XmlNode e, const char* n, float v) {
    xml_set_attr(e, n, floatToText(v).c_str());
}
void xml_set_attr_double(XmlNode e, const char* n, double v) {
    xml_set_attr(e, n, numberToText(v).c_str());
}
void xml_set_attr_bool(XmlNode e, const char* n, bool v) {
    xml_set_attr(e, n, boolToText(v).c_str());
}
void xml_set_attr_point(XmlNode e, const char* n, eng::Vec2 v) {
    xml_set_attr(e, n, point2string(v).c_str());
}
void xml_set_attr_size(XmlNode e, const char* n, eng::Size v) {
    xml_set_attr(e, n, size2string(v).c_str());
}
void xml_set_attr_rect(XmlNode e, const char* n, const eng::Rect& v) {
    xml_set_attr(e, n, rect2string(v).c_str());
}

namespace {
// Pugi may deliver the output in several pieces, so each is appended.
struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};
} // namespace

std::string xml_toxml_string(XmlNode root) {
    if (!root) return std::string();
    StringWriter w;
    // Raw format adds no indentation or line breaks, and printing a node, unlike saving a
    // document, adds no XML declaration.
    node(root).print(w, "", pugi::format_raw, pugi::encoding_utf8);
    return w.out;
}

char* xml_toxml(XmlNode root) {
    if (!root) return nullptr;
    std::string s = xml_toxml_string(root);
    // The extra byte holds the terminator, which the copy below takes along.
    char* c = static_cast<char*>(std::malloc(s.size() + 1));
    if (!c) return nullptr;
    std::memcpy(c, s.c_str(), s.size() + 1);
    return c;
}

// Every handle into the document is dead afterwards, so callers must drop theirs and not free
// twice. Null is ignored, which lets XmlDB::clear pass empty slots.
void xml_free(XmlNode root) {
    if (!root) return;
    docs().erase(node(root).root().internal_object());
}

void xml_remove(XmlNode e) {
    if (!e) return;
    pugi::xml_node n = node(e);
    pugi::xml_node parent = n.parent();
    // No parent means a bare document, a document parent means the top element. Removing just the
    // node would leave an empty document in the table.
    if (!parent || parent.type() == pugi::node_document) {
        xml_free(e);
        return;
    }
    // Handles to n and to anything below it dangle from here on.
    parent.remove_child(n);
}

// --- parsing ---------------------------------------------------------------------------

XmlNode xml_parse_buffer(const void* data, size_t length) {
    auto doc = std::make_unique<pugi::xml_document>();
    // The bytes are copied, so the caller's buffer may go once this returns. Null data is read as
    // an empty text.
    pugi::xml_parse_result r =
        doc->load_buffer(data ? data : "", data ? length : 0, pugi::parse_default, pugi::encoding_auto);
    std::string error;
    if (!r) error = std::string(r.description()) + " at offset " + std::to_string(r.offset);
    return registerDoc(std::move(doc), std::move(error));
}

void* xml_alloc_buffer(size_t length) {
    // Pugi's own allocator is needed because the document later frees the buffer with the matching
    // function. At least one byte is asked for, since a zero-size request may give null, which
    // callers take as out of memory.
    return pugi::get_memory_allocation_function()(length ? length : 1);
}

// Just for a buffer that was not passed to xml_parse_owned_buffer, which takes it over.
void xml_free_buffer(void* data) {
    if (data) pugi::get_memory_deallocation_function()(data);
}

XmlNode xml_parse_owned_buffer(void* data, size_t length) {
    // A failed xml_alloc_buffer may be passed straight in; it reads as an empty text.
    if (!data) return xml_parse_buffer("", 0);
    auto doc = std::make_unique<pugi::xml_document>();
    // Parsing writes into the buffer, and names and values can point into it, which saves the copy
    // xml_parse_buffer makes. The buffer belongs to the document even when parsing fails.
    pugi::xml_parse_result r =
        doc->load_buffer_inplace_own(data, length, pugi::parse_default, pugi::encoding_auto);
    std::string error;
    if (!r) error = std::string(r.description()) + " at offset " + std::to_string(r.offset);
    return registerDoc(std::move(doc), std::move(error));
}

XmlNode xml_parse_file(const char* path) {
    if (!path) return nullptr;
    auto data = eng::FileUtils::instance().getFileData(path);
    // Nothing is registered here, so the caller has nothing to free.
    if (!data) return nullptr;
    return xml_parse_buffer(data->data(), data->size());
}

Text* xml_error(XmlNode root) {
    DocEntry* d = entryOf(root);
    // Null also answers an absent root, so it does not prove success; xml_is_valid tells the two
    // apart.
    if (!d || d->error.empty()) return nullptr;
    return Text::create(d->error);
}

bool xml_is_valid(XmlNode root) {
    DocEntry* d = entryOf(root);
    return d && d->error.empty() && d->doc->document_element();
}

size_t xml_live_documents() {
    return docs().size();
}
