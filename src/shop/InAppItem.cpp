/*
 * Builds the list of gem packs from the game document and answers lookups by tag or product id.
 * The manager fills its list once at construction; afterwards the host's prices arrive through
 * setPrice() and stay on the item until reload() replaces the objects.
 */
#include "shop/InAppItem.h"
#include "base/CALog.h"
#include "data/XmlDB.h"

InAppItem::InAppItem(XmlNode item) {
    productId_ = xml_txt_str(xml_child(item, "ProductID"));
    // A pack without a tag gets -1, which getItemByTag() rejects, so it can be found by product id
    // only.
    tag_ = xml_txt_int(xml_child(item, "Tag"), -1);
    value_ = xml_txt_float(xml_child(item, "Val"), 0);
    active_ = xml_txt_bool(xml_child(item, "Active"), true);
    analyticsEvent_ = xml_txt_str(xml_child(item, "FlurryEvent"));
    trackingMsg_ = xml_txt_str(xml_child(item, "FlyerMsg"));
}

// An empty price string counts as unreported too.
bool InAppItem::hasReportedPrice() const {
    return !price_.empty() && price_.find("USD") == std::string::npos;
}

InAppItemMng* InAppItemMng::getInstance() {
    // Never destroyed: late host callbacks may still ask at exit.
    static InAppItemMng* mng = new InAppItemMng();
    return mng;
}

InAppItemMng::InAppItemMng() {
    reload();
}

void InAppItemMng::reload() {
    items_.clear();
    XmlNode root = xml_child(XmlDB::getInstance()->getDoc(XmlDBGame), "InAppItems");
    for (XmlNode e = xml_child(root, "Item"); e; e = xml_next(e)) {
        auto* item = new InAppItem(e);
        items_.push_back(item);
        item->release();
    }
}

InAppItem* InAppItemMng::getItemByTag(int tag) const {
    if (tag < 0) return nullptr;
    for (InAppItem* it : items_)
        if (it->isActive() && it->getTag() == tag) return it;
    return nullptr;
}

// Unlike the tag lookup, this also returns inactive packs.
InAppItem* InAppItemMng::getItemByID(const std::string& id) const {
    if (id.empty()) return nullptr;
    for (InAppItem* it : items_)
        if (it->getProductID() == id) return it;
    return nullptr;
}

bool InAppItemMng::setPrice(int tag, const std::string& price) {
    InAppItem* it = getItemByTag(tag);
    if (!it) return false;
    it->setCurrentPrice(price);
    return true;
}
