/*
 * Turns XML definitions into achievements that count or record what arrives on the event bus and
 * open once their goal is met. The factory picks the class by element name, initWithXml reads the
 * shared fields and then calls readDef for the goal and filters, and listen registers the object.
 * Definitions must be read before listen, because the event id comes from them. An event that
 * passes the filters in processEvent reaches changeVal, which lets checkAchieve open the
 * achievement and reports progress when the whole percent has grown. The tag counter and the
 * shield source are shared by all instances.
 */
#include "progress/Achieve.h"
#include "base/EventMng.h"
#include "data/Stringss.h"
#include "data/StringsFormat.h"
#include "data/Text.h"
#include "progress/AchieveMng.h"
#include <algorithm>
#include <cmath>

namespace {

int g_nextTag = 1;

float defaultShield() {
    return 100;
}
float (*g_shieldSource)() = defaultShield;

std::string localized(const std::string& key) {
    // An empty key gives an empty text, while a key without a string gives the key itself, so a
    // missing translation stays visible.
    if (key.empty()) return std::string();
    Text* t = Stringss::getInstance().getString(key);
    return t ? std::string(t->c_str()) : key;
}

std::string withNumber(const std::string& fmt, int n) {
    return formatText(fmt, n);
}

int txtInt(XmlNode e, const char* name, int def) {
    return xml_txt_int(xml_child(e, name), def);
}
bool txtBool(XmlNode e, const char* name, bool def) {
    return xml_txt_bool(xml_child(e, name), def);
}
std::string txtStr(XmlNode e, const char* name) {
    return xml_txt_str(xml_child(e, name));
}
void addInt(XmlNode e, const char* name, int v) {
    xml_set_txt_int(xml_add_child(e, name), v);
}
void addBool(XmlNode e, const char* name, bool v) {
    xml_set_txt_bool(xml_add_child(e, name), v);
}
void addStr(XmlNode e, const char* name, const std::string& v) {
    xml_set_txt(xml_add_child(e, name), v.c_str());
}
// Reads the payload as an int array. Callers check data for null first, and the sender must supply
// as many ints as the kind reads: one for a bullet, DOT or tower type, two for enemies and
// upgrades.
const int* ints(Event* e) {
    return static_cast<const int*>(e->data);
}
// In a filter -1 stands for any value: anyOr(-1, 7) and anyOr(7, 7) are true, anyOr(3, 7) is
// false.
bool anyOr(int want, int got) {
    return want == -1 || want == got;
}

} // namespace

Achieve::Achieve() : tag_(g_nextTag++) {}

Achieve::~Achieve() = default;

bool Achieve::initWithXml(XmlNode def) {
    if (!def) return false;
    performed_ = txtBool(def, "performed", false);
    needSubmit_ = txtBool(def, "needSubmit", false);
    icon_ = txtStr(def, "icon");
    nameKey_ = txtStr(def, "name");
    descKey_ = txtStr(def, "desc");
    // The text keys are set by now, as followLanguage looks them up. Clearing textsMade_ forces
    // that lookup even when the language has not changed.
    textsMade_ = false;
    followLanguage();
    id_ = txtStr(def, "id");
    point_ = txtInt(def, "point", 0);
    eventType_ = txtInt(def, "eventType", 0);
    readDef(def);
    return true;
}

std::string Achieve::serializeName() const {
    return id_.empty() ? localKey_ : id_;
}

void Achieve::listen() {
    // An event type of 0 means no registration at all.
    if (eventType_) AddEventListener(eventType_, this);
}

// Of these fields deserialize reads back just the two flags. The rest keep coming from the
// definition, so an edited definition takes effect over an older save.
void Achieve::serialize(XmlNode e) const {
    addBool(e, "performed", performed_);
    addBool(e, "needSubmit", needSubmit_);
    addStr(e, "icon", icon_);
    addStr(e, "desc", descKey_);
    addStr(e, "id", id_);
    addInt(e, "point", point_);
    addInt(e, "eventType", eventType_);
}

