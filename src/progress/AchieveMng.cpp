/*
 * Owns the list of achievements and the XML document that stores their progress for each player.
 * The list is built from the definitions, then the file is loaded and the last player's entry
 * applied to it, and progress flows back into the document and the file on save events. The list
 * holds the current player's live state, while other players exist only as nodes in the document.
 * Switching players therefore has to store the list before loading over it.
 */
#include "progress/AchieveMng.h"
#include "base/CALog.h"
#include "base/EventMng.h"
#include "data/FS.h"
#include "data/Text.h"
#include "data/XmlDB.h"
#include "files/FileUtils.h"

namespace {
const char* const kFile = "achieves";
// Progress is kept under this name until a player id is set.
const char* const kUnknown = "unknown";
} // namespace

AchieveMng* AchieveMng::getInstance() {
    // Never destroyed: the bus and late callers may reach it at exit.
    static AchieveMng* mng = new AchieveMng();
    return mng;
}

AchieveMng::AchieveMng() {
    playerChanged();
}

AchieveMng::~AchieveMng() {
    clearList();
    if (doc_) xml_free(doc_);
}

void AchieveMng::clearList() {
    // Listeners come off the bus while the list still holds the objects.
    for (Achieve* a : list_)
        RemoveAllEventListener(a);
    list_.clear();
}

void AchieveMng::initDef() {
    clearList();
    XmlNode root = XmlDB::getInstance()->getDoc(XmlDBAchieve);
    int index = 0;
    for (XmlNode e = xml_child_first(root); e; e = xml_ordered(e)) {
        // Skipped elements are counted too, so a generated key depends on the place in the
        // definitions: the third element gets "id3" even if the second was of an unknown kind.
        ++index;
        Achieve* a = AchieveFactory::createFromXml(e);
        if (!a) continue;
        if (a->achieveId().empty()) {
            // A key that stays the same between runs: its name key, else its place.
            std::string nameKey = xml_txt_str(xml_child(e, "name"));
            a->setLocalKey(nameKey.empty() ? generateSerializeName(index) : "local_" + nameKey);
        }
        list_.push_back(a);
        a->listen();
    }
}

// The order matters: deserialize needs both the list and the document, and the player's name is
// read from the document.
void AchieveMng::playerChanged() {
    initDef();
    loadFile(kFile);
    std::string last = xml_txt_str(xml_child(doc_, "lastPlayer"));
    player_ = last.empty() ? kUnknown : last;
    deserialize(player_);
    // Guards against registering twice, as reload() comes through here while the manager is
    // already on the bus.
    if (EventMng::getInstance().registrationCount(this) == 0)
        for (int id : {int(EventSaveAll), int(EventResetAchievements), int(EventAchievementEarned),
                       int(EventAchievementProgress), int(EventBattleEnded)})
            AddEventListener(id, this);
    progressCount_ = 0;
}

void AchieveMng::attach() {
    if (EventMng::getInstance().registrationCount(this) == 0) playerChanged();
}

void AchieveMng::loadFile(const std::string& name) {
    if (doc_) xml_free(doc_);
    doc_ = FS::decodeXmlFile(getFullFile(name), "root");
    // An empty document takes the place of one that could not be loaded, so saving has a root to
    // add to.
    if (!doc_) doc_ = xml_new("root");
}

std::string AchieveMng::getFullFile(const std::string& name) {
    return eng::FileUtils::instance().getWritablePath() + name;
}

Achieve* AchieveMng::getAchieveByID(const std::string& key) const {
    // With equal keys the first in definition order is returned.
    for (Achieve* a : list_)
        if (a->serializeName() == key) return a;
    return nullptr;
}

float AchieveMng::openInPercent() const {
    if (list_.empty()) return 0;
    int done = 0;
    for (Achieve* a : list_)
        done += a->isPerformed() ? 1 : 0;
    // Two performed out of eight give 12.5 times 2, so 25.
    return 100.0f / float(list_.size()) * float(done);
}

