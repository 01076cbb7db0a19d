#pragma once
// The dialog that offers one item for gems: opened by event 30 (the item as payload) in the
// shop, in the battle and on the campaign map. Buying is one decision: the price and the
// item reach the user data in one write, or nothing changes.
#include "base/Event.h"
#include "gui/Dialog.h"

class Item;

class ShopBuyItem : public Dialog, public EventObject {
public:
    static constexpr int kContentTag = 3;
    static constexpr int kPictureTag = 1, kDescTag = 2, kPriceGroupTag = 4, kFrameTag = 5, kNameTag = 6;
    static constexpr int kBuyTag = 1, kBuyGearTag = 2;
    static constexpr int kPriceTag = 1, kGemSignTag = 2;
    // The hero's description is long: it is shown a little smaller.
    static constexpr int kSmallTextItem = 234;

    static ShopBuyItem* create();
    ~ShopBuyItem() override;
    bool init() override;
    XmlNode xmlRoot() override;
    void onEnter() override;
    void onExit() override;
    bool processEvent(Event* e) override;

    void show() override;
    void hide() override;
    // Closes when the item is owned or locked; the buy button, or the way to the gem packs
    // when the gems do not cover the price.
    void test();
    void setItem(Item* item);
    Item* getItem() const { return item_; }
    eng::Node* getContent() const { return content_; }

    void cbBuy(eng::Ref* sender);
    void cbBuyGear(eng::Ref* sender);
    void cbBack(eng::Ref* sender);
    void keyBackClicked() override { cbBack(this); }

private:
    Item* item_ = nullptr; // retained while offered
    eng::Node* content_ = nullptr;
    float descFontSize_ = 1;
};
