/*
 * Builds the level list from the "game" document and tracks the player's progress through it. A
 * level reads its attributes and stored keys when build() creates it, and its getters then answer
 * from memory. A change is made in memory first, then put under its key and written with
 * ud_serialize(). Completing a level unlocks the next index, while build() repeats that step by id
 * from the stored passed keys. The accessors that take an index go through getInfo() and turn its
 * null into a neutral answer, such as locked, 0 or an empty string.
 */
#include "progress/LevelMng.h"
#include "data/Stringss.h"
#include "data/XmlDB.h"
#include "progress/UserData.h"
#include "progress/ItemsView.h"
#include <cstdio>

namespace {

// The campaign waves of a level document: its "Waves" element holds either the waves
// themselves or one element per game mode, of which the campaign's counts.
int countWaves(XmlNode doc) {
    XmlNode waves = xml_child(doc, "Waves");
    XmlNode first = xml_child_first(waves);
    Text* name = xml_name(first);
    // A first child not named "Wave" is a game-mode element, so the count moves one step down:
    // into "Campaign", or into the first mode when there is no "Campaign".
    if (name && name->str() != "Wave") {
        XmlNode campaign = xml_child(waves, "Campaign");
        first = xml_child(campaign ? campaign : first, "Wave");
    }
    int n = 0;
    for (XmlNode w = first; w; w = xml_next(w))
        ++n;
    return n;
}

} // namespace

std::string genLvlKey(int id, const std::string& name) {
    if (id < 0 || name.empty()) return std::string();
    // The longest key made here, "lvl_2147483647_locked", has 21 characters; snprintf would cut a
    // longer one to 63 rather than overrun the buffer.
    char key[64];
    std::snprintf(key, sizeof key, "lvl_%d_%s", id, name.c_str());
    return key;
}

// --- LevelInfo ---------------------------------------------------------------------------

LevelInfo::LevelInfo(XmlNode level) {
    itemId_ = xml_attr_int(level, "item", -1);
    id_ = xml_attr_int(level, "id", -1);
    title_ = aliasToText(xml_txt_str(xml_child(level, "Title")));
    category_ = xml_txt_str(xml_child(level, "Category"));
    file_ = xml_txt_str(xml_child(level, "File"));
    ofId_ = xml_attr_str(level, "ofID");
    // Needs id_ to be set already, since the keys are built from it.
    deserialize();
    if (!file_.empty()) {
        XmlNode doc = XmlDB::parseXmlFile("Levels/" + file_);
        waves_ = countWaves(doc);
        xml_free(doc);
    }
}

LevelInfo::~LevelInfo() = default;

void LevelInfo::deserialize() {
    locked_ = true;
    passed_ = false;
    stars_ = 0;
    std::string k = genLvlKey(id_, "locked");
    // Without a valid id there are no keys, so the level stays locked, not passed and without
    // stars.
    if (k.empty()) return;
    locked_ = ud_get_bool(k, true);
    passed_ = ud_get_bool(genLvlKey(id_, "passed"), false);
    int s = ud_get_int(genLvlKey(id_, "stars"), 0);
    stars_ = s < 0 ? 0 : s > 3 ? 3 : s;
}

void LevelInfo::store(const char* name, bool value) {
    std::string k = genLvlKey(id_, name);
    if (k.empty()) return;
    ud_set_bool(value, k);
    ud_serialize();
}

// The lock is written only when it changes, but the tied item is unlocked on every call, even for
// a level that is already open.
void LevelInfo::unlock() {
    if (locked_) {
        locked_ = false;
        store("locked", false);
    }
    if (itemId_ >= 1) itemsUnlock(itemId_);
}

void LevelInfo::reset() {
    locked_ = true;
    store("locked", true);
}

void LevelInfo::setPassed(bool b) {
    if (b == passed_) return;
    passed_ = b;
    store("passed", b);
}

void LevelInfo::setEarnedStars(int s) {
    if (s > 3) s = 3;
    // This also drops negative counts, as stars_ is never below 0. With 2 stars kept, a result of
    // 1 or 2 writes nothing, and 5 is stored as 3.
    if (s <= stars_) return;
    stars_ = s;
    std::string k = genLvlKey(id_, "stars");
    if (k.empty()) return;
    ud_set_int(s, k);
    ud_serialize();
}

bool LevelInfo::available() const {
    if (itemId_ < 1) return true;
    return itemsOwned(itemId_);
}

