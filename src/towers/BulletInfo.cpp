/*
 * Reads the numbers of a projectile definition from its child elements, with a default for each
 * one missing, and keeps one record per element. A projectile asks info() for its record while it
 * is initialised and casts it to the class of its kind. The cache owns the records and is keyed by
 * element, so it is emptied when the XML database reports a clear.
 */
#include "towers/BulletInfo.h"
#include "data/XmlDB.h"
#include <algorithm>

namespace {
// Keeps a percentage in 0 … 100: -5 becomes 0 and 130 becomes 100.
float clampPercent(float v) {
    return std::min(100.f, std::max(0.f, v));
}
} // namespace

bullet_info_t bulletKindFromName(const std::string& type) {
    // The position in this list is the enum value, "missile" at 3 being BulletKindMissile, so the
    // order must follow bullet_info_t. The match is exact, including case.
    static const char* names[] = {"arrow", "bomb", "lightning", "missile", "fire", "blade"};
    for (int i = 0; i < 6; ++i)
        if (type == names[i]) return bullet_info_t(i);
    return BulletKindNone;
}

BulletArrayInfo::BulletArrayInfo(XmlNode def)
    : BulletInfo(def), speed(xml_txt_float(xml_child(def, "Speed"), 1)),
      deception(xml_txt_bool(xml_child(def, "Deception"), true)) {}

BulletBombInfo::BulletBombInfo(XmlNode def)
    : BulletInfo(def), speed(xml_txt_float(xml_child(def, "Speed"), 1)),
      range(xml_txt_float(xml_child(def, "Range"), 40)),
      minDamage(clampPercent(xml_txt_float(xml_child(def, "MinDamage"), 25))),
      orientate(xml_txt_bool(xml_child(def, "Orientate"), true)) {}

BulletMissileInfo::BulletMissileInfo(XmlNode def)
    : BulletInfo(def), range(xml_txt_float(xml_child(def, "Range"), 64)),
      lifetime(xml_txt_float(xml_child(def, "Lifetime"), 50)),
      speed(xml_txt_float(xml_child(def, "Speed"), 50)),
      maxRotation(xml_txt_float(xml_child(def, "MaxRotation"), 10)),
      speedRotation(xml_txt_float(xml_child(def, "SpeedRotation"), 2)),
      searchNewTarget(xml_txt_bool(xml_child(def, "SearchNewTarget"), false)) {}

// waitSeparation reads lifetime, which works because lifetime is declared before it and members
// are initialised in declaration order. With a lifetime of 2 the default wait is 1, and a
// WaitSeparation of 5 is cut to 2.
BulletLightningInfo::BulletLightningInfo(XmlNode def)
    : BulletInfo(def), range(xml_txt_float(xml_child(def, "Range"), 64)),
      lifetime(xml_txt_float(xml_child(def, "Lifetime"), 2)),
      reproductionCount(xml_txt_int(xml_child(def, "ReproductionCount"), 0)),
      reduceDamage(clampPercent(xml_txt_float(xml_child(def, "ReduceDamage"), 25))),
      waitSeparation(std::min(lifetime, xml_txt_float(xml_child(def, "WaitSeparation"), lifetime / 2))),
      fracLev(xml_txt_float(xml_child(def, "FracLev"), 0.4f)),
      fracDec(xml_txt_float(xml_child(def, "FracDec"), 0.54f)),
      rebuildTime(xml_txt_float(xml_child(def, "RebuildTime"), 0.2f)) {}

BulletInfoMng::BulletInfoMng() {
    // The keys are elements of the bullets document.
    XmlDB::getInstance()->addClearListener([this] { clear(); });
}

BulletInfoMng& BulletInfoMng::getInstance() {
    static BulletInfoMng m;
    return m;
}

BulletInfo* BulletInfoMng::info(XmlNode def, bullet_info_t kind) {
    // The element alone is the key, so the first kind asked for decides the record's class.
    // Callers cast the result without a check and must therefore use the same kind for an element
    // each time.
    auto it = cache_.find(def);
    if (it != cache_.end()) return it->second.get();
    BulletInfo* made = nullptr;
    switch (kind) {
    case BulletKindArrow:
    case BulletKindBlade:
        made = new BulletArrayInfo(def);
        break;
    case BulletKindBomb:
        made = new BulletBombInfo(def);
        break;
    case BulletKindLightning:
        made = new BulletLightningInfo(def);
        break;
    case BulletKindMissile:
        made = new BulletMissileInfo(def);
        break;
    case BulletKindFire:
        made = new BulletFireInfo(def);
        break;
    default:
        return nullptr;
    }
    // Without an element there is no key: each such call builds a fresh record of defaults, which
    // a caller must retain to keep.
    if (!def) return eng::autoreleased(made);
    cache_[def] = eng::RefPtr<BulletInfo>::adopt(made);
    return made;
}
