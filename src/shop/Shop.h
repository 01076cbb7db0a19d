#pragma once
// The shop: three tabs of item cards (bonus items, towers, maps) on a vertical strip, the gem
// counter, the ability charges and the way to the gem packs. Items are bought for gems in
// the item dialog a card opens; gems are bought in the gem dialog.
#include "base/Event.h"
#include "gui/Scene.h"
#include "gui/Scroll.h"
#include "render/Sprite.h"
#include "shop/Item.h"
#include <string>

class ShopBuyGear;
class ShopBuyItem;
class UIMenu;
class WaitDlg;
namespace eng {
class MenuItem;
}

// One card: the item's picture (or the members of a bundle), its texts, the price button,
// the owned mark and the padlock.
class ShopItem : public eng::Node {
public:
    static constexpr int kPictureTag = 1, kNameTag = 2, kPriceTag = 3, kOwnedTag = 4;
    static constexpr int kDescTag = 20, kIconTag = 1, kLockTag = 2, kBuyTag = 1, kPlusTag = 30;
    static constexpr int kMemberTag = 1000, kGemSignTag = 5;
    static constexpr float kPictureX = -130;

    // Built from the card template and a list element whose text is the item id; null when
    // the catalogue has no such item.
    static ShopItem* create(XmlNode tmpl, XmlNode entry);
    // An item's picture from the loaded sheets; a missing one is an empty sprite, so a card
    // never has a hole where the picture goes.
    static eng::Sprite* icon(const std::string& name);
    ~ShopItem() override;

    // Owned mark, buy button and padlock as the item stands now.
    void test();
    Item* getItem() const { return item_; }
    eng::MenuItem* buyButton() const;

    void cbBuyItem(eng::Ref* sender);
    void cbBuyGear(eng::Ref* sender);

private:
    bool build(XmlNode tmpl, Item* item);
    void buildBundle(XmlNode tmpl, ItemBundle* bundle);
    Item* item_ = nullptr; // retained
};

class Shop : public Scene, public ScrollDelegate, public EventObject {
public:
    static constexpr int kTabBonus = 50, kTabTowers = 51, kTabMaps = 52;
    static constexpr int kScrollTag = 1, kGemsTag = 2, kSliderTag = 2;
    static constexpr int kMenuZ = 16, kWaitZ = 32, kBuyGearZ = 100, kBuyItemZ = 16;
    static constexpr int kMenuPriority = 1;

    // The item to offer as soon as the shop opens (-1: none) and the tab to open with.
    static void needShowItem(int id) { needShowItem_ = id; }
    static void openTab(int tag) { tabId_ = tag; }
    static int pendingItem() { return needShowItem_; }
    static int pendingTab() { return tabId_; }

    ~Shop() override;
    XmlNode xmlRoot() override { return menuLayout("Shop"); }
    void loadingStep(int step) override;
    void onLoadFinish() override;
    void onExit() override;
    void keyBackClicked() override { cbMainMenu(nullptr); }
    bool processEvent(Event* e) override;
    void onSetlectedItem(int index) override { (void)index; }

    void touchesBegan(const eng::TouchSet& ts) override;
    void touchesMoved(const eng::TouchSet& ts) override;
    void touchesEnded(const eng::TouchSet& ts) override;

    void cbTab(eng::Ref* sender);
    void cbPull(eng::Ref* sender);
    void cbScroll(float delta);
    void cbBuyGear(eng::Ref* sender);
    void cbMainMenu(eng::Ref* sender);

    void updateAbilities();
    void updateGear();
    void updGear(float dt);
    void updateItems();

    // The cards of a tab's tag (any tag but 50 and 51 is the maps).
    const eng::RefArray<ShopItem>& cardsOf(int tag) const;
    int selectedTab() const;
    ScrollEx* strip() const { return scroll_; }
    UIMenu* mainMenu() const { return menu_; }
    ShopBuyGear* gemDialog() const { return buyGear_; }
    ShopBuyItem* itemDialog() const { return buyItem_; }
    WaitDlg* waitDialog() const { return wait_; }

private:
    void loadItems(const char* list, eng::RefArray<ShopItem>& out);
    void showItems(const eng::RefArray<ShopItem>& cards);
    void refreshStrip(float dt);

    static int needShowItem_;
    static int tabId_;

    UIMenu* menu_ = nullptr; // children
    ScrollEx* scroll_ = nullptr;
    ShopBuyGear* buyGear_ = nullptr;
    ShopBuyItem* buyItem_ = nullptr;
    WaitDlg* wait_ = nullptr;
    eng::MenuItem* selected_ = nullptr;
    XmlNode template_ = nullptr;
    ItemList catalogue_;
    eng::RefArray<ShopItem> bonus_, towers_, maps_;
};
