#pragma once
// A slider item, a progress bar, a two-image star and the "allowed" tap mark.
#include "data/Xml.h"
#include "render/Animation.h"
#include "render/Sprite.h"
#include "ui/MenuItem.h"

// A menu item with a track and a thumb (sprites it holds and draws itself, not children).
class Slider : public eng::MenuItem {
public:
    static Slider* create(eng::Ref* target = nullptr, eng::MenuHandler handler = nullptr);

    // Clamped to 0..1; the thumb goes to length * value + left border.
    void setValue(float v);
    float getValue() const { return value_; }
    // A touch in the slider's own coordinates: sets the value and activates the item when
    // the value changes.
    void touch(const eng::Vec2& p);
    // Travel of the thumb: the extent along the slider minus the thumb's and both borders.
    float length() const;
    float getThumbPosition() const { return thumbPos_; }

    void setBkg(eng::Sprite* s);
    void setNormalThumb(eng::Sprite* s);
    void setSelectedThumb(eng::Sprite* s) { selectedThumb_ = s; }
    void setDisabledThumb(eng::Sprite* s) { disabledThumb_ = s; }
    eng::Sprite* getBkg() const { return bkg_.get(); }
    eng::Sprite* getNormalThumb() const { return normalThumb_.get(); }
    eng::Sprite* getSelectedThumb() const { return selectedThumb_.get(); }
    eng::Sprite* getDisabledThumb() const { return disabledThumb_.get(); }
    void setBorderLeft(float b) { borderLeft_ = b; setValue(value_); }
    void setBorderRight(float b) { borderRight_ = b; setValue(value_); }
    float getBorderLeft() const { return borderLeft_; }
    float getBorderRight() const { return borderRight_; }
    void setOffsetY(float o) { offset_ = o; }
    float getOffsetY() const { return offset_; }
    void setHorizontal(bool h) { horizontal_ = h; rebuildContentSize(); }
    bool isHorizontal() const { return horizontal_; }
    void setResizeToFit(bool r) { resize_ = r; }
    void setContentSize(const eng::Size& s) override;

    // The thumb that draws now (disabled, else selected, else normal).
    eng::Sprite* currentThumb() const;
    void draw(eng::Renderer& r, const eng::Affine& world) override;

protected:
    void rebuildContentSize();
    float thumbExtent() const;

    eng::RefPtr<eng::Sprite> bkg_, normalThumb_, selectedThumb_, disabledThumb_;
    bool horizontal_ = true, resize_ = true;
    float offset_ = 0, thumbPos_ = 80, value_ = 0, borderLeft_ = 0, borderRight_ = 0;
};

class ProgressBar : public eng::Node {
public:
    // From a bar element ("horisontal", "Bkg", "Bar").
    static ProgressBar* create(XmlNode elem);
    bool initWithXml(XmlNode elem);

    void setMinVal(double v) { min_ = v; }
    void setMaxVal(double v) { max_ = v; }
    // Clamped to [minimum, maximum]; redraws the bar.
    void setVal(double v);
    double minVal() const { return min_; }
    double maxVal() const { return max_; }
    double val() const { return val_; }
    bool horisontal() const { return horizontal_; }
    // 100 * (value - min) / (max - min); 0 for an empty range.
    double getValInPercent() const;
    void setOpacity(uint8_t a);
    eng::Sprite* getBkg() const { return bkg_; }
    eng::Sprite* getBar() const { return bar_; }

protected:
    void updateBar();
    double min_ = 0, max_ = 0, val_ = 0;
    bool horizontal_ = true;
    eng::Sprite* bkg_ = nullptr; // children
    eng::Sprite* bar_ = nullptr;
    eng::Rect full_;
    eng::Vec2 barPos_;
};

class Star : public eng::Node {
public:
    // From a star element ("Off", "On"); shown off.
    static Star* create(XmlNode elem);
    void on();
    void off();
    eng::Sprite* getOn() const { return on_; }
    eng::Sprite* getOff() const { return off_; }

protected:
    eng::Sprite* on_ = nullptr;
    eng::Sprite* off_ = nullptr;
};

// Shown where the player taps a place that allows building.
class Mark : public eng::Sprite {
public:
    static Mark* create();
    // Loads "Mark"/"AllowAnimation" of the game document and hides the mark.
    bool init() override;
    // Shows the mark at p, plays the animation once and hides the mark.
    void playAllow(const eng::Vec2& p);
    eng::Animation* getAllowAnimation() const { return allow_.get(); }

protected:
    eng::RefPtr<eng::Animation> allow_;
};
