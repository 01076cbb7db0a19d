/*
 * Turns the XML of an orthogonal TMX map into plain data. parseTMX checks the map's own
 * attributes, then a Parser walks the child elements in document order, carrying visibility and
 * opacity down through groups and appending what it finds to one TMXMapInfo. Tile data goes
 * through a CSV, base64 or element decoder, and must yield exactly the layer's number of cells.
 * The first failure is passed up as false and discards the whole map. The lookup methods
 * afterwards rely on the tileset order set up during parsing.
 */
#include "tilemap/TMXMapInfo.h"
#include "core/Log.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include <pugixml.hpp>
#include <zlib.h>

namespace eng {

namespace {

// Bounds the recursion in Parser::children, which would otherwise go as deep as the file says.
constexpr int kMaxGroupDepth = 32;
constexpr int kMaxTilePixels = 4096;
constexpr int kMaxImagePixels = 65536;

// Numbers that print as the author wrote them in the common cases ("80", "12.5").
std::string fmtNum(float v) {
    char buf[48];
    // The finite and size tests come first so that the cast to long long is defined. Other values,
    // NaN and infinity included, use nine significant digits, enough to read the same float back:
    // 0.1f prints as 0.100000001.
    if (std::isfinite(v) && std::fabs(v) < 1e9f && v == std::floor(v))
        std::snprintf(buf, sizeof buf, "%lld", (long long)v);
    else
        std::snprintf(buf, sizeof buf, "%.9g", double(v));
    return buf;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Returns the six-bit value of a base64 character, or -1. Padding and white space also give -1, so
// the decoder handles them before calling this.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool inRange(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

// Unnamed properties are skipped and a repeated name keeps its last value. An owner without a
// <properties> child adds nothing, since pugixml iterates a null node as empty.
void readProperties(const pugi::xml_node& owner, TMXProperties& out) {
    for (pugi::xml_node p : owner.child("properties").children("property")) {
        std::string name = p.attribute("name").as_string();
        if (name.empty()) continue;
        pugi::xml_attribute v = p.attribute("value");
        // Multi-line strings are saved as the element's text.
        out[name] = v ? v.as_string() : p.child_value();
    }
}

// Reads the tileset attributes and image of a <tileset> element (inline or a .tsx root).
bool readTilesetBody(const pugi::xml_node& ts, const std::string& ownerPath, TMXTilesetInfo& out) {
    out.name = ts.attribute("name").as_string();
    out.tileWidth = ts.attribute("tilewidth").as_int();
    out.tileHeight = ts.attribute("tileheight").as_int();
    out.spacing = ts.attribute("spacing").as_int();
    out.margin = ts.attribute("margin").as_int();
    out.columns = ts.attribute("columns").as_int();
    out.tileCount = ts.attribute("tilecount").as_int();
    // Absent attributes read as 0. A missing tile size is therefore refused, while missing
    // spacing, margin, columns or count pass, and the last two are derived below.
    if (!inRange(out.tileWidth, 1, kMaxTilePixels) || !inRange(out.tileHeight, 1, kMaxTilePixels) ||
        !inRange(out.spacing, 0, kMaxTilePixels) || !inRange(out.margin, 0, kMaxTilePixels) ||
        !inRange(out.columns, 0, kMaxImagePixels) || !inRange(out.tileCount, 0, int(kTMXGidMask))) {
        log("tmx: tileset '%s' has a bad tile size, spacing or count", out.name.c_str());
        return false;
    }
    if (pugi::xml_node img = ts.child("image")) {
        std::string src = img.attribute("source").as_string();
        // The image path is relative to the file that names it: the .tsx for an external tileset,
        // the map for an inline one.
        if (!src.empty()) out.imageSource = tmxResolvePath(ownerPath, src);
        out.imageWidth = img.attribute("width").as_int();
        out.imageHeight = img.attribute("height").as_int();
        if (!inRange(out.imageWidth, 0, kMaxImagePixels) || !inRange(out.imageHeight, 0, kMaxImagePixels)) {
            log("tmx: tileset '%s' has a bad image size", out.name.c_str());
            return false;
        }
    }
    // Columns come first because the count is built from them. A 256 by 128 image with 32 pixel
    // tiles and no margin or spacing gives 8 columns, 4 rows and 32 tiles. Without an image size,
    // values that were absent stay 0.
    if (out.columns == 0) out.columns = out.columnsFor(0);
    if (out.tileCount == 0) out.tileCount = out.columns * out.rowsFor(0);
    readProperties(ts, out.properties);
    return true;
}

// Walks one map and fills it in place. It holds references to the map and reader, so both must
// outlive it; totalCells runs across the layers of the whole map, nested ones included.
struct Parser {
    TMXMapInfo& map;
    std::string mapPath;
    const TMXFileReader& reader;
    size_t totalCells = 0;

    bool tileset(const pugi::xml_node& ts) {
        TMXTilesetInfo info;
        unsigned first = ts.attribute("firstgid").as_uint();
        // Ids start at 1, so cell value 0 never belongs to a tileset.
        if (first < 1 || first > kTMXGidMask) {
            log("tmx: tileset with bad firstgid %u", first);
            return false;
        }
        std::string source = ts.attribute("source").as_string();
        if (!source.empty()) {
            std::string path = tmxResolvePath(mapPath, source);
            // With no reader set, an external tileset fails the map; inline tilesets do not need
            // one.
            std::optional<std::string> text = reader ? reader(path) : std::nullopt;
            if (!text) {
                log("tmx: cannot read tileset %s", path.c_str());
                return false;
            }
            pugi::xml_document doc;
            if (!doc.load_buffer(text->data(), text->size())) {
                log("tmx: tileset %s is not XML", path.c_str());
                return false;
            }
            pugi::xml_node root = doc.child("tileset");
            if (!root || !readTilesetBody(root, path, info)) {
                log("tmx: tileset %s is malformed", path.c_str());
                return false;
            }
        } else if (!readTilesetBody(ts, mapPath, info)) {
            return false;
        }
        // Taken from the map's element, even for an external tileset, because the same .tsx can
        // start at a different id in another map.
        info.firstGid = first;
        // Keep them sorted so a gid's tileset is the last one at or below it.
        auto it = map.tilesets.begin();
        // Equal ids go after those already there. With 1 and 401 stored, 201 lands between them.
        while (it != map.tilesets.end() && it->firstGid <= first)
            ++it;
        map.tilesets.insert(it, std::move(info));
        return true;
    }

    bool layer(const pugi::xml_node& l, bool groupVisible, float groupOpacity) {
        TMXLayerInfo info;
        info.name = l.attribute("name").as_string();
        // A layer without its own width or height takes the map's, which parseTMX has already
        // checked.
        info.width = l.attribute("width").as_int(map.width);
        info.height = l.attribute("height").as_int(map.height);
        info.visible = groupVisible && l.attribute("visible").as_int(1) != 0;
        float op = l.attribute("opacity").as_float(1);
        // The layer's own opacity is clamped to 0..1 and then scaled by its groups: 0.5 inside a
        // group of 0.5 gives 0.25. A value that is not finite counts as 1.
        info.opacity = std::isfinite(op) ? std::fmin(1.f, std::fmax(0.f, op)) * groupOpacity : groupOpacity;
        if (!inRange(info.width, 1, TMXMapInfo::kMaxSide) || !inRange(info.height, 1, TMXMapInfo::kMaxSide)) {
            log("tmx: layer '%s' has a bad size %dx%d", info.name.c_str(), info.width, info.height);
            return false;
        }
        size_t count = size_t(info.width) * size_t(info.height);
        // Checked before the cells are allocated, and against the running total, so many medium
        // layers hit the limit just as one huge layer does.
        if (totalCells + count > TMXMapInfo::kMaxTotalCells) {
            log("tmx: layers hold too many cells");
            return false;
        }
        totalCells += count;
        readProperties(l, info.properties);

        pugi::xml_node data = l.child("data");
        if (!data) {
            log("tmx: layer '%s' has no data", info.name.c_str());
            return false;
        }
        if (data.child("chunk")) {
            log("tmx: layer '%s': infinite maps are not supported", info.name.c_str());
            return false;
        }
        std::string encoding = data.attribute("encoding").as_string();
        std::string compression = data.attribute("compression").as_string();
        bool ok = false;
        if (encoding == "csv" && compression.empty()) {
            ok = tmxDecodeCsv(data.child_value(), count, info.cells);
        } else if (encoding == "base64") {
            ok = tmxDecodeBinary(data.child_value(), compression, count, info.cells);
        } else if (encoding.empty() && compression.empty()) {
            // Plain XML form, with one <tile> element per cell. One element too many stops the
            // loop, and too few fail the check after it.
            info.cells.assign(count, 0);
            size_t i = 0;
            ok = true;
            for (pugi::xml_node t : data.children("tile")) {
                if (i == count) {
                    ok = false;
                    break;
                }
                // The raw value is stored, bits outside kTMXGidMask included; a tile without a gid
                // attribute becomes 0.
                info.cells[i++] = t.attribute("gid").as_uint();
            }
            ok = ok && i == count;
        } else {
            log("tmx: layer '%s': unsupported encoding '%s' / compression '%s'", info.name.c_str(),
                encoding.c_str(), compression.c_str());
            return false;
        }
        if (!ok) {
            log("tmx: layer '%s': tile data does not hold %zu cells", info.name.c_str(), count);
            return false;
        }
        // Reached only when the cells decoded in full, so map.layers holds no half-filled layer.
        // Layers inside groups join the same flat list in document order.
        map.layers.push_back(std::move(info));
        return true;
    }

    bool objectGroup(const pugi::xml_node& g, bool groupVisible, float groupOpacity) {
        TMXObjectGroup group;
        group.name = g.attribute("name").as_string();
        group.visible = groupVisible && g.attribute("visible").as_int(1) != 0;
        group.opacity = groupOpacity * g.attribute("opacity").as_float(1);
        readProperties(g, group.properties);
        // Height of the map in pixels, used to turn the file's downward y into an upward one.
        float mapH = float(map.height) * float(map.tileHeight);
        for (pugi::xml_node o : g.children("object")) {
            TMXObject obj;
            obj.id = o.attribute("id").as_int();
            obj.name = o.attribute("name").as_string();
            // The class attribute is read only when type is absent; an empty type still wins.
            obj.type =
                o.attribute("type") ? o.attribute("type").as_string() : o.attribute("class").as_string();
            obj.x = o.attribute("x").as_float();
            obj.width = o.attribute("width").as_float();
            obj.height = o.attribute("height").as_float();
            obj.rotation = o.attribute("rotation").as_float();
            obj.gid = o.attribute("gid").as_uint() & kTMXGidMask;
            float yTiled = o.attribute("y").as_float();
            // Tiled places a tile object by its bottom edge and other objects by their top edge,
            // so only the latter subtract their height. On a 320 pixel high map, y 64 and height
            // 32 give 256 for a tile object and 224 for a rectangle, both measuring the bottom
            // edge from the map's bottom. The test is on the attribute's presence, not on the
            // masked gid.
            obj.y = o.attribute("gid") ? mapH - yTiled : mapH - yTiled - obj.height;
            readProperties(o, obj.properties);
            group.objects.push_back(std::move(obj));
        }
        map.objectGroups.push_back(std::move(group));
        return true;
    }

    // Dispatches by tag name and skips unknown tags without failing. The map itself is depth 0, so
    // 32 nested groups are accepted and a 33rd fails the map.
    bool children(const pugi::xml_node& parent, bool visible, float opacity, int depth) {
        if (depth > kMaxGroupDepth) {
            log("tmx: groups nested too deep");
            return false;
        }
        for (pugi::xml_node n : parent.children()) {
            const char* tag = n.name();
            bool ok = true;
            if (!std::strcmp(tag, "tileset")) {
                if (depth == 0) ok = tileset(n); // the editor never nests them; ignore if it did
            } else if (!std::strcmp(tag, "layer")) {
                ok = layer(n, visible, opacity);
            } else if (!std::strcmp(tag, "objectgroup")) {
                ok = objectGroup(n, visible, opacity);
            } else if (!std::strcmp(tag, "group")) {
                float op = n.attribute("opacity").as_float(1);
                // A group leaves no record of its own: its visibility and opacity are folded into
                // the values handed down, so a hidden group hides its whole content.
                ok = children(n, visible && n.attribute("visible").as_int(1) != 0,
                              opacity * (std::isfinite(op) ? std::fmin(1.f, std::fmax(0.f, op)) : 1.f),
                              depth + 1);
            }
            if (!ok) return false;
        }
        return true;
    }
};

} // namespace

// A positive imageW takes precedence over the declared column count; without one, the declared
// count is used, then the image width from the file. Returns 0 when nothing fits or the size is
// unknown.
int TMXTilesetInfo::columnsFor(int imageW) const {
    if (columns > 0 && imageW <= 0) return columns;
    int w = imageW > 0 ? imageW : imageWidth;
    if (w <= 0 || tileWidth <= 0) return 0;
    // A row of n tiles has n - 1 gaps, so one spacing is added before dividing. Width 267 with
    // margin 2, spacing 1 and 32 pixel tiles gives (267 - 4 + 1) / 33 = 8.
    int c = (w - 2 * margin + spacing) / (tileWidth + spacing);
    return c > 0 ? c : 0;
}

int TMXTilesetInfo::rowsFor(int imageH) const {
    int h = imageH > 0 ? imageH : imageHeight;
    if (h <= 0 || tileHeight <= 0) {
        int c = columnsFor(0);
        // Without an image height the rows follow from the tile count, rounded up: 50 tiles in 8
        // columns need (50 + 7) / 8 = 7 rows.
        return c > 0 && tileCount > 0 ? (tileCount + c - 1) / c : 0;
    }
    int r = (h - 2 * margin + spacing) / (tileHeight + spacing);
    return r > 0 ? r : 0;
}

// Starts from the custom properties and then writes the built-in fields, so a custom property
// called "x" or "name" is overwritten. The gid entry exists only for a nonzero gid; id and
// rotation are not included.
TMXProperties TMXObject::asDictionary() const {
    TMXProperties d = properties;
    d["name"] = name;
    d["type"] = type;
    d["x"] = fmtNum(x);
    d["y"] = fmtNum(y);
    d["width"] = fmtNum(width);
    d["height"] = fmtNum(height);
    if (gid) d["gid"] = std::to_string(gid);
    return d;
}

// Returns the first exact match in document order, or null. The pointer leads into the objects
// vector and is invalid once that vector is changed or destroyed.
const TMXObject* TMXObjectGroup::objectNamed(const std::string& n) const {
    for (auto& o : objects)
        if (o.name == n) return &o;
    return nullptr;
}

const TMXLayerInfo* TMXMapInfo::layerNamed(const std::string& n) const {
    for (auto& l : layers)
        if (l.name == n) return &l;
    return nullptr;
}

const TMXObjectGroup* TMXMapInfo::objectGroupNamed(const std::string& n) const {
    for (auto& g : objectGroups)
        if (g.name == n) return &g;
    return nullptr;
}

// Keeps the last tileset that starts at or below the gid, which is right only while tilesets stay
// sorted by firstGid. With starts 1 and 101, gid 100 finds the first and 101 the second. The tile
// count is not consulted, so an id past the last tile still returns the last tileset; 0 returns
// null in a parsed map.
const TMXTilesetInfo* TMXMapInfo::tilesetForGid(uint32_t gid) const {
    gid &= kTMXGidMask;
    const TMXTilesetInfo* best = nullptr;
    for (auto& t : tilesets)
        if (t.firstGid <= gid) best = &t;
    return best;
}

// Resolves a name against the directory of the file that mentions it: "../img/./t.png" from
// "maps/a.tmx" becomes "img/t.png". An empty or absolute name is returned unchanged, without
// folding.
std::string tmxResolvePath(const std::string& fromFile, const std::string& name) {
    if (name.empty() || name[0] == '/') return name;
    size_t slash = fromFile.rfind('/');
    std::string joined = (slash == std::string::npos ? std::string() : fromFile.substr(0, slash + 1)) + name;
    // Fold "." and ".." so the texture cache sees one key per image.
    bool absolute = !joined.empty() && joined[0] == '/';
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= joined.size()) {
        size_t j = joined.find('/', i);
        if (j == std::string::npos) j = joined.size();
        std::string seg = joined.substr(i, j - i);
        if (seg == "..") {
            // A ".." removes the segment before it. With none left to remove, a relative path
            // keeps the ".." since it points above the start, while an absolute path drops it at
            // the root.
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(seg);
        } else if (!seg.empty() && seg != ".") {
            parts.push_back(seg);
        }
        i = j + 1;
    }
    std::string out = absolute ? "/" : "";
    for (size_t k = 0; k < parts.size(); ++k)
        out += (k ? "/" : "") + parts[k];
    return out;
}

// Reads unsigned decimal numbers separated by commas, with white space allowed around them and one
// comma allowed after the last. "1, 2,\n3," with a count of 3 succeeds, while "1 2" and "1,,2"
// fail. After a false result, out may hold the numbers read so far.
bool tmxDecodeCsv(const char* text, size_t count, std::vector<uint32_t>& out) {
    out.clear();
    out.reserve(count);
    const char* p = text;
    while (true) {
        while (isSpace(*p))
            ++p;
        if (!*p) break;
        if (*p < '0' || *p > '9') return false;
        uint64_t v = 0;
        while (*p >= '0' && *p <= '9') {
            v = v * 10 + uint64_t(*p - '0');
            // Tested after each digit, so the 64-bit value cannot wrap however long the number is.
            if (v > 0xFFFFFFFFull) return false;
            ++p;
        }
        // Stops at the first surplus number, so the output never grows past count.
        if (out.size() == count) return false;
        out.push_back(uint32_t(v));
        while (isSpace(*p))
            ++p;
        if (*p == ',')
            ++p;
        else if (*p)
            return false;
    }
    return out.size() == count;
}

bool tmxDecodeBase64(const char* text, std::vector<uint8_t>& out) {
    out.clear();
    uint32_t acc = 0;
    int bits = 0, pad = 0;
    for (const char* p = text; *p; ++p) {
        if (isSpace(*p)) continue;
        if (*p == '=') {
            ++pad;
            continue;
        }
        int v = base64Value(*p);
        if (v < 0 || pad) return false; // nothing may follow padding
        // Six bits enter at the low end and a byte leaves once eight are waiting. "AQID" has the
        // values 0, 16, 8, 3 and yields the bytes 1, 2, 3. Old bits shifted off the top have
        // already been written out.
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t(acc >> bits));
        }
    }
    // Six bits left over mean a lone final character, which cannot make a byte. Two or four left
    // over are the normal tail of a shortened group, and its padding may be missing.
    return pad <= 2 && bits < 6;
}