void Achieve::deserialize(XmlNode e) {
    // The current values are passed as fallbacks, so a field absent from the save leaves the state
    // as it is.
    performed_ = txtBool(e, "performed", performed_);
    needSubmit_ = txtBool(e, "needSubmit", needSubmit_);
}

void Achieve::followLanguage() const {
    const std::string& lang = Stringss::getInstance().getLanguage();
    if (textsMade_ && lang == textLanguage_) return;
    textsMade_ = true;
    textLanguage_ = lang;
    name_ = localized(nameKey_);
    desc_ = localized(descKey_);
    // The formatted description was made from the previous text, so description() has to build it
    // again.
    described_ = false;
}

std::string Achieve::description() {
    followLanguage();
    if (!described_) {
        formatted_ = formatDescription(desc_);
        described_ = true;
    }
    return formatted_;
}

void Achieve::reset() {
    performed_ = false;
    needSubmit_ = false;
    // With the reported percent back at 0, progress is announced afresh after a reset.
    max_ = 0;
}

// Expects the count or record to be updated already. Progress is announced per whole percent, not
// per event: with a goal of 200 the first count gives 0.5, floored to 0, and nothing is sent; the
// second gives 1 and sends one event.
void Achieve::changeVal() {
    checkAchieve();
    int p = int(std::floor(openInPercent()));
    if (p <= max_) return;
    max_ = p;
    needSubmit_ = true;
    Event e{EventAchievementProgress, this, nullptr};
    EventMng::getInstance().sendEvent(&e);
    submit();
}

bool Achieve::processEvent(Event* e) {
    (void)e;
    return false;
}

void Achieve::submit() {
    if (!needSubmit_) return;
    // Kept marked for the platform's service; achievements without an id stay local.
    if (openInPercent() >= 0 && !id_.empty()) return;
    needSubmit_ = false;
}

void Achieve::open() {
    // Set before the event goes out, so listeners that save or count finished achievements, as
    // AchieveMng does, see this one as done. It also stops the kinds from opening twice.
    performed_ = true;
    Event e{EventAchievementEarned, this, nullptr};
    EventMng::getInstance().sendEvent(&e);
}

// --- counting kinds ----------------------------------------------------------------------

void AchieveCount::readDef(XmlNode def) {
    maxVal_ = txtInt(def, "maxVal", 0);
}

bool AchieveCount::processEvent(Event* e) {
    // The id is compared before accepts runs, because the layout of the payload depends on the
    // event. Once performed, the count stands still.
    if (performed_ || e->id != eventType_ || !accepts(e)) return false;
    changeVal();
    return false;
}

void AchieveCount::changeVal() {
    // Raised first, since the base method checks the goal and works out the percent from the new
    // count.
    ++val_;
    Achieve::changeVal();
}

void AchieveCount::checkAchieve() {
    if (!performed_ && val_ >= maxVal_) open();
}

float AchieveCount::openInPercent() const {
    // A goal of 0 would divide by zero. With a goal of 8 each count is worth 12.5, so a count of 2
    // gives 25.
    return maxVal_ == 0 ? 0 : 100.0f / float(maxVal_) * float(val_);
}

void AchieveCount::serialize(XmlNode e) const {
    Achieve::serialize(e);
    addInt(e, "val", val_);
}

void AchieveCount::deserialize(XmlNode e) {
    Achieve::deserialize(e);
    // A negative saved count is raised to 0.
    val_ = std::max(0, txtInt(e, "val", val_));
}

void AchieveCount::reset() {
    Achieve::reset();
    val_ = 0;
}

std::string AchieveCount::formatDescription(const std::string& fmt) const {
    return withNumber(fmt, maxVal_);
}

void AchieveEnemyKill::readDef(XmlNode def) {
    AchieveCount::readDef(def);
    bulletType_ = txtInt(def, "bulletType", -1);
}
bool AchieveEnemyKill::accepts(Event* e) const {
    // Without a bullet filter the payload is not looked at, so it may be null; with one, a null
    // payload does not count.
    return bulletType_ == -1 || (e->data && ints(e)[0] == bulletType_);
}
void AchieveEnemyKill::serialize(XmlNode e) const {
    AchieveCount::serialize(e);
    addInt(e, "bulletType", bulletType_);
}

