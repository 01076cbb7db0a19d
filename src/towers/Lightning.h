#pragma once
// The lightning bolt: it stays between its source and its target for its lifetime, drains the
// target evenly over that time, redraws itself as a jagged line at intervals, and after a
// delay jumps once to a further enemy near its target, the new bolt weaker.
#include "draw/DrawNode.h"
#include "towers/BaseBullet.h"
#include <memory>
#include <vector>

namespace eng {
class Texture2D;
}

// The jagged line, drawn as a textured strip with a square cap at each end.
class PLightning : public eng::DrawNode {
public:
    static constexpr int kMaxPoints = 9;

    // "Image": texture file, "body" and "point" rectangles, "size". A texture that does not
    // load is logged and the bolt draws nothing.
    static PLightning* createFromXml(XmlNode def);

    // The shape from `from` to `to` with `levels` subdivisions: from, then the ends of the
    // leaf segments in order.
    void doFractalLighting(eng::Vec2 from, eng::Vec2 to, int levels, float lev, float dec);
    const std::vector<eng::Vec2>& points() const { return points_; }
    float halfWidth() const { return halfWidth_; }
    eng::Texture2D* texture() const { return texture_.get(); }
    // The rectangles as texture fractions (empty: the whole texture).
    eng::Rect bodyUV() const { return fractions(body_); }
    eng::Rect pointUV() const { return fractions(point_); }

private:
    void fractA(eng::Vec2 a, eng::Vec2 b, int levels, int depth, float disp, float dec);
    void pushPoint(eng::Vec2 p);
    void fill();
    eng::Rect fractions(const eng::Rect& r) const;

    std::vector<eng::Vec2> points_;
    eng::RefPtr<eng::Texture2D> texture_;
    eng::Rect body_, point_;
    float halfWidth_ = 4;
};

class Lightning : public BaseBullet {
public:
    static constexpr int kExplosionZ = 300;

    static Lightning* newFromXml(XmlNode def);
    bool initWithXml(XmlNode def) override;
    void update(float dt) override;
    int bulletType() const override { return BulletKindLightning; }
    // An explosion at the enemy and a first tiny step, counted in the lifetime.
    void fire(Tower* tower, Enemy* enemy) override;
    void explosion(const eng::Vec2& at) override;
    // Bolts are not saved.
    bool serialize(XmlNode elem) override;

    // Once old enough, strikes one enemy near the target that the chain has not struck.
    void reproduction();
    // The next bolt's damage: D - D / 100 × (generation + reduce), never below 0.
    static float chainDamage(float damage, int generation, float reduceDamage);

    int getGeneration() const { return generation_; }
    void setGeneration(int g) { generation_ = g; }
    int getReproductionCount() const { return reproductionCount_; }
    void setReproductionCount(int c) { reproductionCount_ = c; }
    float getReduceDamage() const { return reduceDamage_; }
    void setReduceDamage(float r) { reduceDamage_ = r; }
    using TargetList = std::shared_ptr<std::vector<eng::RefPtr<Enemy>>>;
    const TargetList& getUseTargets() const { return useTargets_; }
    void setUseTargets(const TargetList& l) { useTargets_ = l; }
    PLightning* bolt() const { return bolt_; }
    const BulletLightningInfo* record() const { return info_; }
    // Damage dealt to the target so far.
    float dealt() const { return dealt_; }

private:
    eng::Vec2 sourcePoint() const;

    const BulletLightningInfo* info_ = nullptr;
    int generation_ = 0;
    int reproductionCount_ = 0;
    float reduceDamage_ = 25;
    TargetList useTargets_;
    PLightning* bolt_ = nullptr; // a child
    float rebuild_ = 0;
    float dealt_ = 0;
};
