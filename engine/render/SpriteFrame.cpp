/*
 * Builds the frames that sprites display. The overloads end in the five-argument create, which
 * stores its values unchecked and returns an autoreleased frame; a plain rectangle counts as
 * untrimmed, with no offset and its own size as original size.
 */
#include "render/SpriteFrame.h"
#include "render/TextureCache.h"

namespace eng {

SpriteFrame* SpriteFrame::create(Texture2D* tex, const Rect& rect) {
    return create(tex, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* tex, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    auto* f = new SpriteFrame();
    f->texture_ = tex;
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    f->originalSize_ = originalSize;
    return autoreleased(f);
}

SpriteFrame* SpriteFrame::create(const std::string& imageFile, const Rect& rect) {
    Texture2D* t = TextureCache::instance().addImage(imageFile);
    return t ? create(t, rect) : nullptr;
}

} // namespace eng
