#include "towers/BulletFactory.h"
#include "base/CALog.h"
#include "data/XmlDB.h"
#include "towers/Bullets.h"
#include "towers/Lightning.h"

namespace BulletFactory {

BaseBullet* newBulletFromXml(XmlNode def) {
    if (!def) return nullptr;
    std::string type = xml_attr_str(def, "type");
    BaseBullet* b = nullptr;
    switch (bulletKindFromName(type)) {
    case BulletKindArrow:
        b = Arrow::newFromXml(def);
        break;
    case BulletKindBlade:
        b = BulletBlade::newFromXml(def);
        break;
    case BulletKindBomb:
        b = Bomb::newFromXml(def);
        break;
    case BulletKindMissile:
        b = Missile::newFromXml(def);
        break;
    case BulletKindFire:
        b = BulletFire::newFromXml(def);
        break;
    case BulletKindLightning:
        b = Lightning::newFromXml(def);
        break;
    default:
        CALog("Bullet: unknown type \"%s\"", type.c_str());
        return nullptr;
    }
    if (b) b->activate();
    return b;
}

BaseBullet* newBullet(const std::string& name) {
    XmlNode def = name.empty() ? nullptr : xml_child(XmlDB::getInstance()->getDoc(XmlDBBullets), name.c_str());
    if (!def) {
        CALog("Bullet: no definition \"%s\"", name.c_str());
        return nullptr;
    }
    return newBulletFromXml(def);
}

} // namespace BulletFactory
