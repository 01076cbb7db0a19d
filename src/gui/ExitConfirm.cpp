/*
 * Runs the quit question: yes ends the program's sound and director, no hides the dialog and
 * detaches it from its parent.
 */
#include "gui/ExitConfirm.h"
#include "base/CALog.h"
#include "gui/Scene.h"
#include "audio/AudioEngine.h"
#include "gui/GuiCallbacks.h"

GUI_CALLBACK(ExitConfirm, "cbYes:", cbYes)
GUI_CALLBACK(ExitConfirm, "cbNo:", cbNo)

ExitConfirm* ExitConfirm::create() {
    return eng::createNode<ExitConfirm>();
}

XmlNode ExitConfirm::xmlRoot() {
    return menuLayout("ExitConfirm");
}

bool ExitConfirm::init() {
    CALog("ExitConfirm::init");
    if (!Dialog::init()) return false;
    // Null when the layout has no child with this tag, hence the checks in show and hide.
    content_ = getChildByTag(kContentTag);
    return true;
}

void ExitConfirm::show() {
    if (content_) content_->setVisible(true);
    Dialog::show();
}

void ExitConfirm::hide() {
    if (content_) content_->setVisible(false);
    // Must come before the removal below, since Dialog::hide gives the back key back through
    // getParent().
    Dialog::hide();
    if (getParent()) {
        // Hidden from inside its own button's handler: it lives to the end of the frame.
        retain();
        autorelease();
        removeFromParent();
    }
}

void ExitConfirm::cbYes(eng::Ref* sender) {
    (void)sender;
    eng::AudioEngine::instance().end();
    eng::Director::instance().end();
}

void ExitConfirm::cbNo(eng::Ref* sender) {
    (void)sender;
    hide();
}
