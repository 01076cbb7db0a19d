/*
 * Implements a slider, a bar, a star and a tap mark on top of the engine's nodes. The slider
 * stores a 0..1 value and derives the thumb position from it, while touch goes the other way, from
 * a point to a value, and then fires the menu handler. The bar crops its sprite's texture in
 * proportion to its value and moves it so that one end stays fixed. The star switches the
 * visibility of two children, and the mark runs one animation and hides itself.
 */
#include "gui/Widgets.h"
#include "actions/Actions.h"
#include "data/XmlDB.h"
#include "gui/AnimSprites.h"
#include "gui/GuiXml.h"
#include "gui/TCActions.h"
#include <algorithm>

using namespace eng;

// --- Slider ------------------------------------------------------------------------------

Slider* Slider::create(Ref* target, MenuHandler handler) {
    auto* s = createNode<Slider>();
    if (s) s->setTarget(target, std::move(handler));
    return s;
}

float Slider::thumbExtent() const {
    if (!normalThumb_) return 0;
    Size t = normalThumb_->getContentSize();
    return horizontal_ ? t.width : t.height;
}

// A width of 200 with a thumb of 20 and borders of 5 and 5 leaves 170. The result is negative when
// thumb and borders exceed the size, which touch checks for.
float Slider::length() const {
    float along = horizontal_ ? size_.width : size_.height;
    return along - thumbExtent() - (borderLeft_ + borderRight_);
}

// Moves the thumb without calling the handler; only touch does that. thumbPos_ is the thumb's near
// edge, not its centre: value 0.5 over a length of 170 with a left border of 5 gives 90.
void Slider::setValue(float v) {
    value_ = std::min(1.0f, std::max(0.0f, v));
    thumbPos_ = length() * value_ + borderLeft_;
}

void Slider::touch(const Vec2& p) {
    float len = length();
    float c = horizontal_ ? p.x : p.y;
    float v = 0;
    // Taking off half the thumb centres it under the finger: at 100 with border 5, thumb 20 and
    // length 170, (100 - 5 - 10) / 170 = 0.5. Without travel the value is 0.
    if (len > 0) v = std::min(std::max(c - borderLeft_ - thumbExtent() / 2, 0.0f), len) / len;
    v = std::min(1.0f, std::max(0.0f, v));
    // A drag that leaves the value as it was must not fire the handler again. The new value is
    // stored before activate, so the handler can read it.
    if (v == value_) return;
    setValue(v);
    activate();
}

// The track gives the size, and the thumb can enlarge it only across the direction of travel. With
// resizing off, the size set from outside stays.
void Slider::rebuildContentSize() {
    if (!resize_) return;
    Size s = bkg_ ? bkg_->getContentSize() : Size();
    if (normalThumb_) {
        Size t = normalThumb_->getContentSize();
        if (horizontal_)
            s.height = std::max(s.height, t.height);
        else
            s.width = std::max(s.width, t.width);
    }
    setContentSize(s);
}

void Slider::setContentSize(const Size& s) {
    MenuItem::setContentSize(s);
    // The travel depends on the size, so the same value needs a new thumb position.
    setValue(value_);
}

void Slider::setBkg(eng::Sprite* s) {
    bkg_ = s;
    rebuildContentSize();
}

void Slider::setNormalThumb(eng::Sprite* s) {
    normalThumb_ = s;
    rebuildContentSize();
}

// A state without its own image falls through to the next, so a disabled slider lacking a disabled
// thumb can still show the selected one.
eng::Sprite* Slider::currentThumb() const {
    if (!enabled_ && disabledThumb_) return disabledThumb_.get();
    if (selected_ && selectedThumb_) return selectedThumb_.get();
    return normalThumb_.get();
}

void Slider::draw(Renderer& r, const Affine& world) {
    // The sprites are not children, so they are placed and visited by hand on each draw, the track
    // first to keep the thumb on top.
    if (bkg_) {
        bkg_->setPosition(size_.width / 2, size_.height / 2);
        bkg_->visit(r, world);
    }
    if (eng::Sprite* t = currentThumb()) {
        Size ts = t->getContentSize();
        if (horizontal_)
            t->setPosition(thumbPos_ + ts.width / 2, size_.height / 2 + offset_);
        else
            t->setPosition(size_.width / 2 + offset_, thumbPos_ + ts.height / 2);
        t->visit(r, world);
    }
}

// --- ProgressBar -----------------------------------------------------------------------------

