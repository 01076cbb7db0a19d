/*
 * Draws the range circle and drives its two sprites. Creation reads colours and spin settings and
 * leaves the node hidden; show then stores radius and colour, rescales and tints the sprites,
 * restarts their spin and redraws the disc. The sprites are children, held here by plain pointers
 * that may be null.
 */
#include "towers/TowerRange.h"
#include "actions/Actions.h"
#include "gui/GuiXml.h"
#include "render/Sprite.h"
#include "towers/Tower.h"

TowerRange* TowerRange::createFromXml(XmlNode elem) {
    TowerRange* r = eng::createNode<TowerRange>();
    if (!r) return nullptr;
    r->good_ = xml_attr_color4b(elem, "good", r->good_);
    r->bad_ = xml_attr_color4b(elem, "bad", r->bad_);
    // Needed after reading "good", because the initialiser copied the built-in green.
    r->color_ = r->good_;
    r->bottom_ = r->addSprite(xml_child(elem, "Bottom"), r->bottomSpin_, 1);
    r->top_ = r->addSprite(xml_child(elem, "Top"), r->topSpin_, 2);
    r->setBlendMode(eng::BlendMode::Normal);
    r->setVisible(false);
    return r;
}

eng::Sprite* TowerRange::addSprite(XmlNode elem, Spin& how, int z) {
    if (!elem) return nullptr;
    how.duration = xml_attr_float(elem, "duration", 1);
    how.rotate = xml_attr_float(elem, "rotate", 360);
    how.clockwise = xml_attr_bool(elem, "clockwise", false);
    XmlNode file = xml_child(elem, "File");
    std::string name = xml_txt_str(file);
    // Changes the document itself. A bare file name gains the "Images/" folder; on a later call
    // the slash is found and nothing is added twice.
    if (!name.empty() && name.find('/') == std::string::npos) xml_set_txt(file, ("Images/" + name).c_str());
    eng::Sprite* s = SpriteFromXml(elem);
    if (s) addChild(s, z);
    return s;
}

// Stopping the tagged action first keeps repeated shows from stacking rotations. A duration of
// zero or less leaves the sprite still.
void TowerRange::spin(eng::Sprite* s, const Spin& how) {
    if (!s) return;
    s->stopActionByTag(kSpinTag);
    if (how.duration <= 0) return;
    // Clockwise is a positive rotation.
    eng::Action* a = eng::RepeatForever::create(
        eng::RotateBy::create(how.duration, how.clockwise ? how.rotate : -how.rotate));
    a->setTag(kSpinTag);
    s->runAction(a);
}

void TowerRange::show(int color, float radius) {
    radius_ = radius;
    color_ = color == TowerColorBad ? bad_ : good_;
    // Both sprites scale by the bottom one's width: radius 64 with a 256-wide bottom gives 128 /
    // 256 = 0.5. Without a bottom sprite the top keeps its scale.
    float base = bottom_ ? bottom_->getContentSize().width : 0;
    for (eng::Sprite* s : {bottom_, top_}) {
        if (!s) continue;
        if (base > 0) s->setScale(radius * 2 / base);
        s->setColor(eng::Color3B{color_.r, color_.g, color_.b});
    }
    spin(bottom_, bottomSpin_);
    spin(top_, topSpin_);
    redraw();
    setVisible(true);
}

// Position and range are read once, so a moved or upgraded tower needs another call.
void TowerRange::show(int color, Tower* tower) {
    if (!tower) return;
    setPosition(tower->getPosition());
    show(color, tower->info().range);
}

void TowerRange::hide() {
    for (eng::Sprite* s : {bottom_, top_})
        if (s) s->stopActionByTag(kSpinTag);
    setVisible(false);
}

void TowerRange::redraw() {
    clear();
    if (radius_ <= 0) return;
    eng::Color4F full(color_.r / 255.f, color_.g / 255.f, color_.b / 255.f, 1.f);
    eng::Color4F disc(full.r / 2, full.g / 2, full.b / 2, 96.f / 255.f);
    drawSolidCircle(eng::Vec2(), radius_, kSegments, disc);
    drawCircle(eng::Vec2(), radius_, kSegments, kRimWidth, full);
}