void LevelInfo::serialize(XmlNode elem) const {
    xml_set_txt_bool(xml_add_child(elem, "Locked", 0), locked_);
    xml_set_txt_bool(xml_add_child(elem, "Passed", 0), passed_);
    xml_set_txt_int(xml_add_child(elem, "EarnedStars", 0), stars_);
}

// --- LevelMng ----------------------------------------------------------------------------

LevelMng* LevelMng::getInstance() {
    // Never destroyed: late callers may still reach it at exit.
    static LevelMng* mng = new LevelMng();
    return mng;
}

LevelMng::LevelMng() {
    build();
}

XmlNode LevelMng::xmlRoot() {
    return xml_child(XmlDB::getInstance()->getDoc(XmlDBGame), "Levels");
}

void LevelMng::build() {
    levels_.clear();
    for (XmlNode e = xml_child(xmlRoot(), "Level"); e; e = xml_next(e)) {
        auto* info = new LevelInfo(e);
        // Passing level k opens level k + 1 at the next start even when that was not stored.
        if (info->isLocked() && ud_get_bool(genLvlKey(info->lvlID() - 1, "passed"), false)) info->unlock();
        levels_.push_back(info);
        // Gives up the reference from new; the one held by the array keeps the level alive.
        info->release();
    }
    unlockLevel(0);
}

void LevelMng::reload() {
    build();
}

LevelInfo* LevelMng::getInfo(int index) const {
    return index >= 0 && index < levelsCount() ? levels_[size_t(index)] : nullptr;
}

LevelInfo* LevelMng::getInfoByID(int id) const {
    for (LevelInfo* l : levels_)
        if (l->lvlID() == id) return l;
    return nullptr;
}

bool LevelMng::isLocked(int index) const {
    LevelInfo* l = getInfo(index);
    return !l || l->isLocked();
}

bool LevelMng::isAvailable(int index) const {
    LevelInfo* l = getInfo(index);
    return l && l->available();
}

bool LevelMng::isPassed(int index) const {
    LevelInfo* l = getInfo(index);
    return l && l->isPassed();
}

bool LevelMng::isAllPassed() const {
    for (LevelInfo* l : levels_)
        if (!l->isPassed()) return false;
    // An empty list also counts as all passed.
    return true;
}

void LevelMng::unlockLevel(int index) {
    if (LevelInfo* l = getInfo(index)) l->unlock();
}

void LevelMng::levelComplete(int index) {
    if (LevelInfo* l = getInfo(index)) l->setPassed(true);
    unlockLevel(index + 1);
}

// Measures only the unbroken run from the start: open, open, locked, open gives 1. An empty list
// gives -1.
int LevelMng::lastUnlocked() const {
    for (int i = 0; i < levelsCount(); ++i)
        if (levels_[size_t(i)]->isLocked()) return i - 1;
    return levelsCount() - 1;
}

int LevelMng::getEarnedStars(int index) const {
    LevelInfo* l = getInfo(index);
    return l ? l->getEarnedStars() : 0;
}

std::string LevelMng::file(int index) const {
    LevelInfo* l = getInfo(index);
    return l ? l->file() : std::string();
}

std::string LevelMng::category(int index) const {
    LevelInfo* l = getInfo(index);
    return l ? l->category() : std::string();
}

std::string LevelMng::title(int index) const {
    LevelInfo* l = getInfo(index);
    return l ? l->title() : std::string();
}

int LevelMng::globalWaveIndex(int n) const {
    int sum = 0;
    for (LevelInfo* l : levels_) {
        // With ids 1, 2, 3 and 10, 12, 15 waves, n = 1 stops at id 2 and gives 10. The sum follows
        // the order of the list, not the size of the ids.
        if (l->lvlID() == n + 1) break;
        sum += l->getWavesCount();
    }
    return sum;
}

int LevelMng::levelFromItemId(int item) const {
    // Untied levels have -1 as their item by default, so without this check a search for -1 would
    // match one of them.
    if (item < 1) return -1;
    for (LevelInfo* l : levels_)
        if (l->itemID() == item) return l->lvlID();
    return -1;
}

void LevelMng::reset() {
    for (LevelInfo* l : levels_)
        l->reset();
    // Has to come after the loop, which locks index 0 as well.
    unlockLevel(0);
}

void LevelMng::serialize(XmlNode elem) const {
    for (LevelInfo* l : levels_)
        l->serialize(xml_add_child(elem, "Level", 0));
}

void LevelMng::deserialize(XmlNode) {}
