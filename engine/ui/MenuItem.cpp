/*
 * Implements menu items that report activation through a handler and show their state in different
 * ways. The base class keeps the target, handler and flags; the sprite item switches between
 * images, the label item recolours its text, and the toggle swaps sub-items and passes state on to
 * them. Overrides call the base method first, then refresh what is shown from the updated flags. A
 * menu drives them through selected, unselected and activate, and tests touches against their
 * content size, so that size has to follow the face.
 */
#include "ui/MenuItem.h"

namespace eng {

namespace {

void colorOf(Node* n, const Color3B& c) {
    // The cast of a null pointer is null, so callers can pass empty image slots.
    if (auto* p = dynamic_cast<RGBAProtocol*>(n)) p->setColor(c);
}

void opacityOf(Node* n, uint8_t o) {
    if (auto* p = dynamic_cast<RGBAProtocol*>(n)) p->setOpacity(o);
}

} // namespace

// --- MenuItem ------------------------------------------------------------

MenuItem::MenuItem() {
    anchor_ = Vec2(0.5f, 0.5f);
}

MenuItem* MenuItem::create() {
    return createNode<MenuItem>();
}

MenuItem* MenuItem::create(Ref* target, MenuHandler handler) {
    MenuItem* m = create();
    if (m) m->setTarget(target, std::move(handler));
    return m;
}

void MenuItem::setTarget(Ref* target, MenuHandler handler) {
    target_ = target;
    handler_ = std::move(handler);
}

void MenuItem::activate() {
    if (!enabled_ || !handler_) return;
    // The handler may drop the item (or replace its own handler): keep both alive.
    RefPtr<MenuItem> self(this);
    MenuHandler h = handler_;
    h(this);
}

// --- MenuItemSprite ------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
    return create(normal, selected, disabled, nullptr, nullptr);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       MenuHandler handler) {
    auto* m = createNode<MenuItemSprite>();
    if (!m) return nullptr;
    m->setTarget(target, std::move(handler));
    m->setNormalImage(normal);
    m->setSelectedImage(selected);
    m->setDisabledImage(disabled);
    return m;
}

// Takes the slot by reference so one routine serves all three states. A rejected node leaves its
// slot null: if the same node is given as normal and selected, selectedImg_ stays null and the
// normal image is shown in both states.
void MenuItemSprite::replaceImage(Node*& slot, Node* n) {
    if (slot == n) return;
    if (slot) removeChild(slot, true);
    slot = nullptr;
    // A node that already has a parent (another state of this item, or elsewhere) cannot be
    // shown here too.
    if (n && !n->getParent()) {
        // Anchor and position at zero line the image up with the item's content rectangle, which
        // is where touches are tested.
        n->setAnchorPoint(Vec2(0, 0));
        n->setPosition(0, 0);
        addChild(n);
        slot = n;
    }
    updateImages();
}

void MenuItemSprite::setNormalImage(Node* n) {
    replaceImage(normal_, n);
    // Only the normal image sets the size, so the touch area does not change as the images switch.
    // The size is read here and not tracked afterwards.
    setContentSize(normal_ ? normal_->getContentSize() : Size());
}

void MenuItemSprite::setSelectedImage(Node* n) {
    replaceImage(selectedImg_, n);
}
void MenuItemSprite::setDisabledImage(Node* n) {
    replaceImage(disabled_, n);
}

void MenuItemSprite::updateImages() {
    Node* shown = normal_;
    // Selected is tested first, so an item that is both selected and disabled shows its selected
    // image if it has one.
    if (selected_ && selectedImg_)
        shown = selectedImg_;
    else if (!enabled_ && disabled_)
        shown = disabled_;
    for (Node* n : {normal_, selectedImg_, disabled_})
        if (n) n->setVisible(n == shown);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    updateImages();
}

void MenuItemSprite::setColor(const Color3B& c) {
    MenuItem::setColor(c);
    // Hidden images get the colour too, so it holds when the state changes.
    for (Node* n : {normal_, selectedImg_, disabled_})
        colorOf(n, c);
}

void MenuItemSprite::setOpacity(uint8_t o) {
    MenuItem::setOpacity(o);
    for (Node* n : {normal_, selectedImg_, disabled_})
        opacityOf(n, o);
}

