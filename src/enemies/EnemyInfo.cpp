/*
 * Parses the numbers of an enemy once per definition element and hands out copies. The manager's
 * cache holds the parsed original, and info() copies it, so a change to one enemy's values reaches
 * neither the cache nor other enemies. A copy is one assignment of the whole value struct.
 */
#include "enemies/EnemyInfo.h"
#include "data/XmlDB.h"
#include "core/Random.h"
#include "shop/ItemMng.h"
#include <string>

EnemyInfo::EnemyInfo(XmlNode def) {
    v_.health = xml_txt_float(xml_child(def, "Health"), kHealth);
    v_.speed = xml_txt_float(xml_child(def, "Speed"), kSpeed);
    v_.cash = xml_txt_double(xml_child(def, "Cash"), kCash);
    v_.score = xml_txt_double(xml_child(def, "Score"), kScore);
    v_.damage = xml_txt_int(xml_child(def, "Damage"), kDamage);
    v_.lieWithTime = xml_txt_float(xml_child(def, "LieWithTime"), kLieWithTime);
    v_.fadeTime = xml_txt_float(xml_child(def, "FadeTime"), kFadeTime);
    v_.flying = xml_txt_bool(xml_child(def, "Flying"), false);
    v_.vantagePoint = xml_txt_point(xml_child(def, "VantagePoint"), eng::Vec2(0.f, 0.f));
    v_.dropGear = xml_txt_float(xml_child(def, "DropGear"), kDropGear);
    readResistant(def);
}

EnemyInfo::EnemyInfo(const EnemyInfo* o) {
    if (o) v_ = o->v_;
}

void EnemyInfo::readResistant(XmlNode def) {
    v_.resistant = towerTypesFromList(xml_txt_str(xml_child(def, "Resistant"), "unknown"));
}

bool EnemyInfo::isResistant(int type) const {
    // The range test must come first: bitset::test throws for an index past its size, and a
    // negative type would turn into a huge size_t.
    return type >= 0 && type < TowerTypeCount && v_.resistant.test(size_t(type));
}

bool EnemyInfo::dropsGear(uint32_t draw31, double modifier, float dropGear) {
    float r = float(draw31 & 0x7fffffffu) / 2147483648.f * 100.f;
    // With modifier 1.5 and chance 2 the limit is 3: a draw of 2^25 gives 1.5625 and drops, 2^26
    // gives 3.125 and does not. A zero draw fails even when the chance is 0.
    return r > 0.f && double(r) <= modifier * double(dropGear);
}

bool EnemyInfo::isDropGear() const {
    return dropsGear(eng::randomU32() >> 1, gearModifier(), v_.dropGear);
}

double EnemyInfo::gearModifier() {
    return ItemMng::getInstance()->ownedModifier(ItemGemDrops);
}

EnemyInfoMng& EnemyInfoMng::getInstance() {
    // The lambda runs on the first call only, so the clear listener is registered once.
    static EnemyInfoMng& m = []() -> EnemyInfoMng& {
        static EnemyInfoMng inst;
        // The cache is keyed by definition elements, which go with their document.
        XmlDB::getInstance()->addClearListener([] { inst.clear(); });
        return inst;
    }();
    return m;
}

EnemyInfo* EnemyInfoMng::info(XmlNode def) {
    // The cast picks the definition constructor, since a bare nullptr would also fit the copying
    // one.
    if (!def) return new EnemyInfo(XmlNode(nullptr));
    auto it = cache_.find(def);
    if (it == cache_.end()) {
        auto parsed = eng::RefPtr<EnemyInfo>::adopt(new EnemyInfo(def));
        it = cache_.emplace(def, std::move(parsed)).first;
    }
    return new EnemyInfo(it->second.get());
}

const EnemyInfo* EnemyInfoMng::cached(XmlNode def) const {
    auto it = cache_.find(def);
    return it == cache_.end() ? nullptr : it->second.get();
}

void EnemyInfoMng::clear() {
    cache_.clear();
}
