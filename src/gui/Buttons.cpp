/*
 * Gives menu items their click sound, press animation and coloured text. The mixins from the
 * header wrap the engine's items, so activating a UIScaleLabelButton settles its scale, plays the
 * sound, runs the engine's activate and finally recolours the label. GUIFontButton does the first
 * three steps by hand. The PressScale functions share one action tag and the stored resting scale,
 * which selected records and the other two return to.
 */
#include "gui/Buttons.h"
#include "actions/Actions.h"
#include "audio/AudioEngine.h"

using namespace eng;

// "click.mp3" gives "Sounds/click.mp3", while "Music/a.mp3" stays as it is. An empty name stays
// empty, which the callers take to mean no sound.
std::string soundPath(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) return name;
    return "Sounds/" + name;
}

void playClick(const std::string& sfx) {
    if (!sfx.empty()) AudioEngine::instance().playEffect(sfx);
}

// --- PressScale ---------------------------------------------------------------

void PressScale::selected(MenuItem* item) {
    // With factor 1.2 and resting scale 1, a second press at 1.1 on the way down still aims for
    // 1.2. Reading the scale again there would aim for 1.32 and let the item creep larger with
    // every quick press.
    if (item->getActionByTag(kPressScaleActionTag))
        item->stopActionByTag(kPressScaleActionTag); // still shrinking: keep the resting scale
    else
        original = item->getScale();
    Action* a = ScaleTo::create(time, original * factor);
    a->setTag(kPressScaleActionTag);
    item->runAction(a);
}

void PressScale::unselected(MenuItem* item) {
    // The grow may still be running, and two scale actions at once would pull against each other.
    item->stopActionByTag(kPressScaleActionTag);
    Action* a = ScaleTo::create(time, original);
    a->setTag(kPressScaleActionTag);
    item->runAction(a);
}

void PressScale::activated(MenuItem* item) {
    // This ends every action on the item, not just the tagged one, and the scale then jumps back
    // without the animation.
    item->stopAllActions();
    item->setScale(original);
}

// --- LabelFace ------------------------------------------------------------------

void LabelFace::set(MenuItem* item, LabelTTF* l) {
    if (label) label->removeFromParent();
    // The reference is taken before the label leaves its old parent below, as that parent may hold
    // the only other one. Setting the same label again works for the same reason.
    label = l;
    if (!l) return;
    if (l->getParent()) l->removeFromParent();
    l->setAnchorPoint(Vec2(0, 0));
    l->setPosition(offset);
    item->addChild(l, 10);
    apply(item);
}

void LabelFace::setOffset(const Vec2& p) {
    offset = p;
    if (label) label->setPosition(p);
}

void LabelFace::apply(const MenuItem* item) {
    if (!label) return;
    // Disabled wins over selected. The colour is then split, because the label takes its alpha as
    // opacity: the default disabled face is dark grey (64, 64, 64) at full opacity 255.
    const Color4B& c = !item->isEnabled() ? disabled : (item->isSelected() ? selected : normal);
    label->setColor(Color3B(c.r, c.g, c.b));
    label->setOpacity(c.a);
}

// --- Button ------------------------------------------------------------------------

bool Button::initItem(Node* normal, Node* selected, Node* disabled, Ref* target, MenuHandler handler) {
    if (!init()) return false;
    setTarget(target, std::move(handler));
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

Button* Button::itemWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                                     MenuHandler handler) {
    auto* b = new Button();
    // The object joins the autorelease pool only once it is set up, so a failed one is still owned
    // here and is deleted directly. The other factories follow the same pattern.
    if (!b->initItem(normal, selected, disabled, target, std::move(handler))) {
        delete b;
        return nullptr;
    }
    return autoreleased(b);
}

void Button::setSfx(const std::string& s) {
    sfx_ = soundPath(s);
    if (!sfx_.empty()) AudioEngine::instance().preloadEffect(sfx_);
}

void Button::activate() {
    if (!isEnabled()) return;
    // The sound starts before the base call, so it does not depend on what the handler does to the
    // screen.
    playClick(sfx_);
    MenuItemSprite::activate();
}

// --- UIScaleButton --------------------------------------------------------------------

UIScaleButton* UIScaleButton::itemWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                                                   MenuHandler handler) {
    // The result is really a UIScaleLabelButton, so a caller can cast to that type and give it a
    // label later. Until then LabelFace::apply returns early.
    return UIScaleLabelButton::itemWithNormalSprite(normal, selected, disabled, target, std::move(handler));
}

// --- UIScaleLabelButton -----------------------------------------------------------------

UIScaleLabelButton* UIScaleLabelButton::itemWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                                             Ref* target, MenuHandler handler) {
    auto* b = new UIScaleLabelButton();
    if (!b->initItem(normal, selected, disabled, target, std::move(handler))) {
        delete b;
        return nullptr;
    }
    return autoreleased(b);
}

// --- toggles ----------------------------------------------------------------------------

bool ButtonToggle::initToggle(Ref* target, MenuHandler handler, const std::vector<MenuItem*>& items) {
    if (!init()) return false;
    setTarget(target, std::move(handler));
    // The vector's order becomes the order of the toggle's states.
    for (MenuItem* i : items)
        addSubItem(i);
    return true;
}

void ButtonToggle::activate() {
    if (!isEnabled()) return;
    playClick(sfx_);
    MenuItemToggle::activate();
}

UIScaleToggleButton* UIScaleToggleButton::createWithTarget(Ref* target, MenuHandler handler,
                                                           const std::vector<MenuItem*>& items) {
    auto* b = new UIScaleToggleButton();
    if (!b->initToggle(target, std::move(handler), items)) {
        delete b;
        return nullptr;
    }
    return autoreleased(b);
}

UIScaleLabelToggleButton* UIScaleLabelToggleButton::createWithTarget(Ref* target, MenuHandler handler,
                                                                     const std::vector<MenuItem*>& items) {
    auto* b = new UIScaleLabelToggleButton();
    if (!b->initToggle(target, std::move(handler), items)) {
        delete b;
        return nullptr;
    }
    return autoreleased(b);
}

// --- GUIFontButton -----------------------------------------------------------------------

GUIFontButton* GUIFontButton::create(LabelTTF* label, Ref* target, MenuHandler handler) {
    auto* b = new GUIFontButton();
    if (!b->init()) {
        delete b;
        return nullptr;
    }
    b->setTarget(target, std::move(handler));
    b->setLabel(label);
    return autoreleased(b);
}

void GUIFontButton::setSfx(const std::string& s) {
    sfx_ = soundPath(s);
    if (!sfx_.empty()) AudioEngine::instance().preloadEffect(sfx_);
}

void GUIFontButton::selected() {
    if (!isEnabled()) return;
    MenuItemLabel::selected();
    // Runs after the base call, so the resting scale is read from whatever that call left.
    press_.selected(this);
}

void GUIFontButton::unselected() {
    if (!isEnabled()) return;
    MenuItemLabel::unselected();
    press_.unselected(this);
}

void GUIFontButton::activate() {
    if (!isEnabled()) return;
    press_.activated(this);
    playClick(sfx_);
    MenuItemLabel::activate();
}
