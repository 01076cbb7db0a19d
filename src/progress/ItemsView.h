#pragma once
// What the profile and the level catalogue ask of the item catalogue, which lies above them
// (it books gems in the profile and keeps ownership in the user data). Defined beside the
// catalogue, in shop/ItemsView.cpp.
#include "data/Xml.h"

// ItemMng::serialize / deserialize of the profile's "Items" element.
bool itemsSerialize(XmlNode elem);
bool itemsDeserialize(XmlNode elem);
// ItemMng::unlockItemByID / isOwned.
void itemsUnlock(int id);
bool itemsOwned(int id);
