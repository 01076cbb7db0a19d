#pragma once
// The radial progress node: a sprite shown as a pie slice, and the action that drives it.
#include "actions/Action.h"
#include "render/Sprite.h"
#include <vector>

namespace eng {

// Shows the part of its sprite's quad swept from 12 o'clock clockwise (counter-clockwise when
// reversed) through percentage / 100 of a turn, as a triangle fan around the quad's centre.
// The node takes the sprite's content size; the sprite's own position, anchor and transform
// are not used. Colour and opacity are the sprite's. The anchor point is the centre.
class ProgressTimer : public NodeRGBA {
public:
    static ProgressTimer* create(Sprite* sprite);

    Sprite* getSprite() const { return sprite_.get(); }
    virtual void setSprite(Sprite* s);
    // Clamped to [0, 100].
    virtual void setPercentage(float p);
    float getPercentage() const { return percentage_; }
    void setReverseDirection(bool r) { reverse_ = r; }
    bool isReverseDirection() const { return reverse_; }

    void setColor(const Color3B& c) override;
    Color3B getColor() const override;
    void setOpacity(uint8_t o) override;
    uint8_t getOpacity() const override;

    // The fan as triangles in node space (three vertices each); empty at 0 %.
    std::vector<Vertex> triangles() const;
    void draw(Renderer& r, const Affine& world) override;

protected:
    ProgressTimer();
    virtual bool initWithSprite(Sprite* s);
    RefPtr<Sprite> sprite_;
    float percentage_ = 0;
    bool reverse_ = false;
};

// Moves a progress node's percentage from one value to another over the duration.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    using ActionInterval::ActionInterval;
    ProgressTimer* timer_ = nullptr;
    float from_ = 0, to_ = 0;
};

// From the percentage at the start to the given one.
class ProgressTo : public ProgressFromTo {
public:
    static ProgressTo* create(float duration, float toPercent);
    void startWithTarget(Node* target) override;

protected:
    using ProgressFromTo::ProgressFromTo;
};

} // namespace eng
