/*
 * Shows an enemy's health for a while after each change. setVal() restarts the clock and makes the
 * node visible, then update() raises the opacity during the show time and lowers it afterwards.
 * Once the opacity reaches 0 the node is hidden and update() does nothing until the next change.
 */
#include "enemies/HealthBar.h"
#include "gui/Widgets.h"
#include <algorithm>

HealthBar* HealthBar::create(XmlNode def) {
    if (!xml_child(def, "HealthBar")) return nullptr;
    auto* b = new HealthBar();
    if (!b->init() || !b->initWithXml(def)) {
        delete b;
        return nullptr;
    }
    return eng::autoreleased(b);
}

bool HealthBar::initWithXml(XmlNode def) {
    info_ = EnemyHealthBarInfo::read(def);
    bar_ = ProgressBar::create(xml_child(def, "HealthBar"));
    // The other methods use bar_ without a check, so creation must fail here.
    if (!bar_) return false;
    addChild(bar_);
    setPosition(info_.offset);
    setVisible(false);
    applyOpacity(0);
    return true;
}

void HealthBar::setMaxVal(float v) {
    bar_->setMaxVal(v);
}

float HealthBar::val() const {
    return float(bar_->val());
}

float HealthBar::maxVal() const {
    return float(bar_->maxVal());
}

void HealthBar::setVal(float v) {
    if (double(v) == bar_->val()) return;
    elapsed_ = 0;
    bar_->setVal(v);
    setVisible(true);
    // With a noHideBarPercent of 30, a bar at 25 percent stays up; 0 turns this off.
    noHide_ = info_.noHideBarPercent != 0 && bar_->getValInPercent() <= double(info_.noHideBarPercent);
}

void HealthBar::update(float dt) {
    if (!isVisible()) return;
    if (noHide_ && opacity_ == 1.f) return;
    elapsed_ += dt;
    float o = opacity_;
    if (elapsed_ <= info_.showBarTime) {
        // Speeds are opacity per second, so 4 fades in over a quarter second; 0 means at once.
        o = info_.showSpeed == 0 ? 1.f : o + dt * info_.showSpeed;
    } else if (info_.hideSpeed == 0) {
        setVisible(false);
        o = 0;
    } else {
        o -= dt * info_.hideSpeed;
    }
    if (o <= 0) setVisible(false);
    // Kept within 0 and 1 so that the conversion to a byte cannot overflow.
    o = std::min(1.f, std::max(0.f, o));
    if (o != opacity_) applyOpacity(o);
}

void HealthBar::applyOpacity(float o) {
    opacity_ = o;
    bar_->setOpacity(uint8_t(o * 255));
}