void AchieveEnemyDead::readDef(XmlNode def) {
    AchieveCount::readDef(def);
    enemyType_ = txtInt(def, "enemyType", -1);
    filter_ = txtInt(def, "filter", -1);
}
bool AchieveEnemyDead::accepts(Event* e) const {
    // An event without a payload can count here only when neither filter is set.
    if (enemyType_ == -1 && filter_ == -1) return true;
    if (!e->data) return false;
    // Both filters must hold: with enemyType 4 and filter -1 a payload of {4, 9} counts and {5, 9}
    // does not.
    return anyOr(enemyType_, ints(e)[0]) && anyOr(filter_, ints(e)[1]);
}
void AchieveEnemyDead::serialize(XmlNode e) const {
    AchieveCount::serialize(e);
    addInt(e, "enemyType", enemyType_);
    addInt(e, "filter", filter_);
}

void AchieveAttachDOT::readDef(XmlNode def) {
    AchieveCount::readDef(def);
    dotType_ = txtInt(def, "dotType", -1);
}
bool AchieveAttachDOT::accepts(Event* e) const {
    // Same rule as for bullets: the payload matters only once a type is set.
    return dotType_ == -1 || (e->data && ints(e)[0] == dotType_);
}
void AchieveAttachDOT::serialize(XmlNode e) const {
    AchieveCount::serialize(e);
    addInt(e, "dotType", dotType_);
}

void AchieveBuild::readDef(XmlNode def) {
    AchieveCount::readDef(def);
    towerType_ = txtInt(def, "towerType", -1);
}
bool AchieveBuild::accepts(Event* e) const {
    return towerType_ == -1 || (e->data && ints(e)[0] == towerType_);
}
void AchieveBuild::serialize(XmlNode e) const {
    AchieveCount::serialize(e);
    addInt(e, "towerType", towerType_);
}

void AchieveUpgrade::readDef(XmlNode def) {
    AchieveBuild::readDef(def);
    // The fallback is 2, not -1, so a definition without this field still asks for a minimum
    // level.
    upgradeLevel_ = txtInt(def, "upgradeLevel", 2);
}
bool AchieveUpgrade::accepts(Event* e) const {
    if (!e->data) return towerType_ == -1 && upgradeLevel_ == -1;
    // The tower type must match exactly, but the level is a minimum: with upgradeLevel 2 a tower
    // reaching level 3 counts and one at level 1 does not.
    return anyOr(towerType_, ints(e)[0]) && (upgradeLevel_ == -1 || ints(e)[1] >= upgradeLevel_);
}
void AchieveUpgrade::serialize(XmlNode e) const {
    AchieveBuild::serialize(e);
    addInt(e, "upgradeLevel", upgradeLevel_);
}

void AchieveVictory::readDef(XmlNode def) {
    AchieveCount::readDef(def);
    level_ = txtInt(def, "level", -1);
    dif_ = txtInt(def, "dif", -1);
}
bool AchieveVictory::accepts(Event* e) const {
    auto* r = static_cast<const EventLevelRecord*>(e->data);
    // Without a record neither level nor difficulty can be compared, so the event counts only if
    // both are open to any value.
    if (!r) return level_ == -1 && dif_ == -1;
    return anyOr(level_, r->level) && anyOr(dif_, r->difficulty);
}
// Because the percent stays 0 until the goal, changeVal sends no progress before then: with a goal
// of 3, wins one and two are silent and the third jumps to 100.
float AchieveVictory::openInPercent() const {
    // Earned shows as whole; the count reaching the goal is what earns it.
    return val_ >= maxVal_ && maxVal_ > 0 ? 100 : 0;
}
void AchieveVictory::serialize(XmlNode e) const {
    AchieveCount::serialize(e);
    addInt(e, "level", level_);
    addInt(e, "dif", dif_);
}

