/*
 * Forwards item state calls to the ItemMng singleton, whose first use also loads the catalogue
 * from the items document.
 */
#include "progress/ItemsView.h"
#include "shop/ItemMng.h"

bool itemsSerialize(XmlNode elem) {
    return ItemMng::getInstance()->serialize(elem);
}
bool itemsDeserialize(XmlNode elem) {
    return ItemMng::getInstance()->deserialize(elem);
}
void itemsUnlock(int id) {
    ItemMng::getInstance()->unlockItemByID(id);
}
bool itemsOwned(int id) {
    return ItemMng::getInstance()->isOwned(id);
}
