#pragma once
// Animated nodes built from XML: a frame animation of named sprite frames (AnimationSprite),
// a frame animation cut from one grid image (the game's Sprite), and ObjectState, one
// animation per compass direction.
#include "data/Xml.h"
#include "render/Animation.h"
#include "render/Sprite.h"
#include <functional>

// Frames prefix + "%02d.png" from 0 up to the first missing number; "delay" per frame.
eng::Animation* createFrameAnimationFromXml(XmlNode elem);
// Grid cells of a texture: the listed cells ("n" or "a b", inclusive, counting down when
// b < a) or all of them in order.
eng::Animation* createAtlasAniFromXml(XmlNode elem, eng::Texture2D* tex, int cols, int rows);

// What both animated nodes share: the inner sprite, the animation and the owner's clock.
class AnimatedNode : public eng::Node, public eng::RGBAProtocol {
public:
    // Stops the sprite's actions and runs the animation once (looping: followed by play()
    // again, in a plain sequence). The next setFrame always shows a frame.
    void play();
    // Runs the animation once, then the callback (the target is kept alive until then).
    virtual void play(eng::Ref* target, std::function<void()> callback, bool restoreOriginalFrame);
    void stop();
    // Advances the owner's clock by dt and shows the frame it points at.
    virtual void setFrame(float dt);
    void setLastFrame();

    void setColor(const eng::Color3B& c) override;
    eng::Color3B getColor() const override;
    void setOpacity(uint8_t o) override;
    uint8_t getOpacity() const override;
    eng::Color3B color() const { return getColor(); }
    uint8_t opacity() const { return getOpacity(); }

    eng::Sprite* getSprite() const { return sprite_; }
    eng::Animation* getAnimation() const { return animation_.get(); }
    void setAnimation(eng::Animation* a) { animation_ = a; }
    bool isAniLoop() const { return aniLoop_; }
    unsigned getCurrentFrame() const { return currentFrame_; }
    void setCurrentFrame(unsigned n) { currentFrame_ = n; }
    float getElapsed() const { return elapsed_; }

protected:
    void showFrame(unsigned index);
    void applyLook(XmlNode elem);
    unsigned frameCount() const { return animation_ ? unsigned(animation_->frameCount()) : 0; }

    eng::Sprite* sprite_ = nullptr; // a child
    eng::RefPtr<eng::Animation> animation_;
    bool aniLoop_ = false;
    float elapsed_ = 0;
    unsigned currentFrame_ = 0;
};

class AnimationSprite : public AnimatedNode {
public:
    static AnimationSprite* newSprFromXml(XmlNode elem);
    bool initSprFromXml(XmlNode elem);
};

// A grid image played as an animation; its content size is one cell.
class Sprite : public AnimatedNode {
public:
    static Sprite* newSprFromXml(XmlNode elem);
    bool initSprFromXml(XmlNode elem);
    // Passes the flag to the animation as its go-back-to-the-first-frame setting.
    void play(eng::Ref* target, std::function<void()> callback, bool restoreOriginalFrame) override;
    using AnimatedNode::play;
    void setFrame(float dt) override;
    XmlNode getXml() const { return xml_; }
    eng::Size getCellSize() const { return cell_; }

protected:
    XmlNode xml_ = nullptr;
    eng::Size cell_;
};

// One AnimationSprite per direction (0 East … 7 NorthEast); missing directions stay empty.
class ObjectState : public eng::Node, public eng::RGBAProtocol {
public:
    static constexpr int kDirections = 8;
    static ObjectState* newObjStateFromXml(XmlNode elem);
    bool initObjStateFromXml(XmlNode elem);

    void setDirection(int d);
    void play(int d);
    void play(int d, eng::Ref* target, std::function<void()> callback);
    void setFrame(int d, float dt);
    AnimationSprite* getSpr(int d) const;
    void setSpr(AnimationSprite* s, int d);
    bool aniAutoPlay() const { return aniAutoPlay_; }

    void setColor(const eng::Color3B& c) override;
    eng::Color3B getColor() const override;
    void setOpacity(uint8_t o) override;
    uint8_t getOpacity() const override;

protected:
    eng::RefPtr<AnimationSprite> slots_[kDirections];
    bool aniAutoPlay_ = false;
};
