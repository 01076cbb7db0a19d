/*
 * Shows the options dialog, opens the volume dialog on top of it and steps through the languages.
 * A language change goes to Stringss first, is then announced as an event, and finally updates the
 * name shown here.
 */
#include "menus/OptionsMenu.h"
#include "base/EventMng.h"
#include "base/CALog.h"
#include "data/Stringss.h"
#include "gui/GuiCallbacks.h"
#include "gui/Scene.h"
#include "menus/MenuLayout.h"
#include "gui/Label.h"
#include "gui/UIMenu.h"
#include "menus/GameOptions.h"

GUI_CALLBACK(OptionsMenu, "cbBack:", cbBack)
GUI_CALLBACK(OptionsMenu, "onSound:", onSound)
GUI_CALLBACK(OptionsMenu, "onLanguage:", onLanguage)

OptionsMenu* OptionsMenu::create() {
    return eng::createNode<OptionsMenu>();
}

XmlNode OptionsMenu::xmlRoot() {
    return menuLayout("OptionsMenu");
}

bool OptionsMenu::init() {
    CALog("OptionsMenu::init");
    if (!Dialog::init()) return false;
    // May be null; centerButtonLabels and showLanguage both accept that.
    content_ = getChildByTag(kContentTag);
    centerButtonLabels(content_);
    showLanguage();
    return true;
}

void OptionsMenu::show() {
    setVisible(true);
    Dialog::show();
    // Set after Dialog::show() so that this callback is the one left in place, and the back button
    // closes this dialog.
    eng::Director::instance().setViewBackCallback({this, [this] { cbBack(nullptr); }});
}

void OptionsMenu::hide() {
    setVisible(false);
    Dialog::hide();
}

void OptionsMenu::cbBack(eng::Ref* sender) {
    (void)sender;
    hide();
}

void OptionsMenu::onSound(eng::Ref* sender) {
    (void)sender;
    GameOptions* dlg = GameOptions::create();
    if (!dlg) return;
    // Added as a child of this dialog, so it is drawn over it and lives under it in the tree.
    addChild(dlg, kSoundZ);
    // Served before this dialog's own modal menu, which would take every touch.
    setMenusTouchPriority(dlg, UIMenu::kUIMenuPriority - 1);
    dlg->show();
}

void OptionsMenu::onLanguage(eng::Ref* sender) {
    (void)sender;
    Stringss& s = Stringss::getInstance();
    int n = s.getLanguagesCount();
    // Also keeps the remainder below from dividing by zero.
    if (n <= 0) return;
    // Wraps round after the last language: with three, ID 2 leads to (2 + 1) % 3 = 0.
    s.setLanguage(s.getLanguageByID((s.getCurrentLanguageID() + 1) % n));
    // As when the device changes language: the item texts and help pages follow.
    Event e = CreateEvent(EventLanguageChanged);
    SendEvent(&e);
    // Comes after setLanguage, so the name is read in the new language.
    showLanguage();
}

void OptionsMenu::showLanguage() {
    auto* label = content_ ? dynamic_cast<Label*>(content_->getChildByTag(kLanguageTag)) : nullptr;
    if (!label) return;
    Text* name = Stringss::getInstance().getString("language_name");
    // Without a translated name, the label shows what getLanguage returns.
    label->setString(name ? name->str() : Stringss::getInstance().getLanguage());
}
