/*
 * Tracks a single touch over a layer of items. touchBegan claims a touch that lands on an item,
 * touchMoved moves the selection with the finger, and touchEnded activates whatever is selected.
 * tracking_ and selected_ carry the state between these calls; selected_ is a plain pointer, so
 * the removal methods clear it before the child goes.
 */
#include "ui/Menu.h"

namespace eng {

Menu* Menu::create() {
    return createNode<Menu>();
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithArray(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    Menu* m = create();
    if (!m) return nullptr;
    for (MenuItem* i : items)
        m->addChild(i);
    return m;
}

bool Menu::init() {
    if (!Layer::init()) return false;
    setTouchMode(true);
    setSwallowsTouches(true);
    touchPriority_ = kDefaultPriority;
    setTouchEnabled(true);
    return true;
}

bool Menu::isShown() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemForTouch(Touch* touch) {
    if (!touch) return nullptr;
    sortAllChildren();
    Vec2 world = touch->getLocation();
    for (Node* c : children_) {
        auto* item = dynamic_cast<MenuItem*>(c);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        Vec2 p = item->convertToNodeSpace(world);
        Size s = item->getContentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(p)) return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    if (item == selected_) return;
    // An item's callback may release this menu, so it is held until the end. selected_ is cleared
    // before the old item is told, so a nested call does not see it as still selected.
    RefPtr<Menu> self(this);
    if (MenuItem* old = selected_) {
        selected_ = nullptr;
        old->unselected();
    }
    selected_ = item;
    if (item) item->selected();
}

bool Menu::touchBegan(Touch* touch) {
    if (tracking_ || !enabled_ || !running_ || !isShown()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    tracking_ = true;
    select(item);
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!tracking_) return;
    // Off every item this selects null, but the touch stays tracked, so sliding back selects
    // again.
    select(itemForTouch(touch));
}

void Menu::touchEnded(Touch*) {
    if (!tracking_) return;
    tracking_ = false;
    // All state is reset before the handler runs, since it may remove the item or the menu; the
    // two references keep both alive until return.
    RefPtr<Menu> self(this);
    RefPtr<MenuItem> item(selected_);
    if (!item) return;
    selected_ = nullptr;
    item->unselected();
    item->activate();
}

void Menu::touchCancelled(Touch*) {
    if (!tracking_) return;
    tracking_ = false;
    select(nullptr);
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Tracking continues, so the same touch can still select another item.
    if (child && child == selected_) selected_ = nullptr;
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildren(bool cleanup) {
    selected_ = nullptr;
    Layer::removeAllChildren(cleanup);
}

void Menu::unregisterFromTouchDispatcher() {
    // touchCancelled clears tracking_, so leaving by both this path and onExit cancels just once.
    if (tracking_) touchCancelled(nullptr);
    Layer::unregisterFromTouchDispatcher();
}

void Menu::onExit() {
    if (tracking_) touchCancelled(nullptr);
    Layer::onExit();
}

} // namespace eng
