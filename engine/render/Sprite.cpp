/*
 * Keeps a texture rectangle and its placement inside the content size, and turns them into a
 * textured quad when drawing. The create functions go through the init overloads, which end in
 * initWithTexture with a rectangle, then setTextureRect, then applyFrameOffset. Positions and uvs
 * are computed afresh in quadVertices, so setters only have to keep the stored state consistent.
 * frame_ is set only by setDisplayFrame and is cleared by a change of texture or rectangle.
 */
#include "render/Sprite.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"
#include <utility>

namespace eng {

namespace {
// Shared by the factories: a sprite whose init fails is deleted directly, as it has not been
// passed to autoreleased yet, and the caller gets null.
template <class F> Sprite* make(F init) {
    auto* s = new Sprite();
    if (!init(s)) {
        delete s;
        return nullptr;
    }
    return autoreleased(s);
}
} // namespace

Sprite* Sprite::create() {
    return createNode<Sprite>();
}
Sprite* Sprite::create(const std::string& file) {
    return make([&](Sprite* s) { return s->initWithFile(file); });
}
Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return make([&](Sprite* s) { return s->initWithFile(file, rect); });
}
Sprite* Sprite::createWithTexture(Texture2D* tex) {
    return make([&](Sprite* s) { return s->initWithTexture(tex); });
}
Sprite* Sprite::createWithTexture(Texture2D* tex, const Rect& rect, bool rotated) {
    return make([&](Sprite* s) { return s->initWithTexture(tex, rect, rotated); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return make([&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Sprite::Sprite() {
    anchor_ = Vec2(0.5f, 0.5f);
}

bool Sprite::init() {
    return initWithTexture(nullptr, Rect(), false);
}

bool Sprite::initWithTexture(Texture2D* tex) {
    Rect r = tex ? Rect(Vec2(), tex->getContentSize()) : Rect();
    return initWithTexture(tex, r, false);
}

bool Sprite::initWithTexture(Texture2D* tex, const Rect& rect, bool rotated) {
    texture_ = tex;
    frame_.reset();
    // Initialising again drops the flips and the frame, while colour, opacity and blend mode stay
    // as they were.
    flipX_ = flipY_ = false;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* t = TextureCache::instance().addImage(file);
    // When the image cannot be loaded, the sprite is left untouched.
    return t && initWithTexture(t);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* t = TextureCache::instance().addImage(file);
    return t && initWithTexture(t, rect, false);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    // Unknown names from initWithSpriteFrameName also end here, as a null frame.
    if (!frame) return false;
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    // initWithTexture knows only the rectangle; this adds the untrimmed size and the offset, and
    // remembers the frame.
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    return initWithSpriteFrame(SpriteFrameCache::instance().spriteFrameByName(name));
}

void Sprite::setTexture(Texture2D* tex) {
    // Returning early also keeps frame_, which still describes what is shown.
    if (tex == texture_.get()) return;
    texture_ = tex;
    frame_.reset();
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, rectRotated_, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rectRotated_ = rotated;
    frame_.reset();
    frameOffset_ = Vec2();
    // The content size has to be set before applyFrameOffset, which centres the rectangle in
    // size_.
    setContentSize(untrimmedSize);
    applyFrameOffset(frameOffset_);
}

// Centres the quad in the content size and then shifts it. With a 100x100 content size, a 60x40
// rectangle and offset (5, -10), the quad starts at (25, 20); with flipX it starts at (15, 20).
// frameOffset_ keeps the unflipped value, so a flip can be undone and isFrameDisplayed can compare
// it with the frame's own.
void Sprite::applyFrameOffset(const Vec2& offset) {
    frameOffset_ = offset;
    float ox = flipX_ ? -offset.x : offset.x;
    float oy = flipY_ ? -offset.y : offset.y;
    offsetPosition_ =
        Vec2((size_.width - rect_.size.width) / 2 + ox, (size_.height - rect_.size.height) / 2 + oy);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    RefPtr<SpriteFrame> keep(frame); // the old frame may be the only holder of this one
    // The order matters: setTexture and setTextureRect both clear frame_, and the latter also
    // zeroes the offset, so the offset and frame_ are assigned after them.
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    applyFrameOffset(frame->getOffset());
    frame_ = frame;
}

SpriteFrame* Sprite::displayFrame() {
    if (frame_) return frame_.get();
    // A frame made here is autoreleased and not stored in frame_, so a caller that wants to keep
    // it must hold its own reference, and another call makes another object.
    return SpriteFrame::create(texture_.get(), rect_, rectRotated_, frameOffset_, size_);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // Compares values, not identity: a different frame object with the same texture, rectangle,
    // rotation and offset counts as displayed. The original size is not compared.
    return frame && frame->getTexture() == texture_.get() && frame->getRect() == rect_ &&
           frame->isRotated() == rectRotated_ && frame->getOffset() == frameOffset_;
}

void Sprite::setFlipX(bool f) {
    if (f == flipX_) return;
    flipX_ = f;
    // The trimmed margin changes sides with the picture, so the quad moves as well; the uvs are
    // mirrored in quadVertices.
    applyFrameOffset(frameOffset_);
}

void Sprite::setFlipY(bool f) {
    if (f == flipY_) return;
    flipY_ = f;
    applyFrameOffset(frameOffset_);
}

void Sprite::quadVertices(Vertex out[4]) const {
    enum { BL, BR, TL, TR };
    // The quad uses the rectangle's size unswapped even when rotated, because that size is the one
    // shown.
    float x0 = offsetPosition_.x, y0 = offsetPosition_.y;
    float x1 = x0 + rect_.size.width, y1 = y0 + rect_.size.height;
    out[BL].pos = Vec2(x0, y0);
    out[BR].pos = Vec2(x1, y0);
    out[TL].pos = Vec2(x0, y1);
    out[TR].pos = Vec2(x1, y1);

    // Without a texture the divisor is 1, so the corners can still be computed.
    float tw = texture_ ? float(texture_->getPixelsWide()) : 1.0f;
    float th = texture_ ? float(texture_->getPixelsHigh()) : 1.0f;
    // v grows downwards (rows top to bottom), as the texture rectangle's y does.
    float left = rect_.origin.x / tw, top = rect_.origin.y / th;
    // Width and height trade places in the texture. A rotated 30x50 rectangle at (10, 20) in a
    // 100x100 texture covers 50x30 there: u runs from 0.1 to 0.6 and v from 0.2 to 0.5.
    if (rectRotated_) {
        // Turned clockwise in the texture: the sprite's left edge runs along the region's top.
        float right = (rect_.origin.x + rect_.size.height) / tw;
        float bottom = (rect_.origin.y + rect_.size.width) / th;
        out[BL].uv = Vec2(left, top);
        out[TL].uv = Vec2(right, top);
        out[TR].uv = Vec2(right, bottom);
        out[BR].uv = Vec2(left, bottom);
    } else {
        float right = (rect_.origin.x + rect_.size.width) / tw;
        float bottom = (rect_.origin.y + rect_.size.height) / th;
        out[BL].uv = Vec2(left, bottom);
        out[BR].uv = Vec2(right, bottom);
        out[TL].uv = Vec2(left, top);
        out[TR].uv = Vec2(right, top);
    }
    // Flips swap uvs after the rotation has been resolved, so they mirror the picture as shown.
    // The positions stay put, which keeps the triangles' winding.
    if (flipX_) {
        std::swap(out[BL].uv, out[BR].uv);
        std::swap(out[TL].uv, out[TR].uv);
    }
    if (flipY_) {
        std::swap(out[BL].uv, out[TL].uv);
        std::swap(out[BR].uv, out[TR].uv);
    }
    Color4B c(color_.r, color_.g, color_.b, opacity_);
    for (int i = 0; i < 4; ++i)
        out[i].color = c;
}

void Sprite::draw(Renderer& r, const Affine& world) {
    if (!texture_) return;
    Vertex q[4];
    quadVertices(q);
    for (auto& v : q)
        v.pos = world.apply(v.pos);
    // Splits the quad along the bottom-right to top-left diagonal; both triangles wind the same
    // way.
    Vertex tri[6] = {q[0], q[1], q[2], q[3], q[2], q[1]};
    r.drawTriangles(texture_->handle(), tri, 6, blend_);
}

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, size_t capacity) {
    Texture2D* t = TextureCache::instance().addImage(file);
    return t ? createWithTexture(t, capacity) : nullptr;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* tex, size_t capacity) {
    auto* b = new SpriteBatchNode();
    if (!b->initWithTexture(tex, capacity)) {
        delete b;
        return nullptr;
    }
    return autoreleased(b);
}

bool SpriteBatchNode::initWithTexture(Texture2D* tex, size_t capacity) {
    if (!tex) return false;
    texture_ = tex;
    // Only recorded; nothing is reserved from it here.
    capacity_ = capacity;
    return true;
}

} // namespace eng
