#pragma once
// Menu items with a click sound, a press scale and an optional text face that follows the
// item's state.
#include "gui/Label.h"
#include "ui/MenuItem.h"
#include <string>

class GUISound {
public:
    virtual ~GUISound() = default;
    virtual const std::string& sfx() const = 0;
    virtual void setSfx(const std::string& s) = 0;
};

class GUIScale {
public:
    virtual ~GUIScale() = default;
    virtual float scaleFactor() const = 0;
    virtual void setScaleFactor(float f) = 0;
    virtual float scaleTime() const = 0;
    virtual void setScaleTime(float t) = 0;
};

// The grow and the shrink share this action tag.
constexpr int kPressScaleActionTag = 0x5CA1E;

// A name without "/" is "Sounds/" + name.
std::string soundPath(const std::string& name);
// Plays the click sound (when there is one).
void playClick(const std::string& sfx);

// The press-scale behaviour shared by the scaling items.
struct PressScale {
    float factor = 1.2f;
    float time = 0.1f;
    float original = 1;
    void selected(eng::MenuItem* item);
    void unselected(eng::MenuItem* item);
    void activated(eng::MenuItem* item);
};

// A text face on an item: its offset and a colour per item state.
struct LabelFace {
    eng::RefPtr<eng::LabelTTF> label;
    eng::Vec2 offset;
    eng::Color4B normal{255, 255, 255, 255};
    eng::Color4B disabled{64, 64, 64, 255};
    eng::Color4B selected{255, 255, 255, 255};
    void set(eng::MenuItem* item, eng::LabelTTF* l);
    void setOffset(const eng::Vec2& p);
    void apply(const eng::MenuItem* item);
};

class Button : public eng::MenuItemSprite, public GUISound {
public:
    static Button* itemWithNormalSprite(eng::Node* normal, eng::Node* selected, eng::Node* disabled,
                                        eng::Ref* target, eng::MenuHandler handler);
    void activate() override;
    const std::string& sfx() const override { return sfx_; }
    // Prefixes "Sounds/" to a bare name and preloads the sound.
    void setSfx(const std::string& s) override;

protected:
    bool initItem(eng::Node* normal, eng::Node* selected, eng::Node* disabled, eng::Ref* target,
                  eng::MenuHandler handler);
    std::string sfx_;
};

// Grows while pressed and shrinks back (the press-scale action), for any menu item kind.
template <class Base> class WithPressScale : public Base, public GUIScale {
public:
    void activate() override {
        if (!this->isEnabled()) return;
        press_.activated(this);
        Base::activate();
    }
    void selected() override {
        if (!this->isEnabled()) return;
        Base::selected();
        press_.selected(this);
    }
    void unselected() override {
        if (!this->isEnabled()) return;
        Base::unselected();
        press_.unselected(this);
    }
    float scaleFactor() const override { return press_.factor; }
    void setScaleFactor(float f) override { press_.factor = f; }
    float scaleTime() const override { return press_.time; }
    void setScaleTime(float t) override { press_.time = t; }
    float getOriginalScale() const { return press_.original; }
    void setOriginalScale(float s) { press_.original = s; }

protected:
    PressScale press_;
};

class UIScaleButton : public WithPressScale<Button> {
public:
    // A UIScaleLabelButton without a face.
    static UIScaleButton* itemWithNormalSprite(eng::Node* normal, eng::Node* selected, eng::Node* disabled,
                                               eng::Ref* target, eng::MenuHandler handler);
};

// The label face of the label buttons: the label follows the item's state in colour.
template <class Base> class WithLabelFace : public Base {
public:
    void activate() override {
        eng::RefPtr<eng::Ref> self(this); // the handler may drop the last other reference
        Base::activate();
        face_.apply(this);
    }
    void selected() override {
        Base::selected();
        face_.apply(this);
    }
    void unselected() override {
        Base::unselected();
        face_.apply(this);
    }
    void setEnabled(bool on) override {
        Base::setEnabled(on);
        face_.apply(this);
    }

    void setLabel(eng::LabelTTF* l) { face_.set(this, l); }
    eng::LabelTTF* getLabel() const { return face_.label.get(); }
    void setLabelOffset(const eng::Vec2& p) { face_.setOffset(p); }
    const eng::Vec2& getLabelOffset() const { return face_.offset; }
    void setString(const std::string& s) {
        if (face_.label) face_.label->setString(s);
    }
    void setNormalColor(const eng::Color4B& c) { setFaceColor(face_.normal, c); }
    void setSelectedColor(const eng::Color4B& c) { setFaceColor(face_.selected, c); }
    void setDisableColor(const eng::Color4B& c) { setFaceColor(face_.disabled, c); }
    const eng::Color4B& getNormalColor() const { return face_.normal; }
    const eng::Color4B& getSelectedColor() const { return face_.selected; }
    const eng::Color4B& getDisableColor() const { return face_.disabled; }

protected:
    void setFaceColor(eng::Color4B& slot, const eng::Color4B& c) {
        slot = c;
        face_.apply(this);
    }
    LabelFace face_;
};

class UIScaleLabelButton : public WithLabelFace<UIScaleButton> {
public:
    static UIScaleLabelButton* itemWithNormalSprite(eng::Node* normal, eng::Node* selected,
                                                    eng::Node* disabled, eng::Ref* target,
                                                    eng::MenuHandler handler);
};

class ButtonToggle : public eng::MenuItemToggle, public GUISound {
public:
    void activate() override;
    const std::string& sfx() const override { return sfx_; }
    // Kept as given (the layout factory has prefixed it already).
    void setSfx(const std::string& s) override { sfx_ = s; }

protected:
    bool initToggle(eng::Ref* target, eng::MenuHandler handler, const std::vector<eng::MenuItem*>& items);
    std::string sfx_;
};

class UIScaleToggleButton : public WithPressScale<ButtonToggle> {
public:
    static UIScaleToggleButton* createWithTarget(eng::Ref* target, eng::MenuHandler handler,
                                                 const std::vector<eng::MenuItem*>& items);
};

class UIScaleLabelToggleButton : public WithLabelFace<UIScaleToggleButton> {
public:
    static UIScaleLabelToggleButton* createWithTarget(eng::Ref* target, eng::MenuHandler handler,
                                                      const std::vector<eng::MenuItem*>& items);
};

class GUIFontButton : public eng::MenuItemLabel, public GUIScale, public GUISound {
public:
    static GUIFontButton* create(eng::LabelTTF* label, eng::Ref* target, eng::MenuHandler handler);
    void activate() override;
    void selected() override;
    void unselected() override;
    float scaleFactor() const override { return press_.factor; }
    void setScaleFactor(float f) override { press_.factor = f; }
    float scaleTime() const override { return press_.time; }
    void setScaleTime(float t) override { press_.time = t; }
    const std::string& sfx() const override { return sfx_; }
    void setSfx(const std::string& s) override;

protected:
    PressScale press_;
    std::string sfx_;
};
