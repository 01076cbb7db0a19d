/*
 * Simulates point particles in a vector and draws each as two world-space triangles. emitParticle
 * rolls the random values and freezes the emitter's frame into the particle; update emits, ages,
 * moves and drops particles; draw and particleWorldPosition map them to the world. spaceTransform
 * and spaceToWorld are two halves of one mapping: combined at the moment of birth they give the
 * node's full world transform, so a change to one position type must be made in both.
 */
#include "particles/ParticleSystemQuad.h"
#include "core/Random.h"
#include <algorithm>
#include <cmath>

namespace eng {

namespace {
float clamp01(float v) {
    return std::fmin(1.f, std::fmax(0.f, v));
}
// Clamps first because colours stepped frame by frame can pass slightly outside 0..1, which would
// wrap in a byte. 0.5 gives 127.5 and rounds to 128.
uint8_t toByte(float v) {
    return uint8_t(std::lround(clamp01(v) * 255.f));
}
float spread(float value, float variance) {
    return value + variance * randomMinus1To1();
}
} // namespace

ParticleSystemQuad* ParticleSystemQuad::create(unsigned totalParticles) {
    auto* p = new ParticleSystemQuad();
    if (!p->initWithTotalParticles(totalParticles)) {
        delete p;
        return nullptr;
    }
    return autoreleased(p);
}

bool ParticleSystemQuad::initWithTotalParticles(unsigned total) {
    total_ = std::min(total, kMaxParticles);
    // Emission stops at total_ particles, so push_back never has to reallocate during play.
    particles_.reserve(total_);
    return true;
}

void ParticleSystemQuad::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

void ParticleSystemQuad::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleSystemQuad::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystemQuad::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

Affine ParticleSystemQuad::spaceTransform(const Affine& nodeWorld) const {
    switch (positionType_) {
    case PositionType::Free:
        return nodeWorld;
    case PositionType::Relative:
        return nodeToParentTransform();
    case PositionType::Grouped:
        break;
    }
    return Affine::identity();
}

Affine ParticleSystemQuad::spaceToWorld(const Affine& nodeWorld) const {
    switch (positionType_) {
    case PositionType::Free:
        return Affine::identity();
    case PositionType::Relative:
        // Taking the node's own transform off its world transform leaves the parent's, so later
        // moves of the emitter do not touch particles already born.
        return nodeWorld.concat(nodeToParentTransform().inverse());
    case PositionType::Grouped:
        break;
    }
    return nodeWorld;
}

void ParticleSystemQuad::emitParticle() {
    Particle p;
    float life = spread(life_, lifeVar_);
    // A life drawn at or below 0 still uses up one emission, but the ageing loop of the same
    // update removes the particle before it can be drawn.
    p.timeToLive = std::fmax(0.f, life);
    p.pos = Vec2(spread(sourcePos_.x, posVar_.x), spread(sourcePos_.y, posVar_.y));

    // Only Free reads the argument, so the world transform is worked out for that type alone.
    Affine m =
        spaceTransform(positionType_ == PositionType::Free ? nodeToWorldTransform() : Affine::identity());
    p.origin = Vec2(m.tx, m.ty);
    p.ax = m.a;
    p.ay = m.b;
    p.bx = m.c;
    p.by = m.d;

    Color4F start(
        clamp01(spread(startColor_.r, startColorVar_.r)), clamp01(spread(startColor_.g, startColorVar_.g)),
        clamp01(spread(startColor_.b, startColorVar_.b)), clamp01(spread(startColor_.a, startColorVar_.a)));
    Color4F end(clamp01(spread(endColor_.r, endColorVar_.r)), clamp01(spread(endColor_.g, endColorVar_.g)),
                clamp01(spread(endColor_.b, endColorVar_.b)), clamp01(spread(endColor_.a, endColorVar_.a)));
    // Turns start-to-end differences into change per second: size 10 to 30 over a 4 s life gives
    // inv 0.25 and deltaSize 5. A zero life gives rate 0 instead of a division by zero.
    float inv = p.timeToLive > 0 ? 1.f / p.timeToLive : 0.f;
    p.color = start;
    p.deltaColor = Color4F((end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv,
                           (end.a - start.a) * inv);

    float startSize = std::fmax(0.f, spread(startSize_, startSizeVar_));
    // The marker is compared before any variance is applied, and endSizeVar_ is ignored when it
    // matches.
    float endSize =
        endSize_ == kStartSizeEqualToEndSize ? startSize : std::fmax(0.f, spread(endSize_, endSizeVar_));
    p.size = startSize;
    p.deltaSize = (endSize - startSize) * inv;

    float startSpin = spread(startSpin_, startSpinVar_);
    float endSpin = spread(endSpin_, endSpinVar_);
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * inv;

    float a = degToRad(spread(angle_, angleVar_));
    float speed = spread(speed_, speedVar_);
    p.velocity = Vec2(std::cos(a), std::sin(a)) * speed;
    p.radialAccel = spread(radialAccel_, radialAccelVar_);
    p.tangentialAccel = spread(tangentialAccel_, tangentialAccelVar_);
    particles_.push_back(p);
}

void ParticleSystemQuad::update(float dt) {
    // Written as a negated test so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0) || !std::isfinite(dt)) return;

    if (active_ && emissionRate_ > 0 && particles_.size() < total_) {
        // Only the part of the frame inside the duration emits.
        float emitTime = duration_ < 0 ? dt : std::fmin(dt, std::fmax(0.f, duration_ - elapsed_));
        // The fraction carries over to the next frame: rate 10 and 0.25 s give 2.5, so two
        // particles are born and 0.5 stays.
        emitCounter_ += emitTime * emissionRate_;
        while (particles_.size() < total_ && emitCounter_ >= 1) {
            emitParticle();
            emitCounter_ -= 1;
        }
        // A full system keeps no backlog to burst out when room frees up.
        if (particles_.size() >= total_) emitCounter_ = 0;
    }
    if (active_) {
        elapsed_ += dt;
        // Comes after emission, so the frame that crosses the end still emits for its share of the
        // duration.
        if (duration_ >= 0 && elapsed_ >= duration_) stopSystem();
    }

    // Particles born this frame age by the whole frame, as if born at its start.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (!(p.timeToLive > 0)) {
            // Fills the gap with the last particle, so removal is cheap but order is not kept. The
            // index stays put because the particle moved here has not been aged yet.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        Vec2 radial;
        float len = p.pos.length();
        // Outward is measured from the node's origin, not from sourcePos_. A particle exactly on
        // the origin has no such direction, and dividing by its length would give NaN.
        if (len > 0) radial = p.pos / len;
        Vec2 tangential(-radial.y, radial.x);
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + gravity_;
        // Exact for constant acceleration, so gravity alone gives ½·g·t² at any frame rate.
        p.pos += p.velocity * dt + accel * (0.5f * dt * dt);
        // Must follow the position step, which needs the velocity from the start of the frame.
        p.velocity += accel * dt;
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::fmax(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    if (autoRemove_ && !active_ && particles_.empty() && parent_) {
        // Keep this object alive until the frame ends: the scheduler is still calling us.
        retain();
        removeFromParent(true);
        autorelease();
    }
}

Vec2 ParticleSystemQuad::particleWorldPosition(unsigned index) const {
    if (index >= particles_.size()) return Vec2();
    const Particle& p = particles_[index];
    Vec2 s = p.origin + Vec2(p.ax * p.pos.x + p.bx * p.pos.y, p.ay * p.pos.x + p.by * p.pos.y);
    return spaceToWorld(nodeToWorldTransform()).apply(s);
}

void ParticleSystemQuad::draw(Renderer& r, const Affine& world) {
    if (particles_.empty()) return;
    const Affine sw = spaceToWorld(world);
    // The buffer is a member so its capacity is reused from frame to frame.
    vertices_.clear();
    vertices_.reserve(particles_.size() * 6);
    for (const Particle& p : particles_) {
        Vec2 center =
            sw.apply(p.origin + Vec2(p.ax * p.pos.x + p.bx * p.pos.y, p.ay * p.pos.x + p.by * p.pos.y));
        // Birth axes, then space to world: the quad keeps the emitter's scale and turn.
        Affine t;
        // Only the 2×2 part is filled in: it maps corner offsets, while the centre has already
        // been moved to the world.
        t.a = sw.a * p.ax + sw.c * p.ay;
        t.b = sw.b * p.ax + sw.d * p.ay;
        t.c = sw.a * p.bx + sw.c * p.by;
        t.d = sw.b * p.bx + sw.d * p.by;
        float h = p.size * 0.5f;
        float rad = -degToRad(p.rotation); // spin is clockwise
        float cs = std::cos(rad), sn = std::sin(rad);
        // Corners run counter-clockwise from bottom left. The v coordinate is 1 at the bottom, so
        // the texture's first row ends up on top.
        const float local[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        Color4B c(toByte(p.color.r), toByte(p.color.g), toByte(p.color.b), toByte(p.color.a));
        Vertex v[4];
        for (int k = 0; k < 4; ++k) {
            Vec2 off(local[k][0] * cs - local[k][1] * sn, local[k][0] * sn + local[k][1] * cs);
            v[k].pos = center + t.applyVector(off);
            v[k].color = c;
            v[k].uv = Vec2(uv[k][0], uv[k][1]);
        }
        // Two triangles sharing the diagonal from corner 0 to corner 2.
        vertices_.insert(vertices_.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
    }
    r.drawTriangles(texture_ ? texture_->handle() : nullptr, vertices_.data(), vertices_.size(), blend_);
}

} // namespace eng
