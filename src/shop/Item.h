#pragma once
// One entry of the item catalogue: the hero, maps, tower upgrades, rule bonuses, packs of
// ability charges or gems. Its price, texts and gifts come from the items document; whether
// it is purchased or locked lives in the user-data store ("item_<id>_purchased",
// "item_<id>_locked"), so it survives a new copy of the catalogue.
#include "core/Ref.h"
#include "data/Xml.h"
#include <string>
#include <utility>
#include <vector>

class Item;
using ItemList = eng::RefArray<Item>;

// "item_<id>_<suffix>"; empty (no key, no stored state) for an id <= 0 or an empty suffix.
std::string genItemKey(int id, const std::string& suffix);

class Item : public eng::Ref {
public:
    // Type of an item that can be bought again and again and never shows as owned.
    static constexpr int kRepeatable = 4;

    explicit Item(XmlNode item);
    ~Item() override;

    // Hands out what the item gives (the caller has taken the price): marks it purchased
    // unless repeatable, adds its "give" amounts (gems to the balance, anything else to the
    // user-data counter of that name), writes the user data once and sends event 24. An
    // owned item is left alone.
    virtual void buy();
    // A check over the whole catalogue; nothing by default.
    virtual void test(const ItemList& items) { (void)items; }
    virtual const char* getFactoryName() const { return "item"; }
    // Texts, price, gifts and data read again from the item's entry (after a language change
    // or a new catalogue), in place: whoever holds the item sees the new values. The id and
    // the stored purchase and lock stay.
    virtual void refresh(XmlNode item);

    const std::string& getIcon() const { return icon_; }
    const std::string& getName() const { return name_; }
    const std::string& getDesc() const { return desc_; }
    int getHint() const { return hint_; }
    double getPrice() const { return price_; }
    // The price in whole gems, as the balance counts them (never below 0).
    int getGemPrice() const;
    int getItemID() const { return id_; }
    int getType() const { return type_; }
    bool isConsumable() const { return consumable_; }
    bool isPurchased() const { return purchased_; }
    bool isLocked() const { return locked_; }
    // Purchased and not locked.
    bool isOwned() const { return purchased_ && !locked_; }
    const std::vector<std::pair<std::string, int>>& getGive() const { return give_; }
    // The "data" element (free parameters), or null.
    XmlNode getData() const { return data_; }
    // A number from "data": child element or attribute of that name; def when absent.
    double dataValue(const char* name, double def) const;

    // Clears the lock (stored).
    void unlock();
    // Attribute "id", children "purchased" and "locked".
    void serialize(XmlNode elem) const;
    // The purchased flag again from the user-data store.
    void deserialize();

protected:
    void readDocument(XmlNode item);
    // Marks the item purchased and stores the key (no write).
    void markPurchased();

    std::string icon_, name_, desc_;
    int hint_ = -1;
    double price_ = 0;
    int id_ = -1;
    bool locked_ = false;
    int type_ = 0;
    bool consumable_ = true;
    bool purchased_ = false;
    std::vector<std::pair<std::string, int>> give_;
    XmlNode holder_ = nullptr; // own copy of "data"
    XmlNode data_ = nullptr;
};

// A set of items bought together: buying it buys each member not yet purchased.
class ItemBundle : public Item {
public:
    explicit ItemBundle(XmlNode bundle);
    void buy() override;
    void refresh(XmlNode bundle) override;
    const char* getFactoryName() const override { return "bundle"; }
    const std::vector<std::string>& getItems() const { return items_; }
    float getPercent() const { return percent_; }
    // The entry of that id in the list, or null.
    static Item* getItemByID(int id, const ItemList& list);

private:
    void readMembers(XmlNode bundle);
    std::vector<std::string> items_;
    float percent_ = 10;
};
