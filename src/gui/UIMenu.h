#pragma once
// The game's menus. UIMenu is served before every other touch handler, refuses touches outside
// the visible band of a strip it sits in, and moves sliders under the finger; ModalMenu takes
// every touch while it is shown, even off its items, so nothing behind it gets one.
#include "ui/Menu.h"
#include <climits>

class ScrollEx;

class UIMenu : public eng::Menu {
public:
    static constexpr int kUIMenuPriority = INT_MIN + 1;
    static UIMenu* create();
    bool init() override;

    int getTouchPriority() const override { return touchPriority_; }
    // Takes effect at once when registered.
    void setTouchPriority(int p) override { eng::Menu::setTouchPriority(p); }

    // A slider under the touch is moved to it first.
    eng::MenuItem* itemForTouch(eng::Touch* touch) override;
    bool touchBegan(eng::Touch* touch) override;

    // The nearest ancestor strip, or null.
    ScrollEx* enclosingScroll() const;
    // False when the touch lies outside the band of the enclosing strip (true without one).
    bool inScrollBand(eng::Touch* touch) const;
};

class ModalMenu : public UIMenu {
public:
    static ModalMenu* create();
    // Refused only when the menu cannot take touches; otherwise accepted, item or not.
    bool touchBegan(eng::Touch* touch) override;
};
