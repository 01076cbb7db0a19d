/*
 * Runs the gem dialog and the purchase started from it. show() matches the layout's buttons to the
 * store's packs by tag, cbBuy() hides the dialog, puts up the wait dialog and hands the pack to
 * the host, and the answer returns as one of three purchase events. While tag_ is not -1 a
 * purchase is open and a second one is refused; endPurchase() closes it and drops those three
 * listeners. GemShopLayer wraps the same dialog with a wait dialog of its own for use over other
 * screens.
 */
#include "shop/ShopBuyGear.h"
#include "base/CALog.h"
#include "base/EventMng.h"
#include "base/GamePause.h"
#include "base/HostCalls.h"
#include "base/HostServices.h"
#include "data/Stringss.h"
#include "data/Text.h"
#include "gui/Buttons.h"
#include "gui/GuiCallbacks.h"
#include "gui/MenuLayout.h"
#include "gui/Scene.h"
#include "gui/WaitDlg.h"
#include "shop/InAppItem.h"
#include "shop/ShopBuyItem.h"
#include "text/LabelTTF.h"
#include "ui/Menu.h"
#include <cmath>

GUI_CALLBACK(ShopBuyGear, "cbBuy:", cbBuy)
GUI_CALLBACK(ShopBuyGear, "onOfferWall:", onOfferWall)
GUI_CALLBACK(ShopBuyGear, "cbBack:", cbBack)

namespace {
std::string localized(const char* key) {
    Text* t = Stringss::getInstance().getString(key);
    // A key without a translation is shown as it is, so the alert still has text.
    return t ? t->str() : std::string(key);
}

// The pack buttons: the items of the content menu tagged above 0.
template <class F> void eachPackButton(eng::Node* content, F&& f) {
    if (!content) return;
    for (eng::Node* b : content->getChildren())
        if (auto* item = dynamic_cast<eng::MenuItem*>(b))
            if (item->getTag() > 0) f(item);
}
} // namespace

ShopBuyGear* ShopBuyGear::create() {
    return eng::createNode<ShopBuyGear>();
}

XmlNode ShopBuyGear::xmlRoot() {
    return menuLayout("BuyGear");
}

bool ShopBuyGear::init() {
    CALog("ShopBuyGear::init");
    if (!Dialog::init()) return false;
    content_ = getChildByTag(kContentTag);
    // The pack menu is a child of the dialog but is switched separately: visible only between
    // show() and hide().
    if (content_) content_->setVisible(false);
    return true;
}

void ShopBuyGear::onEnter() {
    Dialog::onEnter();
    // Listens from the moment it is on the stage, even while hidden, because this event is what
    // opens it.
    AddEventListener(EventOpenGemPurchase, this);
}

void ShopBuyGear::onExit() {
    RemoveAllEventListener(this);
    Dialog::onExit();
}

void ShopBuyGear::show() {
    CALog("ShopBuyGear::show");
    // Shown again while a purchase is still unanswered (its wait timed out): the player may
    // try again, and a late answer no longer concerns this dialog.
    if (tag_ != -1) endPurchase();
    bool store = hostHasStore();
    InAppItemMng* packs = InAppItemMng::getInstance();
    eachPackButton(content_, [&](eng::MenuItem* button) {
        InAppItem* pack = packs->getItemByTag(button->getTag());
        // A button needs both a store and a pack with its tag; otherwise it stays in place but
        // cannot be pressed.
        button->setEnabled(store && pack);
        if (eng::Node* amount = getChildByTag(kAmountTagBase + button->getTag()))
            if (auto* l = dynamic_cast<eng::LabelTTF*>(amount))
                l->setString(pack ? std::to_string(int(std::lround(pack->getValue()))) : std::string());
        // Until the store has reported a price the button keeps the label and sign it has from the
        // layout.
        if (pack && pack->hasReportedPrice()) {
            if (auto* b = dynamic_cast<UIScaleLabelButton*>(button)) b->setString(pack->getCurrentPrice());
            if (eng::Node* sign = button->getChildByTag(kPriceSignTag)) sign->setVisible(false);
        }
    });
    if (eng::Node* none = getChildByTag(kNoStoreTag)) none->setVisible(!store);
    centerButtonLabels(content_);
    if (content_) content_->setVisible(true);
    Dialog::show();
    Event e = CreateEvent(EventGemShopShown, this);
    SendEvent(&e);
}

