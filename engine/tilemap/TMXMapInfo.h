#pragma once
// What a TMX tile map file holds (orthogonal maps as the Tiled editor saves them), and its
// parser. Pure data: no textures, no nodes. Every file is untrusted: sizes are capped and any
// inconsistency fails the whole load with one log line.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace eng {

using TMXProperties = std::map<std::string, std::string>;

// The high bits of a cell's gid are Tiled's flip flags; the rest is the tile id.
enum TMXTileFlags : uint32_t {
    kTMXFlipHorizontal = 0x80000000u,
    kTMXFlipVertical = 0x40000000u,
    kTMXFlipDiagonal = 0x20000000u,
    kTMXRotatedHex120 = 0x10000000u,
    kTMXFlagsMask = 0xF0000000u,
    kTMXGidMask = 0x0FFFFFFFu,
};

struct TMXTilesetInfo {
    std::string name;
    uint32_t firstGid = 1;
    int tileWidth = 0, tileHeight = 0;
    int spacing = 0, margin = 0;
    // Resolved against the folder of the file that named it (map or .tsx); empty when the
    // tileset has no single image.
    std::string imageSource;
    int imageWidth = 0, imageHeight = 0; // 0 when the file does not say
    int columns = 0;                     // from the file, else computed from the image size
    int tileCount = 0;                   // likewise
    TMXProperties properties;

    // Tiles across and down for an image of the given size (the declared one when 0).
    int columnsFor(int imageW) const;
    int rowsFor(int imageH) const;
};

struct TMXLayerInfo {
    std::string name;
    int width = 0, height = 0;
    bool visible = true;
    float opacity = 1;
    TMXProperties properties;
    // Raw cell values, flip flags included; row-major, row 0 at the top.
    std::vector<uint32_t> cells;
};

// Object positions are reported with the origin at the bottom left of the map:
// y = mapHeight·tileHeight − yTiled − height for shapes (whose Tiled y is the top edge), and
// y = mapHeight·tileHeight − yTiled for tile objects (gid set; Tiled's y is already the bottom
// edge). Either way (x, y) is the object's bottom-left corner; a point object is its point.
struct TMXObject {
    std::string name, type;
    float x = 0, y = 0, width = 0, height = 0;
    float rotation = 0;
    uint32_t gid = 0; // tile objects only, flip flags masked off
    int id = 0;
    TMXProperties properties; // the custom properties only

    // Every value as text: "name", "type", "x", "y", "width", "height" (plus "gid" for tile
    // objects) and the custom properties. A custom property never replaces a built-in key.
    TMXProperties asDictionary() const;
};

struct TMXObjectGroup {
    std::string name;
    bool visible = true;
    float opacity = 1;
    TMXProperties properties;
    std::vector<TMXObject> objects; // document order

    const TMXObject* objectNamed(const std::string& name) const;
};

struct TMXMapInfo {
    static constexpr int kMaxSide = 4096;
    static constexpr size_t kMaxLayerCells = size_t(kMaxSide) * kMaxSide;
    // All layers together; stops a small compressed file from claiming gigabytes.
    static constexpr size_t kMaxTotalCells = 4 * kMaxLayerCells;

    std::string orientation;
    int width = 0, height = 0;
    int tileWidth = 0, tileHeight = 0;
    TMXProperties properties;
    std::vector<TMXTilesetInfo> tilesets; // ascending firstgid
    std::vector<TMXLayerInfo> layers;     // document order (groups flattened)
    std::vector<TMXObjectGroup> objectGroups;

    const TMXLayerInfo* layerNamed(const std::string& name) const;
    const TMXObjectGroup* objectGroupNamed(const std::string& name) const;
    // The tileset that holds a (masked) gid: the one with the highest firstgid not above it.
    const TMXTilesetInfo* tilesetForGid(uint32_t gid) const;
};

// Reads an external tileset (.tsx) given its resolved path; nothing when unreadable.
using TMXFileReader = std::function<std::optional<std::string>(const std::string& path)>;

// Parses a map from memory. `mapPath` is the map's own path: relative image and tileset paths
// are resolved against its folder. Without a reader, external tilesets fail the load.
// Returns nothing (after a log line) on malformed or oversized input.
std::optional<TMXMapInfo> parseTMX(const char* data, size_t size, const std::string& mapPath,
                                   const TMXFileReader& reader = {});

// "a/b/map.tmx" + "../img/t.png" -> "a/img/t.png"; absolute names are kept as they are.
std::string tmxResolvePath(const std::string& fromFile, const std::string& name);

// Decoding helpers, exposed for tests and the fuzzer. Each fails on anything but exactly
// `count` cells.
bool tmxDecodeCsv(const char* text, size_t count, std::vector<uint32_t>& out);
bool tmxDecodeBase64(const char* text, std::vector<uint8_t>& out);
// compression: "" (none), "zlib" or "gzip".
bool tmxDecodeBinary(const char* text, const std::string& compression, size_t count,
                     std::vector<uint32_t>& out);

} // namespace eng
