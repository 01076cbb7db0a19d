/*
 * Keeps the player's balance, ability charges and name, and saves them along two paths. Gems,
 * bonus and charges go through the user-data store and are written on each change, while the
 * profile document is built afresh on save-all. create() fixes the start order: defaults, profile
 * file, event registration, balance, missing ability keys, one user-data write, then the store
 * request. Balance changes by addGear() and addBonus() are stored before the gems event goes out,
 * so listeners meet a value already in the store. A profile file that exists but can't be read
 * blocks writing the document until reload().
 */
#include "progress/Profile.h"
#include "base/CALog.h"
#include "base/EventMng.h"
#include "base/HostCalls.h"
#include "base/HostServices.h"
#include "data/FS.h"
#include "data/XmlTree.h"
#include "data/XmlDB.h"
#include "files/FileUtils.h"
#include "progress/AchieveMng.h"
#include "progress/LevelMng.h"
#include "progress/UserData.h"
#include "progress/ItemsView.h"
#include <climits>
#include <cstdint>
#include <sys/stat.h>

namespace {

constexpr int kStartGems = 150;
constexpr int kStartCharges = 10;

// Callers add in 64 bits and narrow here, so the sum itself can't overflow: 2147483600 + 100
// becomes 2147483647, and 100 - 130 becomes 0.
int saturate(int64_t v) {
    if (v < 0) return 0;
    if (v > INT_MAX) return INT_MAX;
    return int(v);
}

bool present(const std::string& p) {
    struct stat st;
    // lstat looks at the entry itself, so a symbolic link with a missing target still counts as
    // present.
    return ::lstat(p.c_str(), &st) == 0;
}

} // namespace

// --- ProfileProtocol ---------------------------------------------------------------------

void ProfileProtocol::readBalance() {
    gems_ = saturate(ud_get_int("gem", kStartGems));
    bonus_ = saturate(ud_get_int("bonus", kStartGems));
}

void ProfileProtocol::sendGemsChanged() {
    Event e = CreateEvent(EventGemsChanged, eventSender(), &gems_);
    SendEvent(&e);
}

bool ProfileProtocol::addGear(int n) {
    // For n == 0 nothing is written, so the answer is whether the store has no unsaved changes
    // left.
    bool onDisk = !UserData::getInstance().isDirty();
    if (n != 0) {
        int64_t want = int64_t(gems_) + n;
        gems_ = saturate(want);
        if (want != gems_) CALog("gem balance held at %d (asked %lld)", gems_, (long long)want);
        CALog("ProfileProtocol addGear %d", n);
        ud_set_int(gems_, "gem");
        onDisk = ud_serialize();
    }
    sendGemsChanged();
    return onDisk;
}

bool ProfileProtocol::trySpendGear(int price) {
    if (price < 0 || price > gems_) return false;
    // The result of the write is not passed on: true means the balance covered the price, not that
    // it is on disk. A price of 0 succeeds without an event.
    if (price > 0) addGear(-price);
    return true;
}

bool ProfileProtocol::addBonus(int n) {
    bool onDisk = !UserData::getInstance().isDirty();
    // The two totals are clamped separately: with bonus 50 and gems 300, n = -100 leaves 0 and
    // 200.
    bonus_ = saturate(int64_t(bonus_) + n);
    gems_ = saturate(int64_t(gems_) + n);
    CALog("addBonus %d", n);
    if (n != 0) {
        ud_set_int(gems_, "gem");
        ud_set_int(bonus_, "bonus");
        onDisk = ud_serialize();
    }
    sendGemsChanged();
    return onDisk;
}

bool ProfileProtocol::setBonus(int v) {
    bonus_ = saturate(v);
    ud_set_int(bonus_, "bonus");
    return ud_serialize();
}

void ProfileProtocol::setUserName(const std::string& name) {
    userName_ = name;
    // The event points into userName_, so the characters are good only until the name changes
    // again.
    Event e = CreateEvent(EventUserNameChanged, eventSender(), const_cast<char*>(userName_.c_str()));
    SendEvent(&e);
}

void ProfileProtocol::processAuth(const std::string& name) {
    auth_ = true;
    // Must run before firstLogin_ is cleared below; a later login in the same run sets the flag to
    // false. With fewer than three levels isLocked(2) is true, so no prompt is due.
    needShowReview_ = firstLogin_ && !LevelMng::getInstance()->isLocked(2);
    setUserName(name);
    AchieveMng::getInstance()->setPlayer(name);
    Event e = CreateEvent(EventLoginProcessed, eventSender());
    SendEvent(&e);
    firstLogin_ = false;
}

// --- Profile -----------------------------------------------------------------------------

Profile* Profile::getInstance() {
    // Never destroyed: the event bus and late callers may still reach it at exit.
    static Profile* p = [] {
        Profile* made = new Profile();
        // The static is still being initialised here, so nothing reached from create() may call
        // getInstance() on this thread.
        made->create();
        return made;
    }();
    return p;
}

Profile::Profile() = default;

