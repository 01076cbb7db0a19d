#pragma once
// Best scores: every finished battle gives an entry, kept per game mode and level from the
// highest score down (ten at most). The best entry of each list is stored in "bestscore" in
// the writable folder, on save-all (event 8) and when the game-over dialog shows.
#include "base/Event.h"
#include "core/Ref.h"
#include "data/Xml.h"
#include <map>
#include <string>
#include <vector>

class LevelStatistics;

class BestScore : public eng::Ref {
public:
    explicit BestScore(const LevelStatistics& record);
    // From a "Score" element: missing children read 0, an empty name, not reported.
    explicit BestScore(XmlNode elem);
    BestScore(int level, double score, int waves, int mode, int difficulty, const std::string& name);

    // Children "level", "score", "waves", "mode", "difficulty", "name", "submit".
    void serialize(XmlNode elem) const;
    void deserialize(XmlNode elem);

    int level() const { return level_; }
    double score() const { return score_; }
    int waves() const { return waves_; }
    int mode() const { return mode_; }
    int difficulty() const { return difficulty_; }
    const std::string& name() const { return name_; }
    bool isSubmit() const { return submit_; }
    void setSubmit(bool b) { submit_ = b; }

private:
    int level_ = 0;
    double score_ = 0;
    int waves_ = 0;
    int mode_ = 0;
    int difficulty_ = 0;
    std::string name_;
    bool submit_ = false;
};

using BestScoreList = std::vector<eng::RefPtr<BestScore>>;

class BestScoreMng : public eng::Ref, public EventObject {
public:
    static constexpr size_t kKept = 10;

    // Created on first use: reads the file.
    static BestScoreMng* getInstance();

    // Adds the entry to its list, sorted, the best ten kept.
    void setScore(BestScore* entry);
    // The n-th best entry (0 the best), or null.
    BestScore* getBestScore(int mode, int level, int n);
    // On a copy sorted by waves reached, the first entry at position n or later that reached
    // any wave; null otherwise.
    BestScore* getBestWave(int mode, int level, int n);
    // The list, or null when the level has none.
    const BestScoreList* getScore(int mode, int level) const;

    // Writes the best entry of each list when something was added. The lists in memory are
    // kept as they are: nothing is read back. True when the file is on disk (or nothing
    // needed writing).
    bool serialize();
    // When the file exists: the lists from its entries (one per list).
    void deserialize();
    void needSerialize() { dirty_ = true; }
    bool isDirty() const { return dirty_; }
    void reset();
    // Base path of the file (writable folder + "bestscore").
    static std::string path();

    // Everything read again from the file (a new run, tests); registers for event 8.
    void reload();
    void attach();
    bool processEvent(Event* e) override;

    // The ordering: by the whole part of the score (or the waves), highest first.
    static void sortScores(BestScoreList& list);
    static void sortWaves(BestScoreList& list);

private:
    BestScoreMng();

    std::map<int, std::map<int, BestScoreList>> table_;
    bool dirty_ = false;
    bool fileWritable_ = true;
};
