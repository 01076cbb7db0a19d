#pragma once
// Saved battles: slot 0 is the battle the player can resume from the menus (written when the
// player leaves it or the app goes to the background), slot 1 the checkpoint taken when the
// battle starts and at every wave, from which a defeat is bought back. Each slot is one
// scrambled document in the writable folder ("saveGame00.dat", "saveGame01.dat"), and a
// user-data key ("saveGame00", "saveGame01") says whether it holds a save. The file is
// replaced atomically and the key set only once the file is on disk.
#include "base/Event.h"
#include "core/Ref.h"
#include "data/Xml.h"
#include <string>

// The battle as the save manager sees it; the battle side implements it.
class SavedBattleSource {
public:
    virtual ~SavedBattleSource() = default;
    // A level is loaded and its battle has not ended.
    virtual bool running() const = 0;
    // No end dialog is on screen (a battle is never saved under one).
    virtual bool savable() const = 0;
    virtual int level() const = 0;
    virtual int mode() const = 0;
    // The id of this battle, kept across restores of it.
    virtual std::string battleId() const = 0;
    // Fills the "Save" root with the battle.
    virtual void write(XmlNode root) = 0;
};

class SaveSlot : public eng::Ref {
public:
    static SaveSlot* create(int slot);

    XmlNode root() const { return root_; }
    int slot() const { return slot_; }
    int level() const { return level_; }
    int mode() const { return mode_; }
    // The root's "battle" attribute; empty when missing.
    const std::string& battleId() const { return battleId_; }
    bool holdsSave() const { return holds_; }
    // Holds a sound save and its key is set.
    bool isResume() const;
    // Root "Save", level within the catalogue, "GameInfo" present, mode 0 or 1.
    bool isSound() const;
    // An empty "Save" in memory; the key false (and the user data written).
    void clear();
    // The document to the file at once; only then holds-save and the key. False when the
    // file could not be written (the old file and the key stay as they were).
    bool save();
    // Takes the document (owned from now on) in place of the one held, without writing.
    void adopt(XmlNode root);

    const std::string& key() const { return key_; }
    const std::string& path() const { return path_; }

    ~SaveSlot() override;

private:
    void readMarks();

    int slot_ = 0;
    std::string key_, path_, battleId_;
    XmlNode root_ = nullptr;
    bool holds_ = false;
    int level_ = -1, mode_ = -1;
};

class SaveGameMng : public eng::Ref, public EventObject {
public:
    static constexpr int kSlots = 2;
    static SaveGameMng* getInstance();
    // Both slots read again from the current writable folder (a test's new home).
    void reload();

    SaveSlot* getSlot(int n) const;
    // The battle to save; null: none loaded (nothing is saved).
    void setSource(SavedBattleSource* source) { source_ = source; }
    SavedBattleSource* source() const { return source_; }

    // The running battle into slot n; false when there is none, an end dialog is shown, or
    // the file could not be written.
    bool saveGame(int n);
    // Slot 0 holds a sound save with its key set. A slot that holds something unsound is
    // cleared here, with a log line.
    bool isResumeGame();
    // Slot 0 emptied when it holds the battle that has just ended.
    void deleteSave(int mode, int level);
    // Slot n holds a sound save of this very battle (level, mode and id).
    bool slotHoldsBattle(int n, int level, int mode, const std::string& battleId) const;

    static std::string saveGameFilePathNew(int n);
    static std::string generateSlotKey(int n);

    bool processEvent(Event* e) override;

private:
    SaveGameMng();
    eng::RefPtr<SaveSlot> slots_[kSlots];
    SavedBattleSource* source_ = nullptr;
};
