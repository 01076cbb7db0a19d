#pragma once
// The gem packs sold through the host's store: product id, the tag their buttons carry, the
// gems each credits, and the store's localized price once the host has reported it.
#include "core/Ref.h"
#include "data/Xml.h"
#include <string>

class InAppItem : public eng::Ref {
public:
    explicit InAppItem(XmlNode item);

    const std::string& getProductID() const { return productId_; }
    int getTag() const { return tag_; }
    float getValue() const { return value_; }
    bool isActive() const { return active_; }
    const std::string& getFlurryEvent() const { return analyticsEvent_; }
    const std::string& getFlyerMsg() const { return trackingMsg_; }

    const std::string& getCurrentPrice() const { return price_; }
    void setCurrentPrice(const std::string& price) { price_ = price; }
    // False until the store has answered: the placeholder holds "USD".
    bool hasReportedPrice() const;

private:
    std::string productId_, analyticsEvent_, trackingMsg_;
    int tag_ = -1;
    float value_ = 0;
    bool active_ = true;
    std::string price_ = "USD";
};

class InAppItemMng {
public:
    static InAppItemMng* getInstance();

    // Reads the "InAppItems" element of the game document again (prices start unreported).
    void reload();
    const eng::RefArray<InAppItem>& getItems() const { return items_; }
    int count() const { return int(items_.size()); }
    // The first active pack with that tag; null for a negative tag.
    InAppItem* getItemByTag(int tag) const;
    // The pack with that product id; null for an empty id.
    InAppItem* getItemByID(const std::string& id) const;
    // The host's price for the active pack of that tag; false (nothing changed) when there
    // is none.
    bool setPrice(int tag, const std::string& price);

private:
    InAppItemMng();
    eng::RefArray<InAppItem> items_;
};