namespace {

// A named file wins, cropped to the rect if that has an area. Without a file, a rect with an area
// cuts a tinted piece from the shared bar image; with neither there is no sprite. The tint applies
// only to the shared image.
eng::Sprite* barPart(XmlNode part, Color3B defTint) {
    Rect rect = xml_attr_rect(part, "rect", Rect());
    XmlNode file = xml_child(part, "File");
    std::string name = xml_txt_str(file);
    if (!name.empty()) {
        std::string path = "Images/" + name;
        if (rect.size.width > 0 && rect.size.height > 0) return eng::Sprite::create(path, rect);
        return eng::Sprite::create(path);
    }
    if (rect.size.width <= 0 || rect.size.height <= 0) return nullptr;
    eng::Sprite* s = eng::Sprite::create("Images/healthBar.png", Rect(0, 0, rect.size.width, rect.size.height));
    if (s) {
        s->setColor(xml_attr_color3b(part, "color", defTint));
        s->setOpacity(255);
    }
    return s;
}

} // namespace

ProgressBar* ProgressBar::create(XmlNode e) {
    auto* b = new ProgressBar();
    if (!b->init() || !b->initWithXml(e)) {
        delete b;
        return nullptr;
    }
    return autoreleased(b);
}

bool ProgressBar::initWithXml(XmlNode e) {
    horizontal_ = xml_attr_bool(e, "horisontal", true);
    bkg_ = barPart(xml_child(e, "Bkg"), Color3B(255, 0, 0));
    bar_ = barPart(xml_child(e, "Bar"), Color3B(0, 255, 0));
    if (bkg_) addChild(bkg_);
    if (bar_) {
        addChild(bar_);
        // The uncropped rect is kept because updateBar overwrites the sprite's own, and each crop
        // must start from the full size.
        full_ = bar_->getTextureRect();
        barPos_ = bar_->getPosition();
    }
    updateBar();
    return true;
}

// Changing a limit does not redraw, so set the limits first and call this afterwards.
void ProgressBar::setVal(double v) {
    val_ = std::min(max_, std::max(min_, v));
    updateBar();
}

double ProgressBar::getValInPercent() const {
    double range = max_ - min_;
    return range == 0 ? 0 : 100 * (val_ - min_) / range;
}

void ProgressBar::setOpacity(uint8_t a) {
    if (bkg_) bkg_->setOpacity(a);
    if (bar_) bar_->setOpacity(a);
}

void ProgressBar::updateBar() {
    if (!bar_) return;
    double range = max_ - min_;
    // An empty range would divide by zero; the plain difference is used instead, which is 0 once
    // setVal has clamped the value.
    float f = float(range == 0 ? val_ - min_ : (val_ - min_) / range);
    Rect r = full_;
    if (horizontal_) {
        r.size.width = f * full_.size.width;
        bar_->setTextureRect(r);
        // Shifts a centre-anchored sprite by half of what was cropped: at 0.4 of a width of 100,
        // the shift is (40 - 100) / 2 = -30, so the left edge stays at -50.
        bar_->setPosition((f * full_.size.width - full_.size.width) / 2, barPos_.y);
    } else {
        r.size.height = f * full_.size.height;
        bar_->setTextureRect(r);
        bar_->setPosition(barPos_.x, (f * full_.size.height - full_.size.height) / 2);
    }
}

// --- Star ------------------------------------------------------------------------------------

namespace {
eng::Sprite* starPart(XmlNode part) {
    XmlNode first = xml_child_first(part);
    std::string name = xml_txt_str(first);
    // The prefixed path is written back into the element. The slash it now contains stops a second
    // star built from the same element from adding the prefix again.
    if (!name.empty() && name.find('/') == std::string::npos) xml_set_txt(first, ("Images/" + name).c_str());
    return SpriteFromXml(part);
}
} // namespace

Star* Star::create(XmlNode e) {
    Star* s = createNode<Star>();
    if (!s) return nullptr;
    s->off_ = starPart(xml_child(e, "Off"));
    s->on_ = starPart(xml_child(e, "On"));
    if (s->off_) s->addChild(s->off_);
    if (s->on_) s->addChild(s->on_);
    s->off();
    return s;
}

void Star::on() {
    if (on_) on_->setVisible(true);
    if (off_) off_->setVisible(false);
}

void Star::off() {
    if (on_) on_->setVisible(false);
    if (off_) off_->setVisible(true);
}

// --- Mark ------------------------------------------------------------------------------------

Mark* Mark::create() { return createNode<Mark>(); }

bool Mark::init() {
    if (!eng::Sprite::init()) return false;
    XmlNode doc = XmlDB::getInstance()->getDoc(XmlDBGame);
    allow_ = createFrameAnimationFromXml(xml_child(xml_child(doc, "Mark"), "AllowAnimation"));
    // The first frame gives the sprite a picture before any animation has run.
    if (allow_ && allow_->frameCount()) setDisplayFrame(allow_->getFrames()[0]);
    setVisible(false);
    return true;
}

void Mark::playAllow(const Vec2& p) {
    setPosition(p);
    setVisible(true);
    // Drops the Hide still pending from an earlier tap, which would otherwise cut the new run
    // short.
    stopAllActions();
    if (!allow_ || allow_->frameCount() == 0) {
        setVisible(false);
        return;
    }
    runAction(Sequence::createWithTwoActions(Animate::create(allow_.get()), Hide::create()));
}