void ShopBuyGear::hide() {
    // Only a pause handed over with the offer: a dialog that opened this one over its own
    // pause (the defeat dialog) keeps the battle standing.
    if (resumeOnHide_ && IsGamePaused()) GameResume(this, false);
    resumeOnHide_ = false;
    if (content_) content_->setVisible(false);
    Dialog::hide();
    Event e = CreateEvent(EventGemShopHidden, this);
    SendEvent(&e);
}

void ShopBuyGear::cbBuy(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::MenuItem*>(sender);
    // One purchase at a time: a second tap while the store is busy does nothing.
    if (!button || tag_ != -1 || !isShown() || !hostHasStore()) return;
    if (!isInternetConnected()) {
        jshowAlert(0, 0, localized("Error").c_str(), localized("alert_failed_trans_msg").c_str(),
                   localized("continue").c_str(), "NULL");
        return;
    }
    int tag = button->getTag();
    // The listeners are in place and tag_ is set before the host is called, so even an answer that
    // comes during the call is handled and endPurchase() leaves tag_ at -1. Setting tag_ after the
    // call would block later purchases in that case.
    AddEventListener(EventPurchaseCompleted, this);
    AddEventListener(EventPurchaseFailed, this);
    AddEventListener(EventPurchaseCancelled, this);
    // Hiding also resumes a battle whose pause was handed over, so that happens before the store
    // is asked, not after it answers.
    hide();
    Event wait = CreateEvent(EventShowWaitDialog, this);
    SendEvent(&wait);
    tag_ = tag;
    buyItemByTag(tag);
}

void ShopBuyGear::buyItemByTag(int tag) {
    InAppItem* pack = InAppItemMng::getInstance()->getItemByTag(tag);
    if (!pack) return;
    jbuyGear(pack->getProductID().c_str(), pack->getFlurryEvent().c_str(), pack->getFlyerMsg().c_str(), tag,
             int(std::lround(pack->getValue())));
}

void ShopBuyGear::endPurchase() {
    // Harmless when no purchase is open. EventOpenGemPurchase stays registered, so the dialog can
    // be opened again.
    tag_ = -1;
    RemoveEventListener(EventPurchaseCompleted, this);
    RemoveEventListener(EventPurchaseFailed, this);
    RemoveEventListener(EventPurchaseCancelled, this);
}

bool ShopBuyGear::processEvent(Event* e) {
    if (!e) return false;
    switch (e->id) {
    case EventOpenGemPurchase:
        show();
        // The pause is taken over only from the item dialog. An offer sent by a shop card or
        // another sender leaves the flag false, and hide() then does not touch the pause.
        resumeOnHide_ = IsGamePaused() && dynamic_cast<ShopBuyItem*>(e->sender);
        return true;
    case EventPurchaseCompleted: {
        Event hideWait = CreateEvent(EventHideWaitDialog, this);
        SendEvent(&hideWait);
        if (isShown()) hide();
        endPurchase();
        return true;
    }
    case EventPurchaseFailed:
    // Failure and cancelling end alike: the wait dialog goes away and the gem dialog stays as it
    // is.
    case EventPurchaseCancelled: {
        Event hideWait = CreateEvent(EventHideWaitDialog, this);
        SendEvent(&hideWait);
        endPurchase();
        return true;
    }
    default:
        return false;
    }
}

void ShopBuyGear::onOfferWall(eng::Ref* sender) {
    (void)sender;
    showSponsorPay();
}

void ShopBuyGear::cbBack(eng::Ref* sender) {
    (void)sender;
    hide();
}

GemShopLayer* GemShopLayer::create() {
    return eng::createNode<GemShopLayer>();
}

bool GemShopLayer::init() {
    if (!eng::Layer::init()) return false;
    gear_ = ShopBuyGear::create();
    wait_ = WaitDlg::create();
    // Both dialogs are needed, since check() uses them without a null test.
    if (!gear_ || !wait_) return false;
    addChild(gear_, 0);
    addChild(wait_, 1);
    return true;
}

void GemShopLayer::onEnter() {
    eng::Layer::onEnter();
    gear_->show();
    // An interval of 0 runs the check on each frame.
    schedule(ENG_SCHEDULE(GemShopLayer::check), 0);
}

void GemShopLayer::onExit() {
    unscheduleAllSelectors();
    eng::Layer::onExit();
}

void GemShopLayer::check(float dt) {
    (void)dt;
    // The gem dialog is hidden during a purchase while the wait dialog is up, so the layer may go
    // only when neither is shown.
    if (gear_->isShown() || wait_->isShown() || !getParent()) return;
    unscheduleAllSelectors();
    // Closed from inside a handler of its own: it lives to the end of the frame.
    retain();
    autorelease();
    removeFromParent();
}