bool tmxDecodeBinary(const char* text, const std::string& compression, size_t count,
                     std::vector<uint32_t>& out) {
    out.clear();
    std::vector<uint8_t> raw;
    if (!tmxDecodeBase64(text, raw)) return false;
    // Four bytes per cell; raw or inflated, the data must have exactly this length.
    const size_t want = count * 4;
    std::vector<uint8_t> bytes;
    if (compression.empty()) {
        if (raw.size() != want) return false;
        bytes.swap(raw);
    } else if (compression == "zlib" || compression == "gzip") {
        if (raw.empty() || raw.size() > 0xFFFFFFFFu) return false;
        // The output size is fixed by the layer, not by the stream, so a small input that inflates
        // to far more stops at this buffer.
        bytes.resize(want);
        z_stream zs;
        std::memset(&zs, 0, sizeof zs);
        // Window bits of 15 make zlib expect a zlib header; adding 16 makes it expect a gzip
        // header instead.
        if (inflateInit2(&zs, compression == "gzip" ? 15 + 16 : 15) != Z_OK) return false;
        zs.next_in = raw.data();
        zs.avail_in = uInt(raw.size());
        zs.next_out = bytes.data();
        zs.avail_out = uInt(want);
        int rc = Z_OK;
        // Ends when the stream ends, the buffer is full or zlib reports an error. Truncated input
        // ends it too, because inflate returns Z_BUF_ERROR once it can make no progress.
        while (rc == Z_OK && zs.avail_out > 0)
            rc = inflate(&zs, Z_NO_FLUSH);
        bool ok = rc == Z_STREAM_END && zs.total_out == want;
        // inflate can fill the last byte before it has read the end of the stream. A second call
        // with room for one byte tells the cases apart: a stream of the right length ends and
        // leaves that byte unused.
        if (rc == Z_OK && zs.avail_out == 0) {
            // The buffer is full: the stream must end here, with not one byte more.
            uint8_t extra;
            zs.next_out = &extra;
            zs.avail_out = 1;
            rc = inflate(&zs, Z_NO_FLUSH);
            ok = rc == Z_STREAM_END && zs.avail_out == 1;
        }
        // Must run before either return, or zlib's internal state would leak.
        inflateEnd(&zs);
        if (!ok) return false;
    } else {
        return false;
    }
    out.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* b = &bytes[i * 4];
        // Cells are stored low byte first. Building them with shifts gives the same result on any
        // host: bytes 1, 2, 0, 0 become 1 + 2 * 256 = 513.
        out[i] = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    return true;
}

