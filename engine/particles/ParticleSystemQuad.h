#pragma once
// A gravity-mode particle emitter drawn as one textured quad per live particle.
//
// Time advances only in update(dt), which the system schedules for itself while it is in a
// running scene; a subclass may override update to run on its own clock and call the base
// with the time it wants to pass. Every random draw goes through the engine RNG.
//
// Units are the node's own points; angles are degrees, counter-clockwise from +x for the
// emission angle and clockwise for spin (as node rotation). Variances spread a value
// uniformly over [value − variance, value + variance).
#include "backend/Renderer.h"
#include "render/Texture2D.h"
#include "scene/Node.h"
#include <vector>

namespace eng {

class ParticleSystemQuad : public Node {
public:
    enum class PositionType {
        // Particles keep their world position: neither the emitter nor its parents drag them.
        Free,
        // Particles keep their position in the emitter's parent: moving the emitter leaves
        // them behind, moving the parent carries them.
        Relative,
        // Particles move with the emitter.
        Grouped,
    };
    static constexpr float kDurationInfinity = -1;
    // An end size of this value means: the particle keeps its start size.
    static constexpr float kStartSizeEqualToEndSize = -1;
    static constexpr unsigned kMaxParticles = 10000;

    // Room for `totalParticles` live particles (capped at kMaxParticles).
    static ParticleSystemQuad* create(unsigned totalParticles);

    // --- emission ------------------------------------------------------------
    unsigned getTotalParticles() const { return total_; }
    // Live particles.
    unsigned getParticleCount() const { return unsigned(particles_.size()); }
    // Seconds; negative (kDurationInfinity) emits until stopped.
    void setDuration(float d) { duration_ = d; }
    float getDuration() const { return duration_; }
    // Particles per second.
    void setEmissionRate(float r) { emissionRate_ = r; }
    float getEmissionRate() const { return emissionRate_; }
    // Stops emitting; live particles run out their life.
    void stopSystem();
    // Starts emitting from the beginning and drops every live particle.
    void resetSystem();
    // Emitting (not stopped and the duration not over).
    bool isActive() const { return active_; }
    // Removes the node from its parent once it is inactive and has no particle left.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }

    // --- emitter parameters (gravity mode) ------------------------------------
    void setGravity(const Vec2& g) { gravity_ = g; }
    const Vec2& getGravity() const { return gravity_; }
    void setAngle(float deg) { angle_ = deg; }
    float getAngle() const { return angle_; }
    void setAngleVar(float v) { angleVar_ = v; }
    float getAngleVar() const { return angleVar_; }
    void setSpeed(float s) { speed_ = s; }
    float getSpeed() const { return speed_; }
    void setSpeedVar(float v) { speedVar_ = v; }
    float getSpeedVar() const { return speedVar_; }
    void setRadialAccel(float a) { radialAccel_ = a; }
    float getRadialAccel() const { return radialAccel_; }
    void setRadialAccelVar(float v) { radialAccelVar_ = v; }
    float getRadialAccelVar() const { return radialAccelVar_; }
    void setTangentialAccel(float a) { tangentialAccel_ = a; }
    float getTangentialAccel() const { return tangentialAccel_; }
    void setTangentialAccelVar(float v) { tangentialAccelVar_ = v; }
    float getTangentialAccelVar() const { return tangentialAccelVar_; }
    // Where particles are born, in the node's space, and the spread around it.
    void setSourcePosition(const Vec2& p) { sourcePos_ = p; }
    const Vec2& getSourcePosition() const { return sourcePos_; }
    void setPosVar(const Vec2& v) { posVar_ = v; }
    const Vec2& getPosVar() const { return posVar_; }
    void setLife(float s) { life_ = s; }
    float getLife() const { return life_; }
    void setLifeVar(float v) { lifeVar_ = v; }
    float getLifeVar() const { return lifeVar_; }
    void setStartSize(float s) { startSize_ = s; }
    float getStartSize() const { return startSize_; }
    void setStartSizeVar(float v) { startSizeVar_ = v; }
    float getStartSizeVar() const { return startSizeVar_; }
    void setEndSize(float s) { endSize_ = s; }
    float getEndSize() const { return endSize_; }
    void setEndSizeVar(float v) { endSizeVar_ = v; }
    float getEndSizeVar() const { return endSizeVar_; }
    // Colours are 0..1 per channel.
    void setStartColor(const Color4F& c) { startColor_ = c; }
    const Color4F& getStartColor() const { return startColor_; }
    void setStartColorVar(const Color4F& c) { startColorVar_ = c; }
    const Color4F& getStartColorVar() const { return startColorVar_; }
    void setEndColor(const Color4F& c) { endColor_ = c; }
    const Color4F& getEndColor() const { return endColor_; }
    void setEndColorVar(const Color4F& c) { endColorVar_ = c; }
    const Color4F& getEndColorVar() const { return endColorVar_; }
    void setStartSpin(float deg) { startSpin_ = deg; }
    float getStartSpin() const { return startSpin_; }
    void setStartSpinVar(float v) { startSpinVar_ = v; }
    float getStartSpinVar() const { return startSpinVar_; }
    void setEndSpin(float deg) { endSpin_ = deg; }
    float getEndSpin() const { return endSpin_; }
    void setEndSpinVar(float v) { endSpinVar_ = v; }
    float getEndSpinVar() const { return endSpinVar_; }

