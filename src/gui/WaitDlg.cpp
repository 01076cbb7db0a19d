#include "gui/WaitDlg.h"
#include "base/CALog.h"
#include "base/EventMng.h"
#include "gui/Scene.h"

WaitDlg* WaitDlg::create() {
    return eng::createNode<WaitDlg>();
}

XmlNode WaitDlg::xmlRoot() {
    return menuLayout("Wait");
}

bool WaitDlg::init() {
    CALog("WaitDlg::init");
    if (!Dialog::init()) return false;
    content_ = getChildByTag(kContentTag);
    return true;
}

void WaitDlg::onEnter() {
    Dialog::onEnter();
    AddEventListener(EventShowWaitDialog, this);
    AddEventListener(EventHideWaitDialog, this);
    if (getParent()) getParent()->sortAllChildren();
}

void WaitDlg::onExit() {
    CALog("WaitDlg::onExit");
    RemoveAllEventListener(this);
    Dialog::onExit();
}

bool WaitDlg::processEvent(Event* e) {
    if (!e) return false;
    if (e->id == EventShowWaitDialog) {
        show();
        return true;
    }
    if (e->id == EventHideWaitDialog) {
        hide();
        return true;
    }
    return false;
}

void WaitDlg::show() {
    if (content_) content_->setVisible(true);
    Dialog::show();
}

void WaitDlg::hide() {
    if (content_) content_->setVisible(false);
    Dialog::hide();
}
