/*
 * Runs the offer of a single item from the event that brings it until it is bought or dismissed.
 * processEvent() stores the item and calls show(), which fills the layout's picture and labels and
 * lets test() choose between the buy button and the way to the gem packs. cbBuy(), cbBuyGear(),
 * cbBack() and test() all close through hide(), which also releases the item. The item therefore
 * has to be set before show(), and set anew for the next offer.
 */
#include "shop/ShopBuyItem.h"
#include "base/CALog.h"
#include "base/EventMng.h"
#include "base/GamePause.h"
#include "gui/GuiCallbacks.h"
#include "gui/MenuLayout.h"
#include "gui/Scene.h"
#include "data/StringsFormat.h"
#include "scene/Director.h"
#include "progress/Profile.h"
#include "shop/Item.h"
#include "shop/ItemMng.h"
#include "shop/Shop.h"
#include "data/Stringss.h"
#include "text/LabelTTF.h"
#include "ui/Menu.h"

GUI_CALLBACK(ShopBuyItem, "cbBuy:", cbBuy)
GUI_CALLBACK(ShopBuyItem, "cbBuyGear:", cbBuyGear)
GUI_CALLBACK(ShopBuyItem, "cbBack:", cbBack)

namespace {
eng::Node* childOf(eng::Node* node, int tag) {
    return node ? node->getChildByTag(tag) : nullptr;
}

// A button of the content's menu.
eng::Node* buttonOf(eng::Node* content, int tag) {
    if (!content) return nullptr;
    // The content may hold several menus; the first one that has a child with this tag wins.
    for (eng::Node* c : content->getChildren())
        if (auto* m = dynamic_cast<eng::Menu*>(c))
            if (eng::Node* b = m->getChildByTag(tag)) return b;
    return nullptr;
}

} // namespace

ShopBuyItem* ShopBuyItem::create() {
    return eng::createNode<ShopBuyItem>();
}

XmlNode ShopBuyItem::xmlRoot() {
    return menuLayout("BuyItem");
}

// Gives back the reference from setItem() when the dialog is destroyed while an offer still
// stands.
ShopBuyItem::~ShopBuyItem() {
    if (item_) item_->release();
}

bool ShopBuyItem::init() {
    CALog("ShopBuyItem::init");
    if (!Dialog::init()) return false;
    content_ = getChildByTag(kContentTag);
    auto* desc = dynamic_cast<eng::LabelTTF*>(childOf(content_, kDescTag));
    // The layout's own size is kept because show() shrinks the text for one item and hide() has to
    // restore it.
    descFontSize_ = desc ? desc->getFontSize() : 1;
    if (content_) content_->setVisible(false);
    return true;
}

void ShopBuyItem::onEnter() {
    Dialog::onEnter();
    AddEventListener(EventOpenItemPurchase, this);
}

void ShopBuyItem::onExit() {
    CALog("ShopBuyItem::onExit");
    RemoveAllEventListener(this);
    Dialog::onExit();
}

bool ShopBuyItem::processEvent(Event* e) {
    if (!e || e->id != EventOpenItemPurchase) return false;
    setItem(static_cast<Item*>(e->data));
    show();
    return true;
}

void ShopBuyItem::setItem(Item* item) {
    // Retain comes before release: if the same item is set again, releasing first could destroy it
    // while it is still wanted.
    if (item) item->retain();
    if (item_) item_->release();
    item_ = item;
}

