/*
 * Reads XML property lists into a tree of PlistValue and answers typed queries on it. parsePlist
 * checks the size, lets pugixml parse the buffer and passes the root to convert, which recurses
 * through arrays and dicts. Nesting that is too deep discards the whole tree, while an unknown
 * element only becomes a None value in its place. The accessors do not fail on a wrong kind: they
 * convert where they can and otherwise return a zero, an empty text or a shared empty object.
 */
#include "plist/Plist.h"
#include "core/Log.h"
#include "files/FileUtils.h"
#include <pugixml.hpp>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace eng {

namespace {
// Created once and never destroyed, so references handed out stay valid even while other statics
// are torn down at exit. The two functions below do the same.
const PlistValue& none() {
    static const PlistValue* v = new PlistValue();
    return *v;
}
const PlistValue::Array& emptyArray() {
    static const PlistValue::Array* a = new PlistValue::Array();
    return *a;
}
const PlistValue::Dict& emptyDict() {
    static const PlistValue::Dict* d = new PlistValue::Dict();
    return *d;
}

// Bounds the recursion of convert. The root is depth 0, so an element 65 levels below it fails the
// document.
constexpr int kMaxDepth = 64;
constexpr size_t kMaxFileBytes = 32u << 20;

// strtod accepts "inf" and "nan" and overflows on text such as "1e999"; all of these become 0
// here.
double finite(double d) {
    return std::isfinite(d) ? d : 0;
}

// Joins the pieces, since text mixed with CDATA sections arrives as several sibling nodes.
std::string textOf(const pugi::xml_node& n) {
    std::string s;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) s += c.value();
    return s;
}

bool convert(const pugi::xml_node& n, int depth, PlistValue& out) {
    if (depth > kMaxDepth) return false;
    const char* name = n.name();
    if (!std::strcmp(name, "string")) {
        out = PlistValue::string(textOf(n));
    } else if (!std::strcmp(name, "date")) {
        out = PlistValue::string(textOf(n), PlistValue::Kind::Date);
    } else if (!std::strcmp(name, "data")) {
        out = PlistValue::string(textOf(n), PlistValue::Kind::Data);
    } else if (!std::strcmp(name, "integer")) {
        std::string t = textOf(n);
        // Reads leading decimal digits: "12px" gives 12, text without a number gives 0, and values
        // out of range stick at the long long limits.
        out = PlistValue::integer(std::strtoll(t.c_str(), nullptr, 10));
    } else if (!std::strcmp(name, "real")) {
        std::string t = textOf(n);
        out = PlistValue::real(finite(std::strtod(t.c_str(), nullptr)));
    } else if (!std::strcmp(name, "true")) {
        out = PlistValue::boolean(true);
    } else if (!std::strcmp(name, "false")) {
        out = PlistValue::boolean(false);
    } else if (!std::strcmp(name, "array")) {
        PlistValue::Array a;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
            // Whitespace between elements is kept as text nodes by the parse flags, so it has to
            // be skipped here.
            if (c.type() != pugi::node_element) continue;
            PlistValue v;
            if (!convert(c, depth + 1, v)) return false;
            // An unknown element is still added, as None, so the positions of later items do not
            // shift.
            a.push_back(std::move(v));
        }
        out = PlistValue::array(std::move(a));
    } else if (!std::strcmp(name, "dict")) {
        PlistValue::Dict d;
        std::string key;
        bool haveKey = false;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            if (!std::strcmp(c.name(), "key")) {
                key = textOf(c);
                haveKey = true;
                continue;
            }
            PlistValue v;
            if (!convert(c, depth + 1, v)) return false;
            // A value without its key is dropped; a repeated key keeps the last value.
            if (haveKey) d[key] = std::move(v);
            // Each key serves one value: after key, value, value the second value is dropped.
            haveKey = false;
        }
        out = PlistValue::dict(std::move(d));
    } else {
        out = PlistValue();
    }
    return true;
}
} // namespace

PlistValue PlistValue::string(std::string s, Kind k) {
    PlistValue v;
    v.kind_ = k;
    v.str_ = std::move(s);
    return v;
}
PlistValue PlistValue::integer(long long i) {
    PlistValue v;
    v.kind_ = Kind::Integer;
    v.int_ = i;
    // int_ stays exact; the double copy may round beyond 2^53.
    v.num_ = double(i);
    return v;
}
PlistValue PlistValue::real(double d) {
    PlistValue v;
    v.kind_ = Kind::Real;
    v.num_ = d;
    return v;
}
PlistValue PlistValue::boolean(bool b) {
    PlistValue v;
    v.kind_ = Kind::Bool;
    v.num_ = b ? 1 : 0;
    v.int_ = b ? 1 : 0;
    return v;
}
PlistValue PlistValue::array(Array a) {
    PlistValue v;
    v.kind_ = Kind::Array;
    v.arr_ = std::move(a);
    return v;
}
PlistValue PlistValue::dict(Dict d) {
    PlistValue v;
    v.kind_ = Kind::Dict;
    v.dict_ = std::move(d);
    return v;
}

