/*
 * Offers resume, campaign or survival in a dialog and passes the choice to the main menu it was
 * opened from. It holds no battle logic: the parent's handlers prepare the game and change scene,
 * so the dialog must be a direct child of a MainMenu for its choices to work.
 */
#include "menus/PlayModeSelectorMenu.h"
#include "base/CALog.h"
#include "gui/GuiCallbacks.h"
#include "gui/Scene.h"
#include "menus/MenuLayout.h"
#include "menus/MainMenu.h"
#include "ui/MenuItem.h"

GUI_CALLBACK(PlayModeSelectorMenu, "onResume:", onResume)
GUI_CALLBACK(PlayModeSelectorMenu, "onCampaign:", onCampaign)
GUI_CALLBACK(PlayModeSelectorMenu, "onSurvival:", onSurvival)
GUI_CALLBACK(PlayModeSelectorMenu, "cbBack:", cbBack)

namespace {

// Returns the first match in depth-first order; nodes that only share the tag are passed over but
// still searched inside.
eng::MenuItem* findItem(eng::Node* node, int tag) {
    if (!node) return nullptr;
    for (eng::Node* c : node->getChildren()) {
        if (auto* item = dynamic_cast<eng::MenuItem*>(c))
            if (c->getTag() == tag) return item;
        if (eng::MenuItem* found = findItem(c, tag)) return found;
    }
    return nullptr;
}

// The main menu this dialog was opened from; none when opened elsewhere.
MainMenu* menuOf(eng::Node* dlg) {
    return dlg ? dynamic_cast<MainMenu*>(dlg->getParent()) : nullptr;
}

} // namespace

PlayModeSelectorMenu* PlayModeSelectorMenu::create() {
    return eng::createNode<PlayModeSelectorMenu>();
}

XmlNode PlayModeSelectorMenu::xmlRoot() {
    return menuLayout("PlayModeSelectorMenu");
}

bool PlayModeSelectorMenu::init() {
    CALog("PlayModeSelectorMenu::init");
    if (!Dialog::init()) return false;
    content_ = getChildByTag(kContentTag);
    centerButtonLabels(content_);
    // Decided once, at creation. The main menu builds a new dialog for each press of Play, so the
    // state is fresh each time.
    if (eng::MenuItem* resume = findItem(content_, kResumeTag)) resume->setEnabled(savedBattleExists());
    return true;
}

void PlayModeSelectorMenu::show() {
    setVisible(true);
    Dialog::show();
    // Takes the back button from the main menu, so that it closes this dialog instead of asking to
    // quit.
    eng::Director::instance().setViewBackCallback({this, [this] { cbBack(nullptr); }});
}

void PlayModeSelectorMenu::hide() {
    setVisible(false);
    Dialog::hide();
}

void PlayModeSelectorMenu::keyBackClicked() {
    CALog("PlayModeSelectorMenu::keyBackClicked()");
    hide();
}

void PlayModeSelectorMenu::cbBack(eng::Ref* sender) {
    (void)sender;
    hide();
}

void PlayModeSelectorMenu::onResume(eng::Ref* sender) {
    // Does nothing when the parent is not a main menu.
    if (MainMenu* m = menuOf(this)) m->onResume(sender);
}

void PlayModeSelectorMenu::onCampaign(eng::Ref* sender) {
    if (MainMenu* m = menuOf(this)) m->onCampaign(sender);
}

void PlayModeSelectorMenu::onSurvival(eng::Ref* sender) {
    if (MainMenu* m = menuOf(this)) m->onSurvival(sender);
}
