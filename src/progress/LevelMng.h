#pragma once
// The campaign's levels as the "game" document declares them ("Levels"/"Level", in order),
// with each level's progress (locked, passed, stars) kept in the user-data store under
// "lvl_<id>_locked", "lvl_<id>_passed" and "lvl_<id>_stars" and written the moment it
// changes. Operations take the 0-based index in the list; the unlock chain and the stored
// progress follow the level ids.
#include "core/Ref.h"
#include "data/Xml.h"
#include <string>
#include <vector>

class Item;

// "lvl_<id>_<name>"; empty for an id below 0 or an empty name.
std::string genLvlKey(int id, const std::string& name);

class LevelInfo : public eng::Ref {
public:
    explicit LevelInfo(XmlNode level);
    ~LevelInfo() override;

    int lvlID() const { return id_; }
    int itemID() const { return itemId_; }
    const std::string& title() const { return title_; }
    const std::string& category() const { return category_; }
    const std::string& file() const { return file_; }
    const std::string& ofID() const { return ofId_; }
    int getWavesCount() const { return waves_; }
    int getEarnedStars() const { return stars_; }
    bool isLocked() const { return locked_; }
    bool isPassed() const { return passed_; }

    // Clears the lock (stored) and unlocks the tied item.
    void unlock();
    // Locks again (stored); passed and stars stay.
    void reset();
    void setPassed(bool b);
    // Only a higher count is kept (stored); 0 … 3.
    void setEarnedStars(int s);
    // True without a tied item; otherwise when the item is purchased and not locked.
    bool available() const;

    // "Locked", "Passed", "EarnedStars" children of elem.
    void serialize(XmlNode elem) const;
    // Locked, passed and stars from the level's keys.
    void deserialize();

private:
    void store(const char* name, bool value);

    int id_ = -1;
    int itemId_ = -1;
    std::string title_, category_, file_, ofId_;
    int waves_ = 0;
    bool locked_ = true;
    bool passed_ = false;
    int stars_ = 0;
};

class LevelMng : public eng::Ref {
public:
    // Built on first use from the "game" document.
    static LevelMng* getInstance();

    int levelsCount() const { return int(levels_.size()); }
    LevelInfo* getInfo(int index) const;
    LevelInfo* getInfoByID(int id) const;
    bool isLocked(int index) const;
    bool isAvailable(int index) const;
    bool isPassed(int index) const;
    bool isAllPassed() const;
    void unlockLevel(int index);
    // Passed, and index + 1 unlocked.
    void levelComplete(int index);
    // The index before the first locked level (-1 when level 0 is locked), the last index
    // when none is locked.
    int lastUnlocked() const;
    int getEarnedStars(int index) const;
    // Empty out of range.
    std::string file(int index) const;
    std::string category(int index) const;
    std::string title(int index) const;
    // The waves of all levels before the level whose id is n + 1 (all levels when none has
    // that id).
    int globalWaveIndex(int n) const;
    // The id of the level tied to that item; -1 when none.
    int levelFromItemId(int item) const;
    // Every level locked again, then index 0 unlocked.
    void reset();

    // One "Level" child per level (a copy for the profile document; not read back).
    void serialize(XmlNode elem) const;
    // Reads nothing: progress is always that of the user-data keys.
    void deserialize(XmlNode elem);
    static XmlNode xmlRoot();

    // Builds the list again from the document and the keys (a new run, tests).
    void reload();

private:
    LevelMng();
    void build();

    eng::RefArray<LevelInfo> levels_;
};