    // --- drawing -------------------------------------------------------------
    void setTexture(Texture2D* t) { texture_ = t; }
    Texture2D* getTexture() const { return texture_.get(); }
    void setBlendAdditive(bool on) { blend_ = on ? BlendMode::Additive : BlendMode::Normal; }
    bool isBlendAdditive() const { return blend_ == BlendMode::Additive; }
    void setBlendMode(BlendMode b) { blend_ = b; }
    BlendMode getBlendMode() const { return blend_; }

    // A live particle's centre in world coordinates, for inspection (index < count).
    Vec2 particleWorldPosition(unsigned index) const;

    // --- node ----------------------------------------------------------------
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void draw(Renderer& r, const Affine& world) override;

protected:
    ParticleSystemQuad() = default;
    bool initWithTotalParticles(unsigned total);

private:
    struct Particle {
        // Offset from the emitter's origin, in the emitter's units and axes at birth.
        Vec2 pos, velocity;
        // Birth frame: point and axes of the emitter in the space the particle lives in
        // (world, parent or node, after the position type).
        Vec2 origin;
        float ax = 1, ay = 0, bx = 0, by = 1; // columns of the 2×2 map to that space
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float radialAccel = 0, tangentialAccel = 0;
        float timeToLive = 0;
    };
    void emitParticle();
    // The emitter's node-to-space transform for the position type, given the world transform.
    Affine spaceTransform(const Affine& nodeWorld) const;
    // Space to world, given the node's world transform.
    Affine spaceToWorld(const Affine& nodeWorld) const;

    std::vector<Particle> particles_;
    std::vector<Vertex> vertices_;
    unsigned total_ = 0;
    float duration_ = kDurationInfinity;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    float emissionRate_ = 0;
    bool active_ = true;
    bool autoRemove_ = false;
    PositionType positionType_ = PositionType::Free;

    Vec2 gravity_;
    float angle_ = 0, angleVar_ = 0;
    float speed_ = 0, speedVar_ = 0;
    float radialAccel_ = 0, radialAccelVar_ = 0;
    float tangentialAccel_ = 0, tangentialAccelVar_ = 0;
    Vec2 sourcePos_, posVar_;
    float life_ = 0, lifeVar_ = 0;
    float startSize_ = 0, startSizeVar_ = 0, endSize_ = 0, endSizeVar_ = 0;
    Color4F startColor_, startColorVar_{0, 0, 0, 0}, endColor_, endColorVar_{0, 0, 0, 0};
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;

    RefPtr<Texture2D> texture_;
    BlendMode blend_ = BlendMode::Additive;
};

} // namespace eng
