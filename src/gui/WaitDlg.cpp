/*
 * Shows and hides a waiting dialog in answer to events, which it listens for just between onEnter
 * and onExit. Showing starts a one-shot timer, and both the hide event and the timeout close the
 * dialog through hide(), which cancels that timer.
 */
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
    float t = xml_txt_float(xml_child(xmlRoot(), "Timeout"), 60);
    // Zero, negative values and an hour or more are refused, leaving the default.
    if (t > 0 && t < 3600) timeout_ = t;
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
    // A repeated show event restarts the full timeout instead of keeping the older deadline.
    unschedule(ENG_SCHEDULE(WaitDlg::timedOut));
    scheduleOnce(ENG_SCHEDULE(WaitDlg::timedOut), timeout_);
    Dialog::show();
}

void WaitDlg::hide() {
    // Otherwise a timer left from this showing could close the next one early.
    unschedule(ENG_SCHEDULE(WaitDlg::timedOut));
    if (content_) content_->setVisible(false);
    Dialog::hide();
}

void WaitDlg::timedOut(float dt) {
    (void)dt;
    CALog("WaitDlg: no answer from the host; closed");
    if (isShown()) hide();
}
