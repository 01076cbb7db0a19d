/*
 * Builds scene nodes from a tile map and draws them. The path is create, which reads the file,
 * then createWithXML, which parses it, then initWith, which loads the tileset images and adds one
 * TMXLayer child per tile layer. Map and layers share a single tileset vector, so a layer can
 * still draw from it after the map is gone. On draw, a layer turns its cells into triangles,
 * sorted into one bucket per tileset, and sends every non-empty bucket as one call.
 */
#include "tilemap/TMXTiledMap.h"
#include "backend/Renderer.h"
#include "core/Log.h"
#include "files/FileUtils.h"
#include <cmath>
#include "render/TextureCache.h"

namespace eng {

namespace {
// One loader for all maps, built on first use, so it can be set during static initialisation. An
// empty function means the texture cache is used.
TMXTextureLoader& textureLoader() {
    static TMXTextureLoader l;
    return l;
}
} // namespace

// --- TMXLayer ---------------------------------------------------------------

TMXLayer* TMXLayer::create(TMXLayerInfo info, int mapTileWidth, int mapTileHeight,
                           std::shared_ptr<const std::vector<TMXTileset>> tilesets) {
    // Multiplying as size_t keeps the product from overflowing int. The exact match matters later:
    // draw and the cell accessors index cells_ with no check beyond the column and row limits.
    if (info.width <= 0 || info.height <= 0 || info.cells.size() != size_t(info.width) * size_t(info.height))
        return nullptr;
    TMXLayer* l = new TMXLayer();
    l->name_ = std::move(info.name);
    l->width_ = info.width;
    l->height_ = info.height;
    l->tileW_ = mapTileWidth;
    l->tileH_ = mapTileHeight;
    l->properties_ = std::move(info.properties);
    l->cells_ = std::move(info.cells);
    l->tilesets_ = std::move(tilesets);
    l->visible_ = info.visible;
    // Rounds to the nearest step: 1 becomes 255 and 0.5 (127.5) becomes 128.
    l->opacity_ = uint8_t(std::lround(info.opacity * 255.f));
    l->setContentSize(Size(float(l->width_) * float(mapTileWidth), float(l->height_) * float(mapTileHeight)));
    return autoreleased(l);
}

std::string TMXLayer::getProperty(const std::string& key) const {
    auto it = properties_.find(key);
    return it == properties_.end() ? std::string() : it->second;
}

uint32_t TMXLayer::tileGIDAt(int col, int row) const {
    // Cells are row-major: in a layer 10 wide, column 3 of row 2 is index 2 * 10 + 3 = 23.
    return inside(col, row) ? cells_[size_t(row) * size_t(width_) + size_t(col)] & kTMXGidMask : 0;
}

uint32_t TMXLayer::tileFlagsAt(int col, int row) const {
    return inside(col, row) ? cells_[size_t(row) * size_t(width_) + size_t(col)] & kTMXFlagsMask : 0;
}

// Both parts are masked so neither can spill into the other: gid 5 with kTMXFlipHorizontal is
// stored as 0x80000005. The change shows at the next draw, which rebuilds its triangles from
// cells_.
void TMXLayer::setTileGID(uint32_t gid, int col, int row, uint32_t flags) {
    if (!inside(col, row)) return;
    cells_[size_t(row) * size_t(width_) + size_t(col)] = (gid & kTMXGidMask) | (flags & kTMXFlagsMask);
}

void TMXLayer::draw(Renderer& r, const Affine& world) {
    if (!tilesets_ || tilesets_->empty()) return;
    const std::vector<TMXTileset>& sets = *tilesets_;
    // Clearing the inner vectors instead of replacing them keeps their capacity, so later frames
    // seldom allocate.
    buckets_.resize(sets.size());
    for (auto& b : buckets_)
        b.clear();
    const Color4B color(color_.r, color_.g, color_.b, opacity_);

    // Per tileset: pixel size of the texture and tiles across.
    struct SetGeom {
        float texW = 0, texH = 0;
        int columns = 0;
    };
    // Worked out once per tileset rather than per cell. An entry without a usable texture keeps
    // columns at 0, and the cell loop skips on that; its bucket therefore stays empty and the
    // final loop never touches the null texture.
    std::vector<SetGeom> geom(sets.size());
    for (size_t i = 0; i < sets.size(); ++i) {
        const Texture2D* t = sets[i].texture.get();
        if (!t || t->getPixelsWide() <= 0 || t->getPixelsHigh() <= 0) continue;
        geom[i].texW = float(t->getPixelsWide());
        geom[i].texH = float(t->getPixelsHigh());
        geom[i].columns =
            sets[i].info.columns > 0 ? sets[i].info.columns : sets[i].info.columnsFor(t->getPixelsWide());
    }

    for (int row = 0; row < height_; ++row) {
        for (int col = 0; col < width_; ++col) {
            uint32_t raw = cells_[size_t(row) * size_t(width_) + size_t(col)];
            uint32_t gid = raw & kTMXGidMask;
            if (!gid) continue;
            // Tilesets are in ascending firstGid order, so the search runs from the end. With
            // firstGids 1 and 101, gid 57 steps ts from 2 to 1 and stops, and the decrement below
            // gives index 0. A gid below every firstGid ends at 0 and is skipped before that
            // decrement could wrap.
            size_t ts = sets.size();
            while (ts > 0 && sets[ts - 1].info.firstGid > gid)
                --ts;
            if (ts == 0) continue;
            --ts;
            const TMXTilesetInfo& info = sets[ts].info;
            const SetGeom& g = geom[ts];
            if (g.columns <= 0) continue;
            uint32_t local = gid - info.firstGid;
            // Ids past the end of the tileset, such as those in a gap before the next firstGid,
            // draw nothing. A tileCount of 0 means unknown and turns the test off.
            if (info.tileCount > 0 && local >= uint32_t(info.tileCount)) continue;
            // With 32-pixel tiles, margin 1, spacing 2 and 8 columns, local id 10 is column 2 of
            // row 1: px = 1 + 2 * 34 = 69 and py = 1 + 1 * 34 = 35.
            float px = float(info.margin) +
                       float(local % uint32_t(g.columns)) * float(info.tileWidth + info.spacing);
            float py = float(info.margin) +
                       float(local / uint32_t(g.columns)) * float(info.tileHeight + info.spacing);
            float u0 = px / g.texW, v0 = py / g.texH;
            float u1 = (px + float(info.tileWidth)) / g.texW, v1 = (py + float(info.tileHeight)) / g.texH;

            // A tile larger than the cell grows up and right from the cell's bottom-left corner.
            Vec2 o = positionAt(col, row);
            // Corners run counter-clockwise from the bottom left; st below must keep the same
            // order.
            Vec2 corner[4] = {o, o + Vec2(float(info.tileWidth), 0),
                              o + Vec2(float(info.tileWidth), float(info.tileHeight)),
                              o + Vec2(0, float(info.tileHeight))};
            // Tile-local texture position of each corner (0..1, top-left origin), undoing the
            // editor's flips in reverse order: vertical, horizontal, then the diagonal.
            float st[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            Vertex v[4];
            for (int k = 0; k < 4; ++k) {
                float s = st[k][0], t = st[k][1];
                // The order matters because the diagonal flip swaps the axes. With horizontal and
                // diagonal set, the bottom-left corner (0, 1) becomes (1, 1) and stays so after
                // the swap: it shows the tile's bottom-right, a quarter turn clockwise.
                if (raw & kTMXFlipVertical) t = 1 - t;
                if (raw & kTMXFlipHorizontal) s = 1 - s;
                if (raw & kTMXFlipDiagonal) std::swap(s, t);
                v[k].pos = world.apply(corner[k]);
                v[k].color = color;
                v[k].uv = Vec2(u0 + s * (u1 - u0), v0 + t * (v1 - v0));
            }
            std::vector<Vertex>& out = buckets_[ts];
            // Two triangles, 0-1-2 and 0-2-3, sharing a diagonal; with no index buffer each tile
            // takes six vertices.
            out.insert(out.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
        }
    }
    // Drawing goes by tileset, not by cell, so where oversized tiles from different tilesets
    // overlap, the later tileset ends up on top.
    for (size_t i = 0; i < sets.size(); ++i)
        if (!buckets_[i].empty())
            r.drawTriangles(sets[i].texture->handle(), buckets_[i].data(), buckets_[i].size(),
                            BlendMode::Normal);
}

// --- TMXTiledMap ------------------------------------------------------------

void TMXTiledMap::setTextureLoader(TMXTextureLoader loader) {
    // Affects maps created from now on; existing ones loaded their textures in initWith.
    textureLoader() = std::move(loader);
}

// The one place tileset images are loaded.
Texture2D* TMXTiledMap::loadTexture(const std::string& path) {
    if (textureLoader()) return textureLoader()(path);
    return TextureCache::instance().addImage(path);
}

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    std::optional<std::vector<uint8_t>> data = FileUtils::instance().getFileData(tmxFile);
    if (!data) {
        log("tmx: cannot read %s", tmxFile.c_str());
        return nullptr;
    }
    return createWithXML(std::string(data->begin(), data->end()), tmxFile);
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& xml, const std::string& mapPath) {
    TMXFileReader reader = [](const std::string& path) {
        return FileUtils::instance().getStringFromFile(path);
    };
    std::optional<TMXMapInfo> info = parseTMX(xml.data(), xml.size(), mapPath, reader);
    // parseTMX has already logged the reason.
    if (!info) return nullptr;
    TMXTiledMap* m = new TMXTiledMap();
    if (!m->initWith(std::move(*info))) {
        // Not yet autoreleased, so m still belongs to this function and is deleted directly.
        delete m;
        return nullptr;
    }
    return autoreleased(m);
}

bool TMXTiledMap::initWith(TMXMapInfo info) {
    info_ = std::move(info);
    setContentSize(
        Size(float(info_.width) * float(info_.tileWidth), float(info_.height) * float(info_.tileHeight)));
    tilesets_ = std::make_shared<std::vector<TMXTileset>>();
    for (const TMXTilesetInfo& ts : info_.tilesets) {
        TMXTileset t;
        t.info = ts;
        if (!ts.imageSource.empty()) {
            t.texture = loadTexture(ts.imageSource);
            // A missing image does not fail the map. The tileset is still pushed, which keeps
            // indices in step with info_.tilesets, and its cells are skipped when drawing.
            if (!t.texture) log("tmx: tileset image %s not loaded", ts.imageSource.c_str());
        }
        tilesets_->push_back(std::move(t));
    }
    int z = 0;
    for (TMXLayerInfo& li : info_.layers) {
        // The cells move to the node; the parsed record keeps the rest.
        std::vector<uint32_t> cells;
        // Taken out before li is copied, so the copy does not duplicate the cells, which at
        // kMaxLayerCells would be 64 MiB.
        cells.swap(li.cells);
        TMXLayerInfo pass = li;
        pass.cells = std::move(cells);
        TMXLayer* layer = TMXLayer::create(std::move(pass), info_.tileWidth, info_.tileHeight, tilesets_);
        if (!layer) return false;
        addChild(layer, z++);
        layers_.push_back(layer);
    }
    return true;
}

// With duplicate names the first layer in file order wins.
TMXLayer* TMXTiledMap::layerNamed(const std::string& name) const {
    for (TMXLayer* l : layers_)
        if (l->getLayerName() == name) return l;
    return nullptr;
}

std::string TMXTiledMap::getProperty(const std::string& key) const {
    auto it = info_.properties.find(key);
    return it == info_.properties.end() ? std::string() : it->second;
}

} // namespace eng
