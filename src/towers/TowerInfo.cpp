/*
 * Reads one level's numbers from its element, passing each numeric field's initialiser as the
 * fallback, and wraps them with the level's effects and item.
 */
#include "towers/TowerInfo.h"

TowerInfo TowerInfo::fromXml(XmlNode u) {
    TowerInfo t;
    t.range = xml_txt_float(xml_child(u, "Range"), t.range);
    t.speed = xml_txt_float(xml_child(u, "Speed"), t.speed);
    t.damage = xml_txt_float(xml_child(u, "Damage"), t.damage);
    t.targets = xml_txt_int(xml_child(u, "Targets"), t.targets);
    t.bullet = xml_txt_str(xml_child(u, "Bullet"));
    t.reload = xml_txt_float(xml_child(u, "Reload"), t.reload);
    t.price = xml_txt_double(xml_child(u, "Price"), t.price);
    t.gearPrice = xml_txt_int(xml_child(u, "GearPrice"), t.gearPrice);
    return t;
}

TowerUpgradeInfo::TowerUpgradeInfo(XmlNode update)
    : info_(TowerInfo::fromXml(update)), itemID_(xml_attr_int(update, "item", -1)), elem_(update) {
    // Null entries from the factory are skipped, so dots_ holds no null and its users can
    // dereference freely.
    for (DamageOverTime* d : DamageOverTimeFactory::newDOTListFromXml(xml_child(update, "DoT")))
        if (d) dots_.emplace_back(d);
}