// --- MenuItemLabel -------------------------------------------------------

MenuItemLabel* MenuItemLabel::create(LabelTTF* label, Ref* target, MenuHandler handler) {
    auto* m = createNode<MenuItemLabel>();
    if (!m) return nullptr;
    m->setTarget(target, std::move(handler));
    m->setLabel(label);
    return m;
}

void MenuItemLabel::setLabel(LabelTTF* label) {
    if (label == label_) return;
    if (label_) removeChild(label_, true);
    label_ = nullptr;
    // A label that already has a parent is refused, which leaves the item with no label and an
    // empty size.
    if (label && !label->getParent()) {
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(0, 0);
        addChild(label);
        label_ = label;
        if (!enabled_) label_->setColor(disabledColor_);
    }
    fitToLabel();
}

void MenuItemLabel::fitToLabel() {
    setContentSize(label_ ? label_->getContentSize() : Size());
}

void MenuItemLabel::setString(const std::string& text) {
    if (!label_) return;
    // The new text can change the label's size, so the item is refitted or touches would be tested
    // against the old rectangle.
    label_->setString(text);
    fitToLabel();
}

void MenuItemLabel::setDisabledColor(const Color3B& c) {
    disabledColor_ = c;
    if (label_ && !enabled_) label_->setColor(c);
}

void MenuItemLabel::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    // Enabling paints the label with the item's own color_, replacing any colour set directly on
    // the label.
    if (label_) label_->setColor(on ? color_ : disabledColor_);
}

void MenuItemLabel::setColor(const Color3B& c) {
    MenuItem::setColor(c);
    // While disabled the new colour is only stored; setEnabled(true) applies it.
    if (label_ && enabled_) label_->setColor(c);
}

void MenuItemLabel::setOpacity(uint8_t o) {
    MenuItem::setOpacity(o);
    if (label_) label_->setOpacity(o);
}

// --- MenuItemToggle ------------------------------------------------------

MenuItemToggle* MenuItemToggle::createWithTarget(Ref* target, MenuHandler handler,
                                                 const std::vector<MenuItem*>& items) {
    auto* m = createNode<MenuItemToggle>();
    if (!m) return nullptr;
    m->setTarget(target, std::move(handler));
    for (MenuItem* i : items)
        m->addSubItem(i);
    return m;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    // Null and repeated items are ignored, so each sub-item has one index.
    if (!item || items_.contains(item)) return;
    items_.push_back(item);
    // The first sub-item is shown at once and gives the toggle its size; later ones wait for their
    // turn.
    if (items_.size() == 1) setSelectedIndex(0);
}

void MenuItemToggle::setSelectedIndex(unsigned i) {
    if (i >= items_.size()) return;
    index_ = i;
    MenuItem* next = items_[i];
    if (next == shown_) return;
    // No cleanup, because the sub-item may be shown again on a later turn.
    if (shown_) removeChild(shown_, false);
    shown_ = nullptr;
    if (!next->getParent()) {
        addChild(next);
        shown_ = next;
    }
    Size s = next->getContentSize();
    setContentSize(s);
    // Bottom-left corner on ours, whatever its anchor.
    next->setPosition(next->getAnchorPointInPoints());
}

void MenuItemToggle::activate() {
    if (!enabled_) return;
    // Advances before the handler is called, so the handler reads the new index. With three
    // sub-items, index 2 gives (2 + 1) % 3 = 0; the empty check avoids a modulo by zero.
    if (!items_.empty()) setSelectedIndex((index_ + 1) % unsigned(items_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* s = selectedItem()) s->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    // Menu calls this before activate, so it reaches the sub-item that was pressed, not the one
    // shown next.
    if (MenuItem* s = selectedItem()) s->unselected();
}

void MenuItemToggle::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    // Hidden sub-items are updated as well, so whichever is shown next already matches the toggle;
    // colour and opacity below work the same way.
    for (MenuItem* i : items_)
        i->setEnabled(on);
}

void MenuItemToggle::setColor(const Color3B& c) {
    MenuItem::setColor(c);
    for (MenuItem* i : items_)
        i->setColor(c);
}

void MenuItemToggle::setOpacity(uint8_t o) {
    MenuItem::setOpacity(o);
    for (MenuItem* i : items_)
        i->setOpacity(o);
}

} // namespace eng
