/*
 * Keeps battles on disk and decides whether one can be resumed. Each SaveSlot owns one XML
 * document and the marks read from it (level, mode, battle id); the manager has its battle source
 * fill a new document, hands that to a slot and lets the slot write it. A resume needs both a
 * sound document and the slot's user-data key. Two events drive this: EventSaveAll saves into slot
 * 0, and EventBattleEnded empties that slot if it holds the ended battle.
 */
#include "progress/SaveGameMng.h"
#include "base/CALog.h"
#include "base/EventMng.h"
#include "data/FS.h"
#include "files/FileUtils.h"
#include "progress/LevelMng.h"
#include "progress/UserData.h"
#include <cstdio>

namespace {
constexpr const char* kRoot = "Save";

// A missing gameMode gives -1, which isSound() rejects.
int modeOf(XmlNode root) {
    XmlNode mode = xml_child(xml_child(root, "GameInfo"), "gameMode");
    return mode ? xml_txt_int(mode, -1) : -1;
}
} // namespace

std::string SaveGameMng::generateSlotKey(int n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%02i", "saveGame", n);
    return buf;
}

std::string SaveGameMng::saveGameFilePathNew(int n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%02d", "saveGame", n);
    return eng::FileUtils::instance().getWritablePath() + buf;
}

SaveSlot* SaveSlot::create(int slot) {
    auto* s = new SaveSlot;
    s->slot_ = slot;
    s->key_ = SaveGameMng::generateSlotKey(slot);
    s->path_ = SaveGameMng::saveGameFilePathNew(slot);
    XmlNode doc = FS::xmlFileExists(s->path_) ? FS::decodeXmlFile(s->path_, kRoot) : nullptr;
    if (doc) {
        s->root_ = doc;
        s->holds_ = true;
        s->readMarks();
    } else {
        // Nothing on disk: an empty slot, without touching the stored key (a file that could
        // not be read now may come back).
        s->root_ = xml_new(kRoot);
    }
    return eng::autoreleased(s);
}

SaveSlot::~SaveSlot() {
    xml_free(root_);
}

void SaveSlot::readMarks() {
    level_ = xml_attr_int(root_, "level", -1);
    mode_ = modeOf(root_);
    battleId_ = xml_attr_str(root_, "battle");
}

bool SaveSlot::isSound() const {
    if (!root_ || !holds_) return false;
    Text* name = xml_name(root_);
    if (!name || name->str() != kRoot) return false;
    int levels = LevelMng::getInstance()->levelsCount();
    // With an empty catalogue the upper bound is skipped; with 20 levels, 19 passes and 20 fails.
    if (level_ < 0 || (levels > 0 && level_ >= levels)) return false;
    if (!xml_child(root_, "GameInfo")) return false;
    return mode_ == 0 || mode_ == 1;
}

bool SaveSlot::isResume() const {
    return isSound() && ud_get_bool(key_, false);
}

void SaveSlot::clear() {
    xml_free(root_);
    root_ = xml_new(kRoot);
    holds_ = false;
    // Read from the empty root, so level and mode fall back to -1.
    readMarks();
    ud_set_bool(false, key_);
    ud_serialize();
}

void SaveSlot::adopt(XmlNode root) {
    if (!root) return;
    xml_free(root_);
    root_ = root;
    readMarks();
}

bool SaveSlot::save() {
    if (!root_) return false;
    // The document may have been changed through root() since it was adopted, so the marks are
    // read again.
    readMarks();
    // The file first: the key claims a save only once the whole document is on disk.
    if (!FS::encodeXmlFile(path_, root_)) {
        CALog("SaveSlot::save: slot %d not written", slot_);
        return false;
    }
    holds_ = true;
    ud_set_bool(true, key_);
    ud_serialize();
    return true;
}

SaveGameMng* SaveGameMng::getInstance() {
    // Never destroyed: the event bus may still reach it at exit.
    static SaveGameMng* mng = new SaveGameMng();
    return mng;
}

SaveGameMng::SaveGameMng() {
    reload();
}

void SaveGameMng::reload() {
    for (int n = 0; n < kSlots; ++n)
        slots_[n] = SaveSlot::create(n);
    // A second reload() must not add the listeners again, or one event could be handled twice.
    if (EventMng::getInstance().registrationCount(this) > 0) return;
    AddEventListener(EventSaveAll, this);
    AddEventListener(EventBattleEnded, this);
}

SaveSlot* SaveGameMng::getSlot(int n) const {
    return n >= 0 && n < kSlots ? slots_[n].get() : nullptr;
}

bool SaveGameMng::saveGame(int n) {
    SaveSlot* slot = getSlot(n);
    if (!slot || !source_ || !source_->running() || !source_->savable()) return false;
    // Built aside, so a slot is never left half-filled in memory.
    XmlNode root = xml_new(kRoot);
    // The source has to supply the level attribute and GameInfo/gameMode, as isSound() refuses a
    // save without them; the battle id is added here.
    source_->write(root);
    xml_set_attr(root, "battle", source_->battleId().c_str());
    slot->adopt(root);
    return slot->save();
}

bool SaveGameMng::isResumeGame() {
    SaveSlot* slot = getSlot(0);
    if (!slot) return false;
    // A slot that is empty and whose key is unset is not cleared, so asking about it does not
    // write the user data.
    if (!slot->isSound() && (slot->holdsSave() || ud_get_bool(slot->key(), false))) {
        CALog("SaveGameMng: slot 0 holds no sound save (level %d, mode %d); cleared", slot->level(),
              slot->mode());
        slot->clear();
        return false;
    }
    return slot->isResume();
}

void SaveGameMng::deleteSave(int mode, int level) {
    SaveSlot* slot = getSlot(0);
    if (slot && slot->mode() == mode && slot->level() == level) slot->clear();
}

// An empty id is refused because a save without the attribute also reads as empty and would match.
bool SaveGameMng::slotHoldsBattle(int n, int level, int mode, const std::string& battleId) const {
    SaveSlot* slot = getSlot(n);
    return slot && slot->isResume() && slot->level() == level && slot->mode() == mode && !battleId.empty() &&
           slot->battleId() == battleId;
}

bool SaveGameMng::processEvent(Event* e) {
    if (!e) return false;
    if (e->id == EventSaveAll) {
        if (source_ && source_->running()) saveGame(0);
    } else if (e->id == EventBattleEnded) {
        // The source must still report the ended battle's mode and level here, since they are
        // compared with the slot's.
        if (source_) deleteSave(source_->mode(), source_->level());
    }
    return false;
}