void Profile::create() {
    userName_ = "Player";
    auth_ = false;
    firstLogin_ = true;
    needShowReview_ = false;
    gems_ = bonus_ = kStartGems;
    deserialize();
    attach();
    // The balance comes from the user-data store; the "Gear" value in the profile document is not
    // read back.
    readBalance();
    seedAbilities();
    ud_serialize();
    reloadStore();
}

void Profile::reload() {
    xml_free(kept_);
    // deserialize() leaves kept_ alone when no document can be read, so the old pointer must be
    // cleared first.
    kept_ = nullptr;
    fileWritable_ = true;
    create();
}

void Profile::attach() {
    EventMng& bus = EventMng::getInstance();
    // reload() comes through here again; a second registration would deliver the events twice.
    if (bus.registrationCount(this) > 0) return;
    AddEventListener(EventSaveAll, this);
    AddEventListener(EventOfferWallGems, this);
}

const char* Profile::keyWithType(int type) {
    static const char* const kKeys[] = {"AbilBloodlust", "AbilTowerUp", "AbilMegabomb"};
    return type >= 0 && type < 3 ? kKeys[type] : nullptr;
}

int Profile::getAbility(int type) const {
    const char* key = keyWithType(type);
    return key ? saturate(ud_get_int(key, 0)) : 0;
}

bool Profile::addAbility(int type, int n) {
    const char* key = keyWithType(type);
    if (!key) return false;
    ud_set_int(saturate(int64_t(getAbility(type)) + n), key);
    return ud_serialize();
}

void Profile::seedAbilities() {
    XmlNode start = xml_child(XmlDB::getInstance()->getDoc(XmlDBGame), "StartResources");
    for (const char* key : {"AbilBloodlust", "AbilMegabomb", "AbilTowerUp"}) {
        // An existing key is never reset, even at 0 charges.
        if (ud_has_key(key)) continue;
        // A missing "count" gives 10 charges and a negative one 0. Only the store is changed here;
        // create() writes it to disk afterwards.
        int count = xml_attr_int(xml_child(start, key), "count", kStartCharges);
        ud_set_int(count < 0 ? 0 : count, key);
    }
}

std::string Profile::getFullFile() const {
    return eng::FileUtils::instance().getWritablePath() + "profile";
}

void Profile::deserialize() {
    std::string path = getFullFile();
    XmlNode root = FS::decodeXmlFile(path, "Profile");
    if (!root) {
        // Tells an absent file, normal for a new player, from one that is there but failed to
        // decode.
        if (present(path + FS::suffix())) {
            // Still there but unreadable: a save now would replace what may be good.
            fileWritable_ = false;
            CALog("profile %s%s cannot be read; it is not written in this run", path.c_str(), FS::suffix());
        }
        return;
    }
    userName_ = xml_txt_str(xml_child(root, "UserName"), "Player");
    itemsDeserialize(xml_child(root, "Items"));
    xml_free(kept_);
    // The tree is kept and owned from here on, because helpFlags() and serialize() take "GameHelp"
    // out of it.
    kept_ = root;
}

XmlNode Profile::helpFlags() const {
    return xml_child(kept_, "GameHelp");
}

void Profile::keepHelpFlags(XmlNode gameHelp) {
    if (!gameHelp) return;
    if (!kept_) kept_ = xml_new("Profile");
    // The old element goes before the new one is copied, so gameHelp must not be the node that
    // helpFlags() returned.
    if (XmlNode old = xml_child(kept_, "GameHelp")) xml_remove(old);
    xml_add_copy(kept_, gameHelp);
}

bool Profile::serialize() {
    if (!fileWritable_) {
        CALog("profile not written: its file could not be read at start");
        return false;
    }
    XmlNode doc = xml_new("Profile");
    xml_set_txt(xml_add_child(doc, "UserName", 0), userName_.c_str());
    LevelMng::getInstance()->serialize(xml_add_child(doc, "Levels", 0));
    // Only "GameHelp" is carried over from the kept document; an empty element stands in when
    // there is none.
    if (XmlNode help = xml_child(kept_, "GameHelp"))
        xml_add_copy(doc, help);
    else
        xml_add_child(doc, "GameHelp", 0);
    xml_set_txt_int(xml_add_child(doc, "Gear", 0), gems_);
    itemsSerialize(xml_add_child(doc, "Items", 0));
    bool ok = FS::encodeXmlFile(getFullFile(), doc);
    xml_free(doc);
    if (ok) CALog("gear saved");
    return ok;
}

bool Profile::processEvent(Event* e) {
    if (!e) return false;
    if (e->id == EventSaveAll) {
        CALog("Profile serialize");
        serialize();
        // A user-data write that failed earlier gets its next chance here.
        ud_serialize();
    } else if (e->id == EventOfferWallGems) {
        if (!e->data) return false;
        int n = IntFromEventData(e);
        CALog("reward: %d", n);
        // addGear() would treat a negative amount as spending, so only positive rewards pass.
        if (n <= 0) return false;
        // The host gets its confirmation only once the new balance is on disk. After a failed
        // write the gems still count in memory.
        if (addGear(n)) {
            jgotGear();
        } else {
            CALog("offer-wall gems not confirmed: the balance did not reach the disk");
        }
    }
    return false;
}
