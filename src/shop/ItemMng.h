#pragma once
// The item catalogue, read from the items document in document order, and the one place the
// game asks whether an item is owned, what it costs and whether it is locked.
#include "base/Event.h"
#include "core/Ref.h"
#include "shop/Item.h"

// Ids with a fixed meaning in the game.
enum ItemIds : int {
    ItemAbilBloodlust = 230,
    ItemAbilTowerUp = 231,
    ItemAbilMegabomb = 232,
    ItemHero = 234,
    ItemStartMoney = 300,
    ItemGemDrops = 1000,
};

class ItemMng : public eng::Ref, public EventObject {
public:
    static ItemMng* getInstance();

    // Reads the catalogue again (an empty document is asked for once more), then test().
    void createItems();
    // Every entry read again from the document into the item already held for its id (texts,
    // prices, gifts); new entries are added, entries gone from the document dropped. Sends
    // event 25, so screens showing items can redraw them.
    void refreshItems();
    const ItemList& getItems() const { return items_; }
    Item* getItemByID(int id) const;
    void unlockItemByID(int id);
    // Purchased and not locked; false for an id not in the catalogue.
    bool isOwned(int id) const;
    bool isPurchased(int id) const;
    // The "modifier" of the item's data when it is owned, else 1 (start money, gem drops).
    double ownedModifier(int id) const;

    // A purchase for gems as the shop makes it: the price is checked against the balance
    // when asked, taken, and the item bought, all in one write of the user data, so a
    // purchase is never half stored. False, and nothing changed, for an unknown or locked
    // item, an owned one that cannot be bought again, or a price the balance does not
    // cover. A write that fails is logged and kept for the next write.
    bool purchase(int id);

    // Calls test(items) on every entry, then sends event 25.
    void test();
    // One "item" child per entry (id, purchased, locked). True.
    bool serialize(XmlNode elem) const;
    // Reloads the purchased flag of each listed id from the user-data store, then test().
    bool deserialize(XmlNode elem);

    // Registers for events 24 and 120 again unless registered (after the bus was cleared).
    void attach();
    bool processEvent(Event* e) override;

private:
    ItemMng();
    void readItems();

    ItemList items_;
};