XmlNode AchieveMng::findPlayerNode(const std::string& player) const {
    for (XmlNode p = xml_child(doc_, "player"); p; p = xml_next(p))
        if (xml_attr_str(p, "id") == player) return p;
    return nullptr;
}

void AchieveMng::serialize(const std::string& player) {
    // The player's old node is replaced as a whole. Only the document changes here; autoSerialize
    // writes the file.
    if (XmlNode old = findPlayerNode(player)) xml_remove(old);
    XmlNode p = xml_add_child(doc_, "player");
    xml_set_attr(p, "id", player.c_str());
    for (Achieve* a : list_) {
        // Without a key the entry could not be matched on loading.
        if (a->serializeName().empty()) continue;
        // A maniac count belongs to one level, so an unfinished one is not carried over.
        if (std::string(a->kind()) == "maniac" && !a->isPerformed()) continue;
        XmlNode e = xml_add_child(p, "achieve");
        xml_set_attr(e, "id", a->serializeName().c_str());
        a->serialize(e);
    }
}

void AchieveMng::deserialize(const std::string& player) {
    // What another player earned must not show through for this one.
    resetLocal();
    XmlNode p = findPlayerNode(player);
    if (!p) return;
    // Saved entries whose achievement is no longer defined are passed over.
    for (XmlNode e = xml_child(p, "achieve"); e; e = xml_next(e))
        if (Achieve* a = getAchieveByID(xml_attr_str(e, "id"))) a->deserialize(e);
}

void AchieveMng::setLastPlayer(const std::string& player) {
    XmlNode last = xml_child(doc_, "lastPlayer");
    if (!last) last = xml_add_child(doc_, "lastPlayer");
    xml_set_txt(last, player.c_str());
}

bool AchieveMng::autoSerialize() {
    serialize(player_);
    setLastPlayer(player_);
    progressCount_ = 0;
    // Counts attempts, including those that fail.
    ++writes_;
    bool ok = FS::encodeXmlFile(getFullFile(kFile), doc_);
    if (!ok) CALog("achievements: could not be saved");
    return ok;
}

void AchieveMng::setPlayer(const std::string& id) {
    std::string next = id.empty() ? kUnknown : id;
    if (next == player_) return;
    // Progress made under the placeholder name passes to the new player as it stands, without a
    // reload event.
    if (player_ == kUnknown) {
        player_ = next;
        return;
    }
    // Must come before deserialize, which resets the list and would lose the previous player's
    // progress.
    serialize(player_);
    player_ = next;
    deserialize(player_);
    Event e{EventAchievementsReloaded, nullptr, nullptr};
    EventMng::getInstance().sendEvent(&e);
}

void AchieveMng::resetLocal() {
    for (Achieve* a : list_)
        a->reset();
}

void AchieveMng::resetAchievements() {
    resetLocal();
    Event e{EventAchievementsReloaded, nullptr, nullptr};
    EventMng::getInstance().sendEvent(&e);
}

void AchieveMng::deletePlayer(int n) {
    XmlNode found = nullptr;
    std::string id = std::to_string(n);
    for (XmlNode c = xml_child_first(doc_); c; c = xml_ordered(c))
        if (xml_attr_str(c, "id") == id) found = c;
    // Removed after the loop, so the walk never steps on from a deleted node.
    if (found) xml_remove(found);
    ++writes_;
    FS::encodeXmlFile(getFullFile(kFile), doc_);
}

bool AchieveMng::processEvent(Event* e) {
    switch (e->id) {
    case EventResetAchievements:
        resetAchievements();
        break;
    case EventSaveAll:
    case EventBattleEnded:
    case EventAchievementEarned:
        autoSerialize();
        break;
    case EventAchievementProgress:
        // The twentieth progress event since the last save writes the file; an earned achievement
        // is saved at once.
        if (++progressCount_ >= kProgressPerSave) autoSerialize();
        break;
    default:
        break;
    }
    return false;
}