std::string PlistValue::asString() const {
    switch (kind_) {
    case Kind::String:
    case Kind::Date:
    case Kind::Data:
        return str_;
    case Kind::Integer:
        return std::to_string(int_);
    case Kind::Real: {
        char buf[32];
        // 15 significant digits print 0.1 as "0.1" rather than with its binary rounding error.
        std::snprintf(buf, sizeof buf, "%.15g", num_);
        return buf;
    }
    case Kind::Bool:
        return int_ ? "true" : "false";
    default:
        return "";
    }
}

double PlistValue::asDouble() const {
    switch (kind_) {
    case Kind::Integer:
    case Kind::Real:
    case Kind::Bool:
        return num_;
    case Kind::String:
        return finite(std::strtod(str_.c_str(), nullptr));
    default:
        return 0;
    }
}

int PlistValue::asInt() const {
    if (kind_ == Kind::Integer || kind_ == Kind::Bool)
        return int_ > INT_MAX ? INT_MAX : (int_ < INT_MIN ? INT_MIN : int(int_));
    double d = asDouble();
    // The limits are tested before the cast because converting a double outside the int range is
    // undefined. Inside it the fraction is cut off, so -3.9 gives -3.
    if (d >= double(INT_MAX)) return INT_MAX;
    if (d <= double(INT_MIN)) return INT_MIN;
    return int(d);
}

bool PlistValue::asBool() const {
    // Matching is case-sensitive: "Yes" and "TRUE" match no word, read as number 0 and give false.
    if (kind_ == Kind::String) return str_ == "true" || str_ == "yes" || str_ == "YES" || asDouble() != 0;
    return asDouble() != 0;
}

const PlistValue::Array& PlistValue::items() const {
    return kind_ == Kind::Array ? arr_ : emptyArray();
}
const PlistValue::Dict& PlistValue::entries() const {
    return kind_ == Kind::Dict ? dict_ : emptyDict();
}

size_t PlistValue::size() const {
    if (kind_ == Kind::Array) return arr_.size();
    if (kind_ == Kind::Dict) return dict_.size();
    return 0;
}

const PlistValue& PlistValue::at(size_t i) const {
    return kind_ == Kind::Array && i < arr_.size() ? arr_[i] : none();
}

const PlistValue& PlistValue::operator[](const std::string& key) const {
    // Because a miss yields a None value, nested lookups can be chained without checking each
    // step.
    if (kind_ != Kind::Dict) return none();
    auto it = dict_.find(key);
    return it == dict_.end() ? none() : it->second;
}

// Also true for an entry whose value is None, which operator[] alone cannot tell from a missing
// key.
bool PlistValue::has(const std::string& key) const {
    return kind_ == Kind::Dict && dict_.count(key) != 0;
}

PlistValue parsePlist(const char* data, size_t len) {
    if (!data || len == 0 || len > kMaxFileBytes) return PlistValue();
    pugi::xml_document doc;
    // parse_ws_pcdata keeps strings made only of spaces, which the default flags would drop.
    pugi::xml_parse_result res = doc.load_buffer(data, len, pugi::parse_default | pugi::parse_ws_pcdata);
    if (!res) return PlistValue();
    pugi::xml_node root = doc.document_element();
    // The plist wrapper is optional; without it the document element itself is taken as the value.
    if (!std::strcmp(root.name(), "plist")) {
        root = root.find_child([](const pugi::xml_node& c) { return c.type() == pugi::node_element; });
        if (!root) return PlistValue();
    }
    PlistValue v;
    if (!convert(root, 0, v)) return PlistValue();
    return v;
}

PlistValue loadPlistFile(const std::string& path) {
    auto data = FileUtils::instance().getFileData(path);
    if (!data) return PlistValue();
    PlistValue v = parsePlist(reinterpret_cast<const char*>(data->data()), data->size());
    // Also logged when the file parses but its root is an unknown element. A file that yields no
    // data returns earlier, without this message.
    if (v.isNone()) log("plist: cannot read '%s'", path.c_str());
    return v;
}

} // namespace eng