void AchieveManiac::readDef(XmlNode def) {
    AchieveCount::readDef(def);
    shild_ = txtInt(def, "shild", 1);
}
void AchieveManiac::listen() {
    // The base registers eventType_, and the loop below leaves that id out so it is not registered
    // twice.
    Achieve::listen();
    for (int id :
         {int(EventCastleDamaged), int(EventDifficultyChosen), int(EventLevelWon), int(EventBattleLeft)})
        if (id != eventType_) AddEventListener(id, this);
}
// Counts within a single level while the castle is nearly lost. The order of the branches matters
// when eventType_ is one of the four fixed ids: the fixed branch then handles it and the last one
// is not reached.
bool AchieveManiac::processEvent(Event* e) {
    if (performed_) return false;
    if (e->id == EventCastleDamaged) {
        int left = e->data ? ints(e)[0] : 0;
        // Armed while 1 to shild_ is left. With shild_ 1, a value of 1 arms it, while 0 or 2
        // disarms it, as does an event without a payload.
        active_ = left >= 1 && left <= shild_;
    } else if (e->id == EventDifficultyChosen) {
        val_ = 0;
        needSubmit_ = false;
    } else if (e->id == EventLevelWon) {
        // The win itself adds one count if armed, and must do so before the count is cleared for
        // the next level.
        if (active_) changeVal();
        val_ = 0;
        active_ = false;
    } else if (e->id == EventBattleLeft) {
        val_ = 0;
        needSubmit_ = false;
        active_ = false;
    } else if (e->id == eventType_ && active_) {
        changeVal();
    }
    return false;
}
void AchieveManiac::serialize(XmlNode e) const {
    AchieveCount::serialize(e);
    addBool(e, "active", active_);
}
void AchieveManiac::deserialize(XmlNode e) {
    AchieveCount::deserialize(e);
    active_ = txtBool(e, "active", active_);
}
void AchieveManiac::reset() {
    AchieveCount::reset();
    active_ = false;
}

void AchieveLossless::setShieldSource(float (*source)()) {
    // A null source restores the default of 100, which passes the shield test in accepts.
    g_shieldSource = source ? source : defaultShield;
}
void AchieveLossless::readDef(XmlNode def) {
    AchieveCount::readDef(def);
    // The fallback is difficulty 0; any difficulty has to be asked for with -1.
    dif_ = txtInt(def, "dif", 0);
}
bool AchieveLossless::accepts(Event* e) const {
    auto* r = static_cast<const EventLevelRecord*>(e->data);
    if (!r || !anyOr(dif_, r->difficulty)) return false;
    // The shield is read when the event arrives, so the source must still report the battle just
    // won.
    return g_shieldSource() >= 100;
}
void AchieveLossless::serialize(XmlNode e) const {
    AchieveCount::serialize(e);
    addInt(e, "dif", dif_);
}

// --- survival -----------------------------------------------------------------------------

