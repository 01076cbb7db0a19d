#include "menus/DifficultyDlg.h"
#include "hud/HelpPages.h"
#include "base/CALog.h"
#include "base/EventMng.h"
#include "battle/Game.h"
#include "gui/GuiCallbacks.h"
#include "gui/Scene.h"
#include "gui/SceneMng.h"
#include "ui/MenuItem.h"

GUI_CALLBACK(DifficultyDlg, "cbBack:", cbBack)
GUI_CALLBACK(DifficultyDlg, "cbDifficulty:", cbDifficulty)

namespace {
// The item of that tag anywhere under node (the buttons sit inside a menu).
eng::MenuItem* itemByTag(eng::Node* node, int tag) {
    if (!node) return nullptr;
    for (eng::Node* child : node->getChildren()) {
        if (child->getTag() == tag)
            if (auto* item = dynamic_cast<eng::MenuItem*>(child)) return item;
        if (eng::MenuItem* found = itemByTag(child, tag)) return found;
    }
    return nullptr;
}
} // namespace

DifficultyDlg* DifficultyDlg::create() {
    return eng::createNode<DifficultyDlg>();
}

XmlNode DifficultyDlg::xmlRoot() {
    return menuLayout("Difficulty");
}

bool DifficultyDlg::init() {
    CALog("DifficultyDlg::init");
    if (!Dialog::init()) return false;
    content_ = getChildByTag(kContentTag);
    return true;
}

void DifficultyDlg::show() {
    if (content_) content_->setVisible(true);
    Dialog::show();
}

void DifficultyDlg::hide() {
    if (content_) content_->setVisible(false);
    Dialog::hide();
}

void DifficultyDlg::cbBack(eng::Ref* sender) {
    (void)sender;
    hide();
}

void DifficultyDlg::cbDifficulty(eng::Ref* sender) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node) return;
    // A second tap while the loader starts must not start it again.
    for (int tag : {2, 3})
        if (eng::MenuItem* item = itemByTag(content_, tag)) item->setEnabled(false);
    // A new game from the main menu: the tutorial pages show again.
    if (Game::getInstance().getGameStart() == GameStartNew) GameHelpMng::getInstance()->reset(true);
    Game::getInstance().setDifficulty(node->getTag() - 1);
    SceneMng::goLoaderLevel();
    Event e = CreateEvent(EventDifficultyChosen, this, nullptr);
    SendEvent(&e);
}