std::optional<TMXMapInfo> parseTMX(const char* data, size_t size, const std::string& mapPath,
                                   const TMXFileReader& reader) {
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_buffer(data, size);
    if (!res) {
        log("tmx: %s is not XML (%s at %td)", mapPath.c_str(), res.description(), res.offset);
        return std::nullopt;
    }
    pugi::xml_node root = doc.child("map");
    if (!root) {
        log("tmx: %s has no <map>", mapPath.c_str());
        return std::nullopt;
    }
    TMXMapInfo map;
    // A map without an orientation attribute counts as orthogonal.
    map.orientation = root.attribute("orientation").as_string("orthogonal");
    map.width = root.attribute("width").as_int();
    map.height = root.attribute("height").as_int();
    map.tileWidth = root.attribute("tilewidth").as_int();
    map.tileHeight = root.attribute("tileheight").as_int();
    if (map.orientation != "orthogonal") {
        log("tmx: %s: orientation '%s' is not supported", mapPath.c_str(), map.orientation.c_str());
        return std::nullopt;
    }
    if (root.attribute("infinite").as_int() != 0) {
        log("tmx: %s: infinite maps are not supported", mapPath.c_str());
        return std::nullopt;
    }
    // These checks must precede the walk: layers fall back to the map's size, and object groups
    // multiply its height by the tile height to flip y.
    if (!inRange(map.width, 1, TMXMapInfo::kMaxSide) || !inRange(map.height, 1, TMXMapInfo::kMaxSide) ||
        !inRange(map.tileWidth, 1, kMaxTilePixels) || !inRange(map.tileHeight, 1, kMaxTilePixels)) {
        log("tmx: %s: bad map size %dx%d or tile size %dx%d", mapPath.c_str(), map.width, map.height,
            map.tileWidth, map.tileHeight);
        return std::nullopt;
    }
    readProperties(root, map.properties);
    Parser p{map, mapPath, reader};
    // The root passes on full visibility and opacity at depth 0. On failure the partly filled map
    // is dropped, so callers get a complete map or nullopt.
    if (!p.children(root, true, 1.f, 0)) {
        log("tmx: %s not loaded", mapPath.c_str());
        return std::nullopt;
    }
    return map;
}

} // namespace eng
