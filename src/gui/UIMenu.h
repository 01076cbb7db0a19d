#pragma once
// The game's menus: UIMenu is served before every other touch handler and feeds touches to
// sliders; ModalMenu also takes every touch while it is shown, even off its items.
#include "ui/Menu.h"
#include <climits>

class UIMenu : public eng::Menu {
public:
    static constexpr int kUIMenuPriority = INT_MIN + 1;
    static UIMenu* create();
    bool init() override;
    // A slider under the touch is moved to it first.
    eng::MenuItem* itemForTouch(eng::Touch* touch) override;
};

class ModalMenu : public UIMenu {
public:
    static ModalMenu* create();
    bool touchBegan(eng::Touch* touch) override;
};
