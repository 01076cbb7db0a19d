#pragma once
// The circle drawn around a tower (or an ability's area) while it is placed, upgraded or
// aimed: a translucent disc with a rim, green on a good spot and red on a bad one, with two
// spinning sprites above it.
#include "data/Xml.h"
#include "draw/DrawNode.h"

namespace eng {
class Sprite;
}
class Tower;

enum _TowerColor : int { TowerColorGood = 0, TowerColorBad = 1 };

class TowerRange : public eng::DrawNode {
public:
    static constexpr unsigned kSegments = 32;
    static constexpr float kRimWidth = 1.5f;
    static constexpr int kSpinTag = 77;

    // From the game document's "TowerRange" element; hidden until shown.
    static TowerRange* createFromXml(XmlNode elem);

    void show(int color, float radius);
    // At the tower, with its current range.
    void show(int color, Tower* tower);
    void hide();
    float getRadius() const { return radius_; }
    eng::Color4B currentColor() const { return color_; }
    eng::Color4B goodColor() const { return good_; }
    eng::Color4B badColor() const { return bad_; }
    eng::Sprite* bottom() const { return bottom_; }
    eng::Sprite* top() const { return top_; }

private:
    struct Spin {
        float duration = 1, rotate = 360;
        bool clockwise = false;
    };
    eng::Sprite* addSprite(XmlNode elem, Spin& spin, int z);
    void spin(eng::Sprite* s, const Spin& how);
    void redraw();

    eng::Sprite* bottom_ = nullptr; // children
    eng::Sprite* top_ = nullptr;
    Spin bottomSpin_, topSpin_;
    eng::Color4B good_{127, 255, 20, 255}, bad_{255, 59, 20, 255};
    eng::Color4B color_ = good_;
    float radius_ = 0;
};
