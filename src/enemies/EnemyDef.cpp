/*
 * Turns the health-bar, shadow, sheep, undead and sound parts of an enemy definition into plain
 * values or sound objects. The struct readers begin with a default-filled struct and pass its own
 * field as the fallback, so an absent element or attribute leaves the default standing. No state
 * is kept between calls, so the readers can run in any order.
 */
#include "enemies/EnemyDef.h"
#include "sound/SoundData.h"

EnemyHealthBarInfo EnemyHealthBarInfo::read(XmlNode def) {
    EnemyHealthBarInfo r;
    XmlNode bar = xml_child(def, "HealthBar");
    if (!bar) return r;
    r.present = true;
    r.offset = xml_attr_point(bar, "offset", r.offset);
    r.showBarTime = xml_attr_float(bar, "showBarTime", r.showBarTime);
    r.showSpeed = xml_attr_float(bar, "showSpeed", r.showSpeed);
    r.hideSpeed = xml_attr_float(bar, "hideSpeed", r.hideSpeed);
    float p = xml_attr_float(bar, "noHideBarPercent", r.noHideBarPercent);
    // A NaN fails both tests and would stay; it reads as the default instead.
    if (!(p >= 0.f)) p = p < 0.f ? 0.f : r.noHideBarPercent;
    // Caps the top end: 140 becomes 100, while by now -5 has become 0 and NaN 25.
    r.noHideBarPercent = p > 100.f ? 100.f : p;
    r.noHideBar = xml_attr_bool(bar, "noHideBar", r.noHideBar);
    return r;
}

float enemyShadowHeight(XmlNode def) {
    return xml_attr_float(xml_child(def, "Shadow"), "height", 0.f);
}

SheepInfo SheepInfo::read(XmlNode def) {
    SheepInfo r;
    r.item = xml_txt_int(xml_child(def, "Item"), r.item);
    r.cashMod = xml_txt_float(xml_child(def, "CashMod"), r.cashMod);
    return r;
}

UndeadInfo UndeadInfo::read(XmlNode def) {
    UndeadInfo r;
    r.resurrectCount = xml_txt_int(xml_child(def, "ResurrectCount"), r.resurrectCount);
    r.restTime = xml_txt_float(xml_child(def, "RestTime"), r.restTime);
    return r;
}

SfxRndPlay* enemyDieSound(XmlNode def) {
    XmlNode e = xml_child(xml_child(def, "Sfx"), "Die");
    // A missing "Sfx" ends here too, as a null e.
    return e ? SfxRndPlay::create(e) : nullptr;
}

SfxStepPlay* enemyRunSound(XmlNode def) {
    XmlNode e = xml_child(xml_child(def, "Sfx"), "Run");
    return e ? SfxStepPlay::create(e) : nullptr;
}
