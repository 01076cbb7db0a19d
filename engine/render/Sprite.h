#pragma once
// A textured quad node, and a container for sprites of one texture.
#include "backend/Renderer.h"
#include "render/SpriteFrame.h"
#include "render/Texture2D.h"
#include "scene/Node.h"
#include <string>

namespace eng {

// The anchor point is the centre. The texture rectangle is in texture points, y from the top of
// the image; it may run past the texture (a repeating texture then wraps: uv beyond [0,1]).
// A sprite without a texture has only a texture rectangle (its content size) and draws nothing.
// Colour and opacity are read when drawing, so a change shows at the next draw.
class Sprite : public NodeRGBA {
public:
    // Without a texture (see above).
    static Sprite* create();
    // The whole image, through the texture cache; null when it cannot be loaded.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* tex);
    static Sprite* createWithTexture(Texture2D* tex, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null when the cache has no frame of that name.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    Sprite();
    bool init() override;
    virtual bool initWithTexture(Texture2D* tex);
    virtual bool initWithTexture(Texture2D* tex, const Rect& rect, bool rotated);
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    // --- texture -----------------------------------------------------------
    Texture2D* getTexture() const { return texture_.get(); }
    // Keeps the texture rectangle.
    virtual void setTexture(Texture2D* tex);
    // Also sets the content size to the rectangle's size; keeps the rotated flag.
    virtual void setTextureRect(const Rect& rect);
    // A rotated rectangle lies turned 90 degrees clockwise in the texture; untrimmedSize is the
    // content size (the quad sits centred in it, moved by the frame offset).
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }
    // Where the quad sits inside the content size (trimmed frames; zero otherwise).
    const Vec2& getOffsetPosition() const { return offsetPosition_; }

    // --- frames --------------------------------------------------------------
    virtual void setDisplayFrame(SpriteFrame* frame);
    // The frame on show: the one last set, or one made from the texture and rectangle.
    virtual SpriteFrame* displayFrame();
    virtual bool isFrameDisplayed(SpriteFrame* frame) const;

    // --- look ------------------------------------------------------------------
    virtual void setFlipX(bool f);
    virtual void setFlipY(bool f);
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    void setBlendMode(BlendMode b) { blend_ = b; }
    BlendMode getBlendMode() const { return blend_; }

    // The four corners in node space (bottom-left, bottom-right, top-left, top-right) with
    // their uv and the current colour.
    virtual void quadVertices(Vertex out[4]) const;
    // Two triangles through the renderer, in world coordinates.
    void draw(Renderer& r, const Affine& world) override;

protected:
    void applyFrameOffset(const Vec2& offset);

    RefPtr<Texture2D> texture_;
    RefPtr<SpriteFrame> frame_; // the frame last shown, while the rectangle is still its
    Rect rect_;
    bool rectRotated_ = false;
    Vec2 frameOffset_; // of the frame shown, y up
    Vec2 offsetPosition_;
    bool flipX_ = false, flipY_ = false;
    BlendMode blend_ = BlendMode::Normal;
};

// Holds sprites of one texture. Drawing simply visits the children; nothing is merged.
class SpriteBatchNode : public Node {
public:
    static SpriteBatchNode* create(const std::string& file, size_t capacity = 29);
    static SpriteBatchNode* createWithTexture(Texture2D* tex, size_t capacity = 29);
    Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* t) { texture_ = t; }
    size_t getCapacity() const { return capacity_; }

protected:
    virtual bool initWithTexture(Texture2D* tex, size_t capacity);
    RefPtr<Texture2D> texture_;
    size_t capacity_ = 0;
};

} // namespace eng