void AchieveSurvival::readDef(XmlNode def) {
    // The goals are stored in the order of the record's difficulty numbers: 0 easy, 1 normal, 2
    // hard. A goal of 0 switches that difficulty off.
    XmlNode d = xml_child(def, "def");
    def_[0] = txtInt(d, "easy", 0);
    def_[1] = txtInt(d, "normal", 0);
    def_[2] = txtInt(d, "hard", 0);
    mode_ = txtInt(def, "mode", -1);
    level_ = txtInt(def, "level", -1);
}
bool AchieveSurvival::processEvent(Event* e) {
    auto* r = static_cast<const EventLevelRecord*>(e->data);
    if (performed_ || e->id != eventType_ || !r) return false;
    if (!anyOr(level_, r->level) || !anyOr(mode_, r->mode)) return false;
    // The difficulty indexes rec_, so anything outside 0 to 2 must stop here.
    if (r->difficulty < 0 || r->difficulty > 2) return false;
    // A record only grows: a shorter run later does not lower it.
    rec_[r->difficulty] = std::max(rec_[r->difficulty], r->wave);
    changeVal();
    return false;
}
// Reaching the goal of one difficulty is enough; returning there keeps open() from being called
// again for the next.
void AchieveSurvival::checkAchieve() {
    if (performed_) return;
    for (int i = 0; i < 3; ++i)
        if (def_[i] > 0 && rec_[i] >= def_[i]) return open();
}
float AchieveSurvival::openInPercent() const {
    // The difficulty closest to its goal decides. Goals 10, 20, 40 with records 5, 15, 10 give 50,
    // 75 and 25, so the result is 75.
    float best = 0;
    for (int i = 0; i < 3; ++i)
        if (def_[i] > 0) best = std::max(best, 100.0f / float(def_[i]) * float(std::max(0, rec_[i])));
    return best;
}
void AchieveSurvival::serialize(XmlNode e) const {
    Achieve::serialize(e);
    // The saved "dif" element holds the records reached, whereas "def" in the definition holds the
    // goals.
    XmlNode d = xml_add_child(e, "dif");
    addInt(d, "easy", rec_[0]);
    addInt(d, "normal", rec_[1]);
    addInt(d, "hard", rec_[2]);
    addInt(e, "mode", mode_);
}
void AchieveSurvival::deserialize(XmlNode e) {
    Achieve::deserialize(e);
    XmlNode d = xml_child(e, "dif");
    rec_[0] = std::max(0, txtInt(d, "easy", rec_[0]));
    rec_[1] = std::max(0, txtInt(d, "normal", rec_[1]));
    rec_[2] = std::max(0, txtInt(d, "hard", rec_[2]));
}
void AchieveSurvival::reset() {
    Achieve::reset();
    rec_[0] = rec_[1] = rec_[2] = 0;
}
std::string AchieveSurvival::formatDescription(const std::string& fmt) const {
    // The text has room for one number, and that is the hard goal.
    return withNumber(fmt, def_[2]);
}

// --- collector ----------------------------------------------------------------------------

void AchieveCollector::readDef(XmlNode def) {
    percent_ = xml_txt_float(xml_child(def, "percent"), 0);
}
bool AchieveCollector::processEvent(Event* e) {
    if (performed_ || e->id != eventType_) return false;
    changeVal();
    return false;
}
void AchieveCollector::checkAchieve() {
    // Asks the manager's singleton, so this and openInPercent must not run while the manager is
    // still being constructed, which includes readDef and deserialize.
    if (!performed_ && percent_ > 0 && AchieveMng::getInstance()->openInPercent() >= percent_) open();
}
float AchieveCollector::openInPercent() const {
    if (percent_ <= 0) return 0;
    // Progress towards the wanted share: with percent_ 50 and 20 percent of the achievements done
    // the result is 40. It is capped at 100 when the share goes beyond the goal.
    return std::min(100.0f, std::max(0.0f, 100.0f / percent_ * AchieveMng::getInstance()->openInPercent()));
}
void AchieveCollector::serialize(XmlNode e) const {
    Achieve::serialize(e);
    addInt(e, "percent", int(percent_));
}
std::string AchieveCollector::formatDescription(const std::string& fmt) const {
    return withNumber(fmt, int(percent_));
}

// --- factory ------------------------------------------------------------------------------

Achieve* AchieveFactory::createFromXml(XmlNode def) {
    Text* n = xml_name(def);
    if (!n) return nullptr;
    std::string k = n->c_str();
    Achieve* a = nullptr;
    if (k == "enemyKill")
        a = new AchieveEnemyKill;
    else if (k == "enemyDead")
        a = new AchieveEnemyDead;
    else if (k == "attachDOT")
        a = new AchieveAttachDOT;
    else if (k == "build")
        a = new AchieveBuild;
    else if (k == "upgrade")
        a = new AchieveUpgrade;
    else if (k == "victory")
        a = new AchieveVictory;
    else if (k == "survival")
        a = new AchieveSurvival;
    else if (k == "maniac")
        a = new AchieveManiac;
    else if (k == "lossless")
        a = new AchieveLossless;
    else if (k == "collector")
        a = new AchieveCollector;
    else if (k == "friends")
        a = new AchieveFriends;
    // An unknown element name gives null, which the manager skips. A new kind needs a branch above
    // whose name equals its kind().
    if (!a) return nullptr;
    a->initWithXml(def);
    // The caller does not own the result and must take its own reference to keep it, as the
    // manager does with its list.
    a->autorelease();
    return a;
}
