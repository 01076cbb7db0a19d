#pragma once
// A piece of a texture shown by a sprite: the atlas frames and animation frames.
#include "core/Ref.h"
#include "core/Types.h"
#include "render/Texture2D.h"
#include <string>

namespace eng {

// The rectangle is in texture points with y counted from the TOP of the image. Its size is the
// frame's size as shown; a rotated frame lies in the texture turned 90 degrees clockwise, so it
// covers rect.size.height x rect.size.width there. Trimmed frames carry the size of the image
// before trimming and the offset of the rectangle's centre from that image's centre (y up).
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture2D* tex, const Rect& rect);
    static SpriteFrame* create(Texture2D* tex, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    // The texture through the texture cache; null when the image cannot be loaded.
    static SpriteFrame* create(const std::string& imageFile, const Rect& rect);

    Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* t) { texture_ = t; }
    const Rect& getRect() const { return rect_; }
    void setRect(const Rect& r) { rect_ = r; }
    bool isRotated() const { return rotated_; }
    void setRotated(bool r) { rotated_ = r; }
    const Vec2& getOffset() const { return offset_; }
    void setOffset(const Vec2& o) { offset_ = o; }
    const Size& getOriginalSize() const { return originalSize_; }
    void setOriginalSize(const Size& s) { originalSize_ = s; }

protected:
    SpriteFrame() = default;
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

} // namespace eng
