/*
 * Shows a countdown between waves and announces when the wait is over. The battle's event opens
 * the dialog, which resets the elapsed time and schedules tick() for each frame. Time running out,
 * a press of the skip button and the battle's hide event all end in hide(), which sends
 * EventSkipWait. show() and hide() also put back the back-key handling that Dialog changes around
 * them.
 */
#include "hud/WaitNextWave.h"
#include "base/CALog.h"
#include "base/EventMng.h"
#include "battle/Game.h"
#include "data/Stringss.h"
#include "data/StringsFormat.h"
#include "gui/Buttons.h"
#include "gui/GuiCallbacks.h"
#include "gui/Scene.h"
#include "ui/Menu.h"
#include <cmath>

GUI_CALLBACK(WaitNextWave, "cbSkip:", cbSkip)

namespace {
// The label button with the tag anywhere under the node.
UIScaleLabelButton* findButton(eng::Node* n, int tag) {
    if (!n) return nullptr;
    // Searches depth first: each child is tested before its own children, and the first match
    // wins. A button of another tag is passed over and the search goes on beneath it.
    for (eng::Node* c : n->getChildren()) {
        if (auto* b = dynamic_cast<UIScaleLabelButton*>(c))
            if (b->getTag() == tag) return b;
        if (UIScaleLabelButton* b = findButton(c, tag)) return b;
    }
    return nullptr;
}
} // namespace

WaitNextWave* WaitNextWave::create() {
    return eng::createNode<WaitNextWave>();
}

XmlNode WaitNextWave::xmlRoot() {
    return menuLayout("WaitNextWave");
}

bool WaitNextWave::init() {
    CALog("WaitNextWave::init");
    if (!Dialog::init()) return false;
    elapsed_ = 0;
    XmlNode root = xmlRoot();
    // Without a waitTime element the wait is 5 seconds.
    waitTime_ = xml_txt_float(xml_child(root, "waitTime"), 5);
    std::string alias = xml_txt_str(xml_child(root, "msgAlias"));
    Text* t = alias.empty() ? nullptr : Stringss::getInstance().getString(alias);
    // With no alias or no text for it, the format is a plain "%d" and the button shows just the
    // number.
    format_ = t && !t->str().empty() ? t->str() : "%d";
    // Null if the layout has no such child, so each use tests it. findButton() takes null as well,
    // and updateMsg() then does nothing.
    content_ = getChildByTag(TagContent);
    if (content_) content_->setVisible(false);
    setVisible(false);
    return true;
}

int WaitNextWave::secondsLeft() const {
    float left = waitTime_ - elapsed_;
    // Rounds up, so the last part of a second still reads 1 and 0 appears only at the end. The
    // small subtraction absorbs float error: 3.00001 seconds left gives ceil(2.99991) = 3, where a
    // plain ceil would show 4.
    return left > 0 ? int(std::ceil(left - 1e-4f)) : 0;
}

std::string WaitNextWave::message() const {
    return formatText(format_, secondsLeft());
}

void WaitNextWave::updateMsg() {
    UIScaleLabelButton* b = findButton(content_, TagButton);
    if (!b) return;
    b->setString(message());
    // The count-down's width changes with its text and language: keep it centred on the bar.
    if (eng::LabelTTF* l = b->getLabel()) {
        // The sizes are read after the new text is set. A 200 by 40 bar with a 120 by 24 text
        // gives an offset of (40, 8).
        eng::Size bar = b->getContentSize(), text = l->getContentSize();
        b->setLabelOffset(eng::Vec2((bar.width - text.width) / 2, (bar.height - text.height) / 2));
    }
}

void WaitNextWave::show() {
    // A repeated start event while the dialog is open does not restart the countdown.
    if (isVisible()) return;
    if (content_) content_->setVisible(true);
    // The back key keeps the meaning it has in the battle: neither it nor the view's callback
    // moves to this dialog.
    eng::Director& d = eng::Director::instance();
    // The callback and the parent's key state must be read before Dialog::show(), because they are
    // put back after it.
    eng::Director::ViewBackCallback back = d.getViewBackCallback();
    auto* parent = dynamic_cast<eng::Layer*>(getParent());
    bool parentKeys = parent && parent->isKeypadEnabled();
    Dialog::show();
    d.setViewBackCallback(back);
    if (parent) parent->setKeypadEnabled(parentKeys);
    setKeypadEnabled(false);
    elapsed_ = 0;
    // Fills in the full time at once, so the old text is not seen until the first tick.
    updateMsg();
    // An interval of 0 calls tick() on each frame.
    schedule(ENG_SCHEDULE(WaitNextWave::tick), 0);
}

void WaitNextWave::hide() {
    // Hiding a hidden dialog sends nothing. This also stops a loop if a listener answers
    // EventSkipWait with the hide event, which leads back here.
    if (!isVisible()) return;
    if (content_) content_->setVisible(false);
    auto* parent = dynamic_cast<eng::Layer*>(getParent());
    bool parentKeys = parent && parent->isKeypadEnabled();
    eng::Director& d = eng::Director::instance();
    // The same save and restore as in show(), this time around Dialog::hide().
    eng::Director::ViewBackCallback back = d.getViewBackCallback();
    Dialog::hide();
    d.setViewBackCallback(back);
    if (parent) parent->setKeypadEnabled(parentKeys);
    unschedule(ENG_SCHEDULE(WaitNextWave::tick));
    // Sent last, so listeners find the dialog closed and the ticking stopped.
    Event e = CreateEvent(EventSkipWait, this);
    SendEvent(&e);
}

void WaitNextWave::tick(float dt) {
    // Battle seconds: a paused game waits, a fast one counts faster.
    elapsed_ += Game::gameDt(dt);
    // At double speed a 5 second wait is over after 2.5 real seconds. The return skips the text
    // update, since the dialog is already closed.
    if (elapsed_ >= waitTime_) {
        hide();
        return;
    }
    updateMsg();
}

void WaitNextWave::cbSkip(eng::Ref* sender) {
    (void)sender;
    // Skipping takes the same way out as a finished countdown, so listeners get the same event for
    // both.
    hide();
}

void WaitNextWave::onEnter() {
    Dialog::onEnter();
    AddEventListener(EventWaveWaitStarted, this);
    AddEventListener(EventWaveWaitHidden, this);
}

void WaitNextWave::onExit() {
    CALog("WaitNextWave::onExit");
    RemoveAllEventListener(this);
    Dialog::onExit();
}

bool WaitNextWave::processEvent(Event* e) {
    if (!e) return false;
    if (e->id == EventWaveWaitStarted)
        show();
    else if (e->id == EventWaveWaitHidden)
        hide();
    return false;
}
