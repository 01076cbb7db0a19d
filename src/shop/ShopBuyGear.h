#pragma once
// The gem packs of the host's store (event 31 opens it). A pack's button shows the store's
// price once the host has reported it; a purchase shows the wait dialog until the host
// answers, and a host without a store says so instead of offering the packs.
#include "base/Event.h"
#include "gui/Dialog.h"
#include "scene/Layer.h"

class WaitDlg;

class ShopBuyGear : public Dialog, public EventObject {
public:
    static constexpr int kContentTag = 3;
    static constexpr int kPriceSignTag = 10;
    static constexpr int kNoStoreTag = 7;
    static constexpr int kAmountTagBase = 20; // + the pack's tag: the gems it credits

    static ShopBuyGear* create();
    bool init() override;
    XmlNode xmlRoot() override;
    void onEnter() override;
    void onExit() override;
    bool processEvent(Event* e) override;

    void show() override;
    void hide() override;

    void cbBuy(eng::Ref* sender);
    void onOfferWall(eng::Ref* sender);
    void cbBack(eng::Ref* sender);
    void keyBackClicked() override { cbBack(this); }

    // The tag of the pack being bought, -1 when none is pending.
    int pendingTag() const { return tag_; }
    eng::Node* getContent() const { return content_; }

    // Asks the host's store for the active pack of that tag.
    static void buyItemByTag(int tag);

private:
    void endPurchase();
    eng::Node* content_ = nullptr; // the menu of pack buttons
    int tag_ = -1;
    // Opened by the item dialog over a paused battle: that pause is this dialog's to end.
    bool resumeOnHide_ = false;
};

// The gem packs over a screen that has none of its own (the campaign map): the dialog, shown
// as soon as it enters, with its own wait dialog; it leaves the screen once both are closed.
class GemShopLayer : public eng::Layer {
public:
    static GemShopLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void check(float dt);

    ShopBuyGear* gemDialog() const { return gear_; }
    WaitDlg* waitDialog() const { return wait_; }

private:
    ShopBuyGear* gear_ = nullptr; // children
    WaitDlg* wait_ = nullptr;
};
