/*
 * Turns catalogue entries into items, keeps their purchased and locked state in the user-data
 * store, and hands out what a purchase gives. Construction reads the document first and then the
 * stored state, while refresh() repeats only the document part. Buying sets the flag and adds the
 * gifts inside one UserDataBatch, then sends the event. A bundle reuses the item's reading and
 * flag, but its purchase is a walk over its members, looked up in ItemMng.
 */
#include "shop/Item.h"
#include "shop/ItemMng.h"
#include "base/CALog.h"
#include "base/EventMng.h"
#include "data/StringsFormat.h"
#include "data/Stringss.h"
#include "data/XmlTree.h"
#include "progress/Profile.h"
#include "progress/UserData.h"
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// Adds in 64 bits because two ints can overflow, then clamps to 0..INT_MAX: 3 and -5 give 0,
// INT_MAX and 1 stay INT_MAX.
int saturatedAdd(int a, int b) {
    int64_t v = int64_t(a) + b;
    if (v < 0) return 0;
    return v > INT_MAX ? INT_MAX : int(v);
}

} // namespace

std::string genItemKey(int id, const std::string& suffix) {
    if (id <= 0 || suffix.empty()) return std::string();
    char key[64];
    std::snprintf(key, sizeof key, "item_%d_%s", id, suffix.c_str());
    return key;
}

Item::Item(XmlNode item) {
    readDocument(item);
    id_ = xml_txt_int(xml_child(item, "id"), -1);
    bool lockedByData = xml_txt_bool(xml_child(item, "locked"), false);
    std::string lockedKey = genItemKey(id_, "locked");
    // The stored value wins; the document's "locked" is only the default while nothing is stored.
    locked_ = lockedKey.empty() ? lockedByData : ud_get_bool(lockedKey, lockedByData);
    deserialize();
}

void Item::readDocument(XmlNode item) {
    icon_ = xml_txt_str(xml_child(item, "icon"));
    name_ = aliasToText(xml_txt_str(xml_child(item, "name")));
    desc_ = aliasToText(xml_txt_str(xml_child(item, "desc")));
    hint_ = xml_txt_int(xml_child(item, "hint"), -1);
    price_ = xml_txt_double(xml_child(item, "price"), 0);
    if (!std::isfinite(price_)) price_ = 0;
    type_ = xml_txt_int(xml_child(item, "type"), 0);
    consumable_ = xml_txt_bool(xml_child(item, "consumable"), true);
    // refresh() runs this again on a filled item, so the old gifts must go first or they would
    // pile up.
    give_.clear();
    for (const auto& a : xml_attributes(xml_child(item, "give")))
        give_.emplace_back(a.first, textToInt(a.second.c_str()));
    // The text comes from a document that may be downloaded: filled, never used as a format.
    for (const auto& g : give_)
        desc_ = formatText(desc_, g.second);
    // data_ points into holder_, so both are dropped together; a node obtained from getData()
    // before a refresh must not be used after it.
    xml_free(holder_);
    holder_ = nullptr;
    data_ = nullptr;
    if (XmlNode data = xml_child(item, "data")) {
        holder_ = xml_new("item");
        data_ = xml_add_copy(holder_, data);
    }
}

void Item::refresh(XmlNode item) {
    readDocument(item);
}

Item::~Item() {
    xml_free(holder_);
}

// Rounds up, so 4.2 costs 5 gems, while the 1e-9 absorbs floating-point noise: 3.0000000001 still
// costs 3. The INT_MAX test comes before the cast, since converting a larger double to int is
// undefined.
int Item::getGemPrice() const {
    if (!(price_ > 0)) return 0;
    return price_ >= double(INT_MAX) ? INT_MAX : int(std::ceil(price_ - 1e-9));
}

// A child element takes precedence; the attribute is read only when no such child exists.
double Item::dataValue(const char* name, double def) const {
    if (!data_) return def;
    if (XmlNode child = xml_child(data_, name)) return xml_txt_double(child, def);
    return xml_attr_double(data_, name, def);
}

void Item::deserialize() {
    std::string key = genItemKey(id_, "purchased");
    purchased_ = !key.empty() && ud_get_bool(key, false);
}

void Item::markPurchased() {
    purchased_ = true;
    std::string key = genItemKey(id_, "purchased");
    if (!key.empty()) ud_set_bool(true, key);
}

void Item::buy() {
    if (purchased_) return;
    CALog("Item::buy =%d", id_);
    // The ownership and every gift reach the file together.
    UserDataBatch batch;
    if (type_ != kRepeatable) markPurchased();
    for (const auto& g : give_) {
        if (g.first == "gem") {
            Profile::getInstance()->addGear(g.second);
        } else {
            ud_set_int(saturatedAdd(ud_get_int(g.first, 0), g.second), g.first);
            ud_serialize();
        }
    }
    batch.commit();
    // Sent after this batch's commit, when the flag and gifts are already set, because ItemMng
    // answers it by running test() over the catalogue.
    Event e = CreateEvent(EventItemBought, this);
    SendEvent(&e);
}

void Item::unlock() {
    if (!locked_) return;
    locked_ = false;
    std::string key = genItemKey(id_, "locked");
    if (key.empty()) return;
    // An explicit false is stored so that an entry the document marks as locked stays unlocked
    // when it is next constructed.
    ud_set_bool(false, key);
    ud_serialize();
}

void Item::serialize(XmlNode elem) const {
    xml_set_attr_int(elem, "id", id_);
    xml_set_txt_bool(xml_add_child(elem, "purchased", 0), purchased_);
    xml_set_txt_bool(xml_add_child(elem, "locked", 0), locked_);
}

// --- ItemBundle --------------------------------------------------------------------------

ItemBundle::ItemBundle(XmlNode bundle) : Item(bundle) {
    readMembers(bundle);
}

void ItemBundle::refresh(XmlNode bundle) {
    Item::refresh(bundle);
    readMembers(bundle);
}

void ItemBundle::readMembers(XmlNode bundle) {
    items_.clear();
    std::string list = xml_txt_str(xml_child(bundle, "items"));
    size_t a = 0;
    // Empty pieces are skipped, so repeated spaces do no harm: "12  15" gives "12" and "15".
    while (a < list.size()) {
        size_t b = list.find(' ', a);
        if (b == std::string::npos) b = list.size();
        if (b > a) items_.push_back(list.substr(a, b - a));
        a = b + 1;
    }
    percent_ = xml_txt_float(xml_child(bundle, "percent"), 10.f);
}

Item* ItemBundle::getItemByID(int id, const ItemList& list) {
    for (Item* it : list)
        if (it->getItemID() == id) return it;
    return nullptr;
}

void ItemBundle::buy() {
    if (purchased_) return;
    UserDataBatch batch;
    // Marked before the walk, so a non-repeatable bundle reached again through one of its members
    // returns at once. The events come from the members' own buy().
    if (type_ != kRepeatable) markPurchased();
    // A copy: the walk must not depend on what a member's event does to the catalogue.
    ItemList members = ItemMng::getInstance()->getItems();
    for (const std::string& idText : items_) {
        Item* member = getItemByID(textToInt(idText.c_str()), members);
        if (member && member != this && !member->isPurchased()) member->buy();
    }
    batch.commit();
}
