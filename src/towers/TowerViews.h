#pragma once
// How towers are drawn. A rotating tower turns a turret whose pictures show it at evenly
// spaced angles; a static tower does not turn and plays its pictures as animations.
#include "towers/Tower.h"

class GraphTower : public Tower, public eng::RGBAProtocol {
public:
    void setColor(const eng::Color3B& c) override;
    eng::Color3B getColor() const override { return color_; }
    void setOpacity(uint8_t o) override { (void)o; }
    uint8_t getOpacity() const override { return 255; }
    // The Idle picture's box around the tower.
    eng::Rect boundingBox() const override;
    void applayGraphFromXml(XmlNode update) override;

    // The picture of the current state (Fire for 1, else Idle).
    AnimationSprite* shownSprite() const { return state_ == 1 ? fireSpr_ : idle_; }

protected:
    eng::Color3B color_{255, 255, 255};
};

class RotateTower : public GraphTower {
public:
    bool initWithXml(XmlNode def) override;
    void applyRotTurret() override;
    void applyState() override;
    // Turns at most turnSpeed × t degrees, the shorter way round; true once aimed.
    bool aiAiming(float t) override;
    float getTurnSpeed() const { return turnSpeed_; }

protected:
    float turnSpeed_ = 60;
};

class StaticTower : public GraphTower {
public:
    void applyState() override;
    virtual void play(TurretSpr* sprite, int state) {
        (void)sprite;
        (void)state;
    }
    // End of the firing picture: reloading, Idle shown.
    void stopFireAni();

protected:
    // Plays Idle (state 0) or Fire once, ending in stopFireAni (state 1); without a Fire
    // animation the firing ends at once, so the tower never waits for a picture it lacks.
    void playOnceOrLoop(TurretSpr* sprite, int state);
};