void ShopBuyItem::show() {
    if (item_ && content_) {
        if (eng::Node* holder = childOf(content_, kPictureTag)) {
            holder->removeAllChildren();
            // Only a bundle without an icon of its own takes the other branch; a plain item with
            // an empty icon name still gets a single picture here.
            if (!item_->getIcon().empty() || !dynamic_cast<ItemBundle*>(item_)) {
                holder->addChild(ShopItem::icon(item_->getIcon()), 0, kPictureTag);
            } else {
                // A bundle: its members side by side across the picture frame.
                const auto& ids = static_cast<ItemBundle*>(item_)->getItems();
                eng::Node* frame = childOf(content_, kFrameTag);
                float w = frame ? frame->getContentSize().width : 0;
                float n = float(ids.size());
                int k = 1;
                for (const std::string& id : ids) {
                    Item* member = ItemMng::getInstance()->getItemByID(textToInt(id.c_str()));
                    eng::Sprite* icon = ShopItem::icon(member ? member->getIcon() : std::string());
                    // Spreads the icons evenly around the holder's centre: a frame 120 wide with
                    // three members has steps of 30, giving x = -30, 0 and 30. An id without an
                    // item still takes its slot, and without a frame the width is 0, so the icons
                    // stack at 0.
                    icon->setPositionX(-w / 2 + w / (n + 1) * float(k++));
                    holder->addChild(icon, 0, kPictureTag);
                }
            }
        }
        if (auto* name = dynamic_cast<eng::LabelTTF*>(childOf(content_, kNameTag)))
            name->setString(item_->getName());
        if (auto* desc = dynamic_cast<eng::LabelTTF*>(childOf(content_, kDescTag))) {
            desc->setFontSize(item_->getItemID() == kSmallTextItem ? descFontSize_ * 0.88f : descFontSize_);
            desc->setString(item_->getDesc());
        }
        if (eng::Node* group = childOf(content_, kPriceGroupTag)) {
            if (auto* price = dynamic_cast<eng::LabelTTF*>(group->getChildByTag(kPriceTag)))
                price->setString(priceToStr(item_->getPrice()));
            if (eng::Node* sign = group->getChildByTag(kGemSignTag)) sign->setVisible(item_->isConsumable());
        }
        // test() closes through hide() when there is nothing to sell, and hide() clears item_, so
        // the check that follows tells whether the offer still stands.
        test();
        if (!item_) return; // owned or locked: nothing to offer
        content_->setVisible(true);
        centerButtonLabels(content_);
    }
    Dialog::show();
    // The back key leaves the offer the way its back button does.
    eng::Director::instance().setViewBackCallback({this, [this] { cbBack(this); }});
}

void ShopBuyItem::test() {
    if (!item_) return;
    if (item_->isPurchased() || item_->isLocked()) {
        hide();
        return;
    }
    // Exactly enough gems is enough: at a price of 50, a player with 49 sees the gem button and
    // one with 50 the buy button.
    bool short_ = item_->isConsumable() && item_->getGemPrice() > Profile::getInstance()->getGear();
    if (eng::Node* buy = buttonOf(content_, kBuyTag)) buy->setVisible(!short_);
    if (eng::Node* gems = buttonOf(content_, kBuyGearTag)) gems->setVisible(short_);
    if (eng::Node* group = childOf(content_, kPriceGroupTag)) group->setVisible(true);
}

void ShopBuyItem::cbBuy(eng::Ref* sender) {
    (void)sender;
    // One tap buys once: the offer is forgotten before anything else can reach it.
    eng::RefPtr<Item> item(item_);
    if (!item || !isShown()) return;
    // The local reference keeps the item alive after the dialog's own is released here, and a
    // second tap finds item_ null and returns above.
    setItem(nullptr);
    if (item->isConsumable() && !ItemMng::getInstance()->purchase(item->getItemID()))
        CALog("ShopBuyItem: item %d not bought", item->getItemID());
    hide();
}

void ShopBuyItem::cbBuyGear(eng::Ref* sender) {
    (void)sender;
    // Hidden first, so the gem dialog shown over it keeps the back key.
    hide();
    Event e = CreateEvent(EventOpenGemPurchase, this);
    SendEvent(&e);
}

void ShopBuyItem::cbBack(eng::Ref* sender) {
    (void)sender;
    // cbBuyGear() leaves the pause in force instead, because the gem dialog opened over it ends
    // it.
    if (IsGamePaused()) GameResume(this, false);
    hide();
}

void ShopBuyItem::hide() {
    if (auto* desc = dynamic_cast<eng::LabelTTF*>(childOf(content_, kDescTag)))
        desc->setFontSize(descFontSize_);
    if (content_) content_->setVisible(false);
    setItem(nullptr);
    Dialog::hide();
}
