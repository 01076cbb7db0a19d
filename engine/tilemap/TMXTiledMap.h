#pragma once
// Tile map nodes: the map (one child per tile layer, in file order) and its layers.
//
// Coordinates: cell (col, row) has row 0 at the TOP, as the editor shows it; the node's own
// space has its origin at the map's bottom-left corner (anchor (0,0)), so cell (col, row)
// covers [col·tw, (col+1)·tw] × [(H−1−row)·th, (H−row)·th].
#include "render/Texture2D.h"
#include "scene/Node.h"
#include "tilemap/TMXMapInfo.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// Loads a tileset image. Unset, maps call eng::TextureCache::instance().addImage(path) when
// render/TextureCache.h is in the tree (checked at compile time) and load no images otherwise.
using TMXTextureLoader = std::function<Texture2D*(const std::string& path)>;

// A tileset together with the texture it draws from (none when it could not be loaded).
struct TMXTileset {
    TMXTilesetInfo info;
    RefPtr<Texture2D> texture;
};

class TMXLayer : public NodeRGBA {
public:
    // Takes the cells out of `info`.
    static TMXLayer* create(TMXLayerInfo info, int mapTileWidth, int mapTileHeight,
                            std::shared_ptr<const std::vector<TMXTileset>> tilesets);

    const std::string& getLayerName() const { return name_; }
    // In cells.
    Size getLayerSize() const { return Size(float(width_), float(height_)); }
    int getLayerWidth() const { return width_; }
    int getLayerHeight() const { return height_; }
    Size getMapTileSize() const { return Size(float(tileW_), float(tileH_)); }
    const TMXProperties& getProperties() const { return properties_; }
    // Empty when absent.
    std::string getProperty(const std::string& key) const;

    // Tile id without flip flags, row 0 at the top; 0 for empty or out-of-range cells.
    uint32_t tileGIDAt(int col, int row) const;
    // The same with row 0 at the bottom, matching the node's y-up space.
    uint32_t tileGIDAtBottomLeft(int col, int rowFromBottom) const {
        return tileGIDAt(col, height_ - 1 - rowFromBottom);
    }
    // The flip flags of a cell (kTMXFlip* bits).
    uint32_t tileFlagsAt(int col, int row) const;
    // Sets a cell (flags are kTMXFlip* bits); out-of-range cells are ignored.
    void setTileGID(uint32_t gid, int col, int row, uint32_t flags = 0);
    void removeTileAt(int col, int row) { setTileGID(0, col, row); }
    // Bottom-left corner of a cell in the layer's (and map's) node space.
    Vec2 positionAt(int col, int row) const {
        return Vec2(float(col) * float(tileW_), float(height_ - 1 - row) * float(tileH_));
    }

    void draw(Renderer& r, const Affine& world) override;

private:
    TMXLayer() = default;
    bool inside(int col, int row) const { return col >= 0 && row >= 0 && col < width_ && row < height_; }

    std::string name_;
    int width_ = 0, height_ = 0;
    int tileW_ = 0, tileH_ = 0;
    TMXProperties properties_;
    std::vector<uint32_t> cells_;
    std::shared_ptr<const std::vector<TMXTileset>> tilesets_;
    std::vector<std::vector<Vertex>> buckets_; // one per tileset, reused across frames
};

class TMXTiledMap : public Node {
public:
    // Reads the file through FileUtils; null (after a log line) when it cannot be loaded.
    static TMXTiledMap* create(const std::string& tmxFile);
    // From text already in memory; `mapPath` locates the images and external tilesets.
    static TMXTiledMap* createWithXML(const std::string& xml, const std::string& mapPath);

    // Tileset images are loaded through this when set; otherwise through the texture cache
    // when the engine has one. Tests set it; clearing it restores the default.
    static void setTextureLoader(TMXTextureLoader loader);

    TMXLayer* layerNamed(const std::string& name) const;
    const std::vector<TMXLayer*>& getLayers() const { return layers_.raw(); }
    const TMXObjectGroup* objectGroupNamed(const std::string& name) const {
        return info_.objectGroupNamed(name);
    }
    const std::vector<TMXObjectGroup>& getObjectGroups() const { return info_.objectGroups; }
    const TMXProperties& getProperties() const { return info_.properties; }
    std::string getProperty(const std::string& key) const;
    // In cells, and the tile size in points.
    Size getMapSize() const { return Size(float(info_.width), float(info_.height)); }
    Size getTileSize() const { return Size(float(info_.tileWidth), float(info_.tileHeight)); }
    const std::vector<TMXTileset>& getTilesets() const { return *tilesets_; }
    // The parsed file; its layers' cells have moved into the layer nodes.
    const TMXMapInfo& getMapInfo() const { return info_; }

private:
    TMXTiledMap() = default;
    bool initWith(TMXMapInfo info);
    static Texture2D* loadTexture(const std::string& path);

    TMXMapInfo info_;
    std::shared_ptr<std::vector<TMXTileset>> tilesets_;
    RefArray<TMXLayer> layers_; // file order; also the children
};

} // namespace eng
