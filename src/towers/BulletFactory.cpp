/*
 * Turns a definition element of the bullets document, or a saved projectile, into an active
 * projectile object. The routes meet in newBulletFromXml: restoreBullet takes the name from the
 * save, newBullet finds the element by that name, and the element's "type" picks the class whose
 * newFromXml builds it. A failure at any stage comes back as null, so callers must check the
 * result.
 */
#include "towers/BulletFactory.h"
#include "base/CALog.h"
#include "render/SpriteFrameCache.h"
#include "data/XmlDB.h"
#include "towers/Bullets.h"
#include "towers/Lightning.h"
#include <set>

namespace {
// A tower retries its shot every reload; one line per bad name is enough.
void logOnce(const std::string& what) {
    // Remembered for the whole run; once 256 different messages are held, nothing further is
    // logged, which bounds the set.
    static std::set<std::string> said;
    if (said.size() < 256 && said.insert(what).second) CALog("Bullet: %s", what.c_str());
}
} // namespace

void loadTowerArt() {
    // The same sheets the level loader reads, so a tower made outside a level finds its frames.
    static const char* const kSheets[] = {"Images/towers_0.plist", "Images/towers_1.plist",
                                          "Images/towers_2.plist"};
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::instance();
    for (const char* sheet : kSheets)
        if (!cache.isFileLoaded(sheet)) cache.addSpriteFramesWithFile(sheet);
}

namespace BulletFactory {

BaseBullet* newBulletFromXml(XmlNode def) {
    if (!def) return nullptr;
    loadTowerArt();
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
        logOnce("unknown type \"" + type + "\"");
        return nullptr;
    }
    if (b) b->activate();
    return b;
}

BaseBullet* newBullet(const std::string& name) {
    // An empty name skips the lookup and is reported like an unknown one.
    XmlNode def =
        name.empty() ? nullptr : xml_child(XmlDB::getInstance()->getDoc(XmlDBBullets), name.c_str());
    if (!def) {
        logOnce("no definition \"" + name + "\"");
        return nullptr;
    }
    return newBulletFromXml(def);
}

BaseBullet* restoreBullet(XmlNode obj) {
    // The definition is applied first and the saved values over it, so the reverse order would
    // lose the saved state.
    BaseBullet* b = newBullet(xml_attr_str(obj, "name"));
    if (b && !b->deserialize(obj)) return nullptr;
    return b;
}

} // namespace BulletFactory
