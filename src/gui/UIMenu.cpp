#include "gui/UIMenu.h"
#include "gui/Scroll.h"
#include "gui/Widgets.h"

UIMenu* UIMenu::create() {
    return eng::createNode<UIMenu>();
}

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

ScrollEx* UIMenu::enclosingScroll() const {
    for (eng::Node* n = parent_; n; n = n->getParent())
        if (auto* s = dynamic_cast<ScrollEx*>(n)) return s;
    return nullptr;
}

bool UIMenu::inScrollBand(eng::Touch* touch) const {
    ScrollEx* scroll = enclosingScroll();
    if (!scroll || !touch) return true;
    // The band is measured where the owning screen (the strip's delegate) sees the touch.
    eng::Node* space = scroll->getParent();
    for (eng::Node* n = scroll->getParent(); n; n = n->getParent())
        if (dynamic_cast<ScrollDelegate*>(n)) {
            space = n;
            break;
        }
    eng::Vec2 p = touch->getLocation();
    return scroll->inTouchBand(space ? space->convertToNodeSpace(p).y : p.y);
}

bool UIMenu::touchBegan(eng::Touch* touch) {
    if (!inScrollBand(touch)) return false;
    return Menu::touchBegan(touch);
}

ModalMenu* ModalMenu::create() {
    return eng::createNode<ModalMenu>();
}

bool ModalMenu::touchBegan(eng::Touch* touch) {
    if (tracking_ || !enabled_ || !running_ || !isShown()) return false;
    tracking_ = true;
    select(itemForTouch(touch));
    return true;
}
