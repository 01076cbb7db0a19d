#include "shop/ItemMng.h"
#include "base/CALog.h"
#include "base/EventMng.h"
#include "data/XmlDB.h"
#include "progress/Profile.h"
#include "progress/UserData.h"

ItemMng* ItemMng::getInstance() {
    // Never destroyed: the event bus and late callers may still reach it at exit.
    static ItemMng* mng = new ItemMng();
    return mng;
}

ItemMng::ItemMng() {
    createItems();
    attach();
}

void ItemMng::attach() {
    if (EventMng::getInstance().registrationCount(this) > 0) return;
    AddEventListener(EventItemBought, this);
    AddEventListener(EventLanguageChanged, this);
}

void ItemMng::readItems() {
    items_.clear();
    XmlNode root = XmlDB::getInstance()->getDoc(XmlDBItems);
    for (XmlNode e = xml_child_first(root); e; e = xml_ordered(e)) {
        Text* kind = xml_name(e);
        if (!kind) continue;
        Item* item = nullptr;
        if (kind->str() == "bundle") {
            item = new ItemBundle(e);
            CALog("Added item bundle: %s", item->getName().c_str());
        } else if (kind->str() == "item") {
            item = new Item(e);
            CALog("Added item: %s", item->getName().c_str());
        } else {
            continue;
        }
        items_.push_back(item);
        item->release();
    }
}

void ItemMng::refreshItems() {
    XmlNode root = XmlDB::getInstance()->getDoc(XmlDBItems);
    ItemList fresh;
    for (XmlNode e = xml_child_first(root); e; e = xml_ordered(e)) {
        Text* kind = xml_name(e);
        if (!kind || (kind->str() != "bundle" && kind->str() != "item")) continue;
        int id = xml_txt_int(xml_child(e, "id"), -1);
        Item* old = id > 0 ? getItemByID(id) : nullptr;
        if (old && kind->str() == old->getFactoryName() && !fresh.contains(old)) {
            old->refresh(e);
            fresh.push_back(old);
            continue;
        }
        Item* item = kind->str() == "bundle" ? new ItemBundle(e) : new Item(e);
        fresh.push_back(item);
        item->release();
    }
    // A catalogue that cannot be read now keeps the one in use, in the old language.
    if (fresh.empty()) {
        CALog("items: the catalogue could not be read again; the texts stay as they are");
    } else {
        items_ = fresh;
    }
    test();
}

void ItemMng::createItems() {
    readItems();
    // A document missing from the package is looked for again on the next request; one
    // more try, and then the game goes on without items (nothing owned, nothing for sale).
    if (items_.empty()) readItems();
    if (items_.empty()) CALog("items: the catalogue has no entries");
    test();
}

Item* ItemMng::getItemByID(int id) const {
    return ItemBundle::getItemByID(id, items_);
}

void ItemMng::unlockItemByID(int id) {
    if (Item* it = getItemByID(id)) it->unlock();
}

bool ItemMng::isOwned(int id) const {
    Item* it = getItemByID(id);
    return it && it->isOwned();
}

bool ItemMng::isPurchased(int id) const {
    Item* it = getItemByID(id);
    return it && it->isPurchased();
}

double ItemMng::ownedModifier(int id) const {
    Item* it = getItemByID(id);
    if (!it || !it->isOwned()) return 1.0;
    return it->dataValue("modifier", 1.0);
}

bool ItemMng::purchase(int id) {
    eng::RefPtr<Item> item(getItemByID(id));
    if (!item || item->isLocked() || item->isPurchased()) return false;
    Profile* profile = Profile::getInstance();
    int price = item->getGemPrice();
    // Checked again here, when the button is pressed: the balance may have changed since
    // the dialog opened.
    if (price > profile->getGear()) return false;
    UserDataBatch batch;
    profile->trySpendGear(price);
    item->buy();
    if (!batch.commit()) CALog("purchase of item %d kept in memory until the next write", id);
    return true;
}

void ItemMng::test() {
    ItemList items = items_;
    for (Item* it : items)
        it->test(items);
    Event e = CreateEvent(EventItemsChanged, this);
    SendEvent(&e);
}

bool ItemMng::serialize(XmlNode elem) const {
    for (Item* it : items_)
        it->serialize(xml_add_child(elem, "item", 0));
    return true;
}

bool ItemMng::deserialize(XmlNode elem) {
    for (XmlNode e = xml_child(elem, "item"); e; e = xml_next(e))
        if (Item* it = getItemByID(xml_attr_int(e, "id", -1))) it->deserialize();
    test();
    return true;
}

bool ItemMng::processEvent(Event* e) {
    if (!e) return false;
    if (e->id == EventItemBought) {
        test();
    } else if (e->id == EventLanguageChanged) {
        CALog("updating prices");
        // In place: screens and dialogs holding an item show its new texts, and no one is
        // left holding an item the catalogue no longer has.
        refreshItems();
    }
    return false;
}
