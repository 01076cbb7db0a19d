/*
 * Sets the menu's touch priority at initialisation and passes touch positions, converted to local
 * coordinates, to a slider.
 */
#include "gui/UIMenu.h"
#include "gui/Widgets.h"

UIMenu* UIMenu::create() { return eng::createNode<UIMenu>(); }

bool UIMenu::init() {
    if (!Menu::init()) return false;
    setTouchPriority(kUIMenuPriority);
    return true;
}

eng::MenuItem* UIMenu::itemForTouch(eng::Touch* touch) {
    eng::MenuItem* item = Menu::itemForTouch(touch);
    if (auto* s = dynamic_cast<Slider*>(item)) s->touch(s->convertToNodeSpace(touch->getLocation()));
    return item;
}

ModalMenu* ModalMenu::create() { return eng::createNode<ModalMenu>(); }

// The result of itemForTouch does not matter here: even with no item hit, the touch is claimed and
// tracked.
bool ModalMenu::touchBegan(eng::Touch* touch) {
    if (tracking_ || !enabled_ || !running_ || !isShown()) return false;
    tracking_ = true;
    select(itemForTouch(touch));
    return true;
}
