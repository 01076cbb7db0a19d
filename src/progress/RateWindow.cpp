/*
 * Runs the dialog that asks for a rating and decides when it is due. The star callbacks leave
 * "neverShow" or "goodReview" in the user-data store, and either flag makes isDue() answer false
 * from then on. markOpened() records the day that isDue() later compares with. These values are
 * only set here; a later ud_serialize(), such as the one on save-all, writes them.
 */
#include "progress/RateWindow.h"
#include "base/CALog.h"
#include "base/HostCalls.h"
#include "data/Stringss.h"
#include "data/Text.h"
#include "gui/GuiCallbacks.h"
#include "gui/Scene.h"
#include "progress/UserData.h"
#include "text/LabelTTF.h"

// The store's base address is a build setting, so a test store can stand in.
#ifndef BH_STORE_BASE_URL
#define BH_STORE_BASE_URL "https://play.google.com"
#endif

GUI_CALLBACK(RateWindow, "cbBack:", cbBack)
GUI_CALLBACK(RateWindow, "cbBadStar:", cbBadStar)
GUI_CALLBACK(RateWindow, "cbGoodStar:", cbGoodStar)

RateWindow* RateWindow::create() {
    return eng::createNode<RateWindow>();
}

XmlNode RateWindow::xmlRoot() {
    return menuLayout("RateWindow");
}

bool RateWindow::init() {
    CALog("RateWindow::init");
    if (!Dialog::init()) return false;
    content_ = getChildByTag(kContentTag);
    // Without a content node the label is looked up on the dialog itself; a missing label or one
    // of another type is skipped.
    eng::Node* where = content_ ? content_ : this;
    if (auto* label = dynamic_cast<eng::LabelTTF*>(where->getChildByTag(kLabelTag))) {
        if (Text* t = Stringss::getInstance().getString("rateLabel")) label->setString(t->c_str());
    }
    return true;
}

void RateWindow::onExit() {
    CALog("RateWindow::onExit");
    Dialog::onExit();
}

void RateWindow::show() {
    if (content_) content_->setVisible(true);
    Dialog::show();
    CALog("RateWindow::show");
}

void RateWindow::hide() {
    if (content_) content_->setVisible(false);
    Dialog::hide();
}

void RateWindow::cbBack(eng::Ref* sender) {
    (void)sender;
    CALog("RateWindow::cbBack");
    hide();
}

void RateWindow::cbBadStar(eng::Ref* sender) {
    (void)sender;
    CALog("RateWindow::cbBadStar");
    ud_set_bool(true, "neverShow");
    hide();
}

void RateWindow::cbGoodStar(eng::Ref* sender) {
    (void)sender;
    CALog("RateWindow::cbGoodStar");
    // A second tap before the dialog is gone must not open the page twice.
    if (!isShown()) return;
    ud_set_bool(true, "goodReview");
    jopenUrl(storeUrl().c_str());
    hide();
}

std::string RateWindow::storeUrl() {
    return std::string(BH_STORE_BASE_URL) + "/store/apps/details?id=com.wrenfold.Bramblehold1";
}

bool RateWindow::isDue(int levelIndex, const std::tm& today) {
    if (ud_get_bool("goodReview", false) || ud_get_bool("neverShow", false)) return false;
    // These two indexes ignore the date, but not the flags above.
    if (levelIndex == 0 || levelIndex == 2) return true;
    int year = ud_get_int("year", 0), month = ud_get_int("month", 0), day = ud_get_int("day", 0);
    // Within one month a full day must lie between: opened on the 14th, it is not due on the 15th
    // but is on the 16th. A new month is due at once, so the 31st is followed by the 1st. With
    // nothing stored, year 0 differs from today's tm_year.
    return year != today.tm_year || month != today.tm_mon || today.tm_mday > day + 1;
}

// Stores the raw tm fields (years since 1900, months from 0), the same form isDue() compares.
void RateWindow::markOpened(const std::tm& today) {
    ud_set_int(today.tm_year, "year");
    ud_set_int(today.tm_mon, "month");
    ud_set_int(today.tm_mday, "day");
}
