/*
 * Draws text as one textured quad whose pixels come from the process-wide rasterizer. A setter
 * that changes something stores it and calls relayout, which measures at once and marks the pixels
 * stale; the next draw rasterizes, uploads and then keeps the texture until another change or
 * another renderer. Font bytes sit in a process-wide cache that labels share, with a fallback font
 * for names that cannot be read.
 */
#include "text/LabelTTF.h"
#include "backend/Backend.h"
#include "core/Log.h"
#include "files/FileUtils.h"
#include "scene/Director.h"
#include <map>
#include <set>

namespace eng {

namespace {

// Font files past this are not fonts we ship; treat them as unreadable.
constexpr size_t kMaxFontBytes = 32u << 20;

struct LoadedFont {
    std::shared_ptr<const std::vector<uint8_t>> data;
    std::string path;
};

// Both collections are keyed by the name the label asked for, not by the resolved path. A name in
// missing is not tried again until purgeFontCache, even if its file appears later.
struct FontCache {
    std::string fallback = "Fonts/DejaVuSans.ttf";
    std::map<std::string, LoadedFont> loaded;
    std::set<std::string> missing;
};

FontCache& cache() {
    static FontCache c;
    return c;
}

// Reads a font once; false (and no log) when it cannot be read.
bool readFont(const std::string& name, LoadedFont& out) {
    FontCache& c = cache();
    auto it = c.loaded.find(name);
    if (it != c.loaded.end()) {
        out = it->second;
        return true;
    }
    if (c.missing.count(name)) return false;
    FileUtils& fu = FileUtils::instance();
    // Ask first: a failed read would log a line of its own for every label.
    if (!name.empty() && fu.isFileExist(name)) {
        auto bytes = fu.getFileData(name);
        if (bytes && !bytes->empty() && bytes->size() <= kMaxFontBytes) {
            // The bytes are moved into a shared vector, so copies of a LoadedFont share one block
            // instead of duplicating the file.
            LoadedFont f{std::make_shared<const std::vector<uint8_t>>(std::move(*bytes)),
                         fu.fullPathForFilename(name)};
            c.loaded[name] = f;
            out = f;
            return true;
        }
    }
    c.missing.insert(name);
    log("font '%s' cannot be read; using '%s'", name.c_str(), c.fallback.c_str());
    return false;
}

// Tries the name, then the fallback unless it is the same name. If both fail, the result has null
// data and an empty path, and the label still measures with null fontData.
LoadedFont loadFont(const std::string& name) {
    LoadedFont f;
    if (readFont(name, f)) return f;
    const std::string& fb = cache().fallback;
    if (fb != name && readFont(fb, f)) return f;
    return {};
}

} // namespace

LabelTTF::LabelTTF() {
    anchor_ = Vec2(0.5f, 0.5f);
}

LabelTTF::~LabelTTF() {
    releaseTexture();
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontPath, float size) {
    return create(text, fontPath, size, Size(), TextHAlign::Center, TextVAlign::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontPath, float size,
                           const Size& dimensions, TextHAlign hAlign, TextVAlign vAlign) {
    auto* l = new LabelTTF();
    if (l->init() && l->initWith(text, fontPath, size, dimensions, hAlign, vAlign)) return autoreleased(l);
    delete l;
    return nullptr;
}

bool LabelTTF::initWith(const std::string& text, const std::string& fontPath, float size, const Size& box,
                        TextHAlign h, TextVAlign v) {
    text_ = text;
    fontSize_ = size;
    box_ = box;
    hAlign_ = h;
    vAlign_ = v;
    // This comes last because it ends in relayout, which reads the text, size, box and alignment
    // stored above.
    setFontName(fontPath);
    return true;
}

void LabelTTF::setFallbackFont(const std::string& path) {
    cache().fallback = path;
}
const std::string& LabelTTF::getFallbackFont() {
    return cache().fallback;
}

// Labels keep their own share of the bytes in font_, so they go on working; a later setFontName
// reads the file again.
void LabelTTF::purgeFontCache() {
    cache().loaded.clear();
    cache().missing.clear();
}

TextRequest LabelTTF::request() const {
    TextRequest q;
    // Borrowed from font_, so the request must not outlive this label's hold on that font.
    q.fontData = font_.get();
    q.fontPath = fontPath_;
    q.size = fontSize_;
    q.text = text_;
    q.box = box_;
    q.hAlign = hAlign_;
    q.vAlign = vAlign_;
    return q;
}

void LabelTTF::relayout() {
    layout_ = fontRasterizer().measure(request());
    setContentSize(layout_.size);
    pixelsDirty_ = true;
}

void LabelTTF::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

// There is no early return for an unchanged name, so setting the same name again picks up a purged
// cache or a new fallback. fontName_ keeps the requested name even when fontPath_ points to the
// fallback.
void LabelTTF::setFontName(const std::string& fontPath) {
    fontName_ = fontPath;
    LoadedFont f = loadFont(fontPath);
    font_ = f.data;
    fontPath_ = f.path;
    relayout();
}

void LabelTTF::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    relayout();
}

void LabelTTF::setDimensions(const Size& box) {
    if (box == box_) return;
    box_ = box;
    relayout();
}

void LabelTTF::setHorizontalAlignment(TextHAlign a) {
    if (a == hAlign_) return;
    hAlign_ = a;
    relayout();
}

void LabelTTF::setVerticalAlignment(TextVAlign a) {
    if (a == vAlign_) return;
    vAlign_ = a;
    relayout();
}

// Drops the handle without destroyTexture, because the backend object is already lost. The
// releaseTexture call in the next draw then finds nothing to destroy.
void LabelTTF::invalidateTexture() {
    tex_ = TextureHandle();
    texOwner_ = nullptr;
    pixelsDirty_ = true;
}

void LabelTTF::releaseTexture() {
    if (tex_.native && texOwner_) {
        // Only a renderer still in service may be asked; one that is gone took its textures.
        Backend* b = Director::exists() ? Director::instance().getBackend() : nullptr;
        if (b && &b->renderer() == texOwner_) texOwner_->destroyTexture(tex_.native);
    }
    tex_ = TextureHandle();
    texOwner_ = nullptr;
}

void LabelTTF::draw(Renderer& r, const Affine& world) {
    if (pixelsDirty_ || (tex_.native && texOwner_ != &r)) {
        releaseTexture();
        // Cleared before rasterizing, so an empty or refused bitmap is not made again each frame;
        // the next attempt waits for another change.
        pixelsDirty_ = false;
        TextBitmap bm = fontRasterizer().rasterize(request());
        // The byte count must match exactly because createTexture gets a bare pointer: a 10 by 4
        // bitmap needs 160 bytes.
        bool sane = bm.width > 0 && bm.height > 0 && bm.width <= FontRasterizer::kMaxSide &&
                    bm.height <= FontRasterizer::kMaxSide &&
                    bm.rgba.size() == size_t(bm.width) * size_t(bm.height) * 4;
        if (sane) {
            tex_.native = r.createTexture(bm.width, bm.height, bm.rgba.data());
            if (tex_.native) {
                tex_.width = bm.width;
                tex_.height = bm.height;
                texOwner_ = &r;
            }
        }
    }
    if (!tex_.native) return;
    float w = float(tex_.width), h = float(tex_.height);
    Color4B c(color_.r, color_.g, color_.b, opacity_);
    // Bitmap rows run top to bottom: the top edge samples v = 0.
    Vertex bl{world.apply({0, 0}), c, {0, 1}}, br{world.apply({w, 0}), c, {1, 1}};
    Vertex tr{world.apply({w, h}), c, {1, 0}}, tl{world.apply({0, h}), c, {0, 0}};
    // Two triangles that share the diagonal from bottom left to top right.
    Vertex v[6] = {bl, br, tr, bl, tr, tl};
    r.drawTriangles(&tex_, v, 6, blend_);
}

} // namespace eng
