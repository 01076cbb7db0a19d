/*
 * Turns a sprite's quad into a triangle fan for a given percentage and animates that percentage
 * through two interval actions. triangles() asks the sprite for its quad on each call, so a
 * changed frame, flip or colour shows at the next draw; draw() moves the fan to world space and
 * submits it with the sprite's texture and blend mode. The actions write through setPercentage, so
 * its clamp also covers values they overshoot.
 */
#include "render/ProgressTimer.h"
#include <cmath>

namespace eng {

namespace {
constexpr float kTwoPi = 6.28318530718f;

Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}
} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* p = new ProgressTimer();
    if (!p->initWithSprite(sprite)) {
        delete p;
        return nullptr;
    }
    return autoreleased(p);
}

ProgressTimer::ProgressTimer() {
    anchor_ = Vec2(0.5f, 0.5f);
}

bool ProgressTimer::initWithSprite(Sprite* s) {
    setSprite(s);
    return true;
}

void ProgressTimer::setSprite(Sprite* s) {
    sprite_ = s;
    // The size is copied here once; resizing the sprite later does not resize this node until
    // setSprite runs again.
    setContentSize(s ? s->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float p) {
    // NaN lands on 0.
    percentage_ = p > 100 ? 100 : (p > 0 ? p : 0);
}

void ProgressTimer::setColor(const Color3B& c) {
    // The base class gets the value too, because getColor falls back to it when there is no
    // sprite.
    NodeRGBA::setColor(c);
    if (sprite_) sprite_->setColor(c);
}
Color3B ProgressTimer::getColor() const {
    return sprite_ ? sprite_->getColor() : NodeRGBA::getColor();
}
void ProgressTimer::setOpacity(uint8_t o) {
    NodeRGBA::setOpacity(o);
    if (sprite_) sprite_->setOpacity(o);
}
uint8_t ProgressTimer::getOpacity() const {
    return sprite_ ? sprite_->getOpacity() : NodeRGBA::getOpacity();
}

std::vector<Vertex> ProgressTimer::triangles() const {
    std::vector<Vertex> out;
    if (!sprite_ || percentage_ <= 0) return out;
    enum { BL, BR, TL, TR };
    Vertex q[4];
    sprite_->quadVertices(q);
    float x0 = q[BL].pos.x, y0 = q[BL].pos.y, x1 = q[TR].pos.x, y1 = q[TR].pos.y;
    float hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
    // Written as negated comparisons so that NaN is rejected along with empty quads; vertexAt
    // divides by the full width and height.
    if (!(hw > 0) || !(hh > 0)) return out;
    Vec2 c(x0 + hw, y0 + hh);
    float dir = reverse_ ? -1.0f : 1.0f;

    // Where the ray at angle a (from 12 o'clock, in the sweep direction) leaves the quad.
    auto edgePoint = [&](float a) {
        float dx = dir * std::sin(a), dy = std::cos(a);
        // Distance along the ray to the vertical and to the horizontal sides; the nearer one is
        // the exit. A ray parallel to a pair of sides gets a huge distance instead of a division
        // by zero. At a quarter turn in a 100x100 quad, sx is 50 and sy is 1e30, so the ray ends
        // at the middle of the side.
        float sx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
        float sy = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
        float s = sx < sy ? sx : sy;
        return Vec2(c.x + dx * s, c.y + dy * s);
    };
    float sweep = percentage_ / 100 * kTwoPi;
    // Angle from 12 o'clock to the first corner: 45 degrees for a square, about 63 for a 200x100
    // quad.
    float corner = std::atan2(hw, hh);
    // The corners in sweep order, with the angle at which the sweep reaches each.
    const float cornerAngle[4] = {corner, kTwoPi / 2 - corner, kTwoPi / 2 + corner, kTwoPi - corner};
    const Vec2 cw[4] = {Vec2(x1, y1), Vec2(x1, y0), Vec2(x0, y0), Vec2(x0, y1)};
    // The mirrored order can share cornerAngle, since the quad is symmetric about its vertical
    // centre line.
    const Vec2 ccw[4] = {Vec2(x0, y1), Vec2(x0, y0), Vec2(x1, y0), Vec2(x1, y1)};

    std::vector<Vec2> rim;
    rim.push_back(Vec2(c.x, y1));
    // Each corner already passed becomes a rim point, so the fan follows the quad's outline. At 30
    // % of a square the sweep is 108 degrees: only the 45 degree corner is added, giving three rim
    // points and two triangles. The strict comparison avoids an empty triangle when the sweep ends
    // exactly on a corner.
    for (int i = 0; i < 4; ++i)
        if (cornerAngle[i] < sweep) rim.push_back(reverse_ ? ccw[i] : cw[i]);
    // A full turn closes on the exact starting point instead of relying on the rounding of sin and
    // cos.
    rim.push_back(percentage_ >= 100 ? Vec2(c.x, y1) : edgePoint(sweep));

    auto vertexAt = [&](Vec2 p) {
        float s = (p.x - x0) / (x1 - x0), t = (p.y - y0) / (y1 - y0);
        Vertex v;
        v.pos = p;
        // Blending the four corner uvs keeps rotated and flipped sprites right, because
        // quadVertices has already put both into them.
        v.uv = lerp(lerp(q[BL].uv, q[BR].uv, s), lerp(q[TL].uv, q[TR].uv, s), t);
        v.color = q[BL].color;
        return v;
    };
    Vertex centre = vertexAt(c);
    for (size_t i = 0; i + 1 < rim.size(); ++i) {
        out.push_back(centre);
        out.push_back(vertexAt(rim[i]));
        out.push_back(vertexAt(rim[i + 1]));
    }
    return out;
}

void ProgressTimer::draw(Renderer& r, const Affine& world) {
    if (!sprite_ || !sprite_->getTexture()) return;
    std::vector<Vertex> v = triangles();
    if (v.empty()) return;
    for (auto& x : v)
        x.pos = world.apply(x.pos);
    r.drawTriangles(sprite_->getTexture()->handle(), v.data(), v.size(), sprite_->getBlendMode());
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    auto* a = new ProgressFromTo(duration);
    a->from_ = fromPercent;
    a->to_ = toPercent;
    return autoreleased(a);
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Null for a target of another type, in which case update does nothing.
    timer_ = dynamic_cast<ProgressTimer*>(target);
}

void ProgressFromTo::update(float t) {
    if (timer_) timer_->setPercentage(from_ + (to_ - from_) * t);
}

ProgressTo* ProgressTo::create(float duration, float toPercent) {
    auto* a = new ProgressTo(duration);
    a->to_ = toPercent;
    return autoreleased(a);
}

void ProgressTo::startWithTarget(Node* target) {
    ProgressFromTo::startWithTarget(target);
    // Must follow the base call, which sets timer_. Reading here rather than in create makes each
    // start begin at the percentage then on show.
    from_ = timer_ ? timer_->getPercentage() : 0;
}

} // namespace eng
