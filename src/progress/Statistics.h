#pragma once
// The figures of one battle (kills, escapes, money) and, once it is over, its record: kept
// per mode, difficulty and level for the rest of the run and turned into a best-score entry.
#include "core/Ref.h"
#include <map>
#include <string>

class LevelStatistics : public eng::Ref {
public:
    int level = 0;
    double score = 0;
    double money = 0;
    float shieldPercent = 0;
    int killed = 0;
    int bossesKilled = 0;
    int finished = 0; // killed or escaped
    int waves = 0;    // waves reached
    float time = 0;
    int mode = 0;
    int difficulty = 0;
    std::string playerName;
};

// How the battle ended, as the battle rules know it.
struct BattleOutcome {
    int level = 0; // catalogue index
    double score = 0;
    float shieldPercent = 0;
    int waveNum = 1; // the wave manager's wave number + 1
    int mode = 0;
    int difficulty = 0;
};

class StatisticsCollection {
public:
    static StatisticsCollection& getInstance();

    // A new empty record; also for a resumed battle, whose counts begin at zero.
    void start();
    // An enemy reached the castle.
    void missingEnemy();
    void killEnemy();
    void killBoss();
    void addMoney(double x);
    // Completes the record (waves reached = waveNum - 1, the player's name), keeps it in
    // StatisticsMng, hands a best-score entry to BestScoreMng and drops it. Nothing without
    // a record, so a battle gives exactly one entry however often it is finished.
    void finish(const BattleOutcome& outcome);
    // The record of the battle in progress, or null.
    LevelStatistics* current() const { return record_.get(); }
    // Drops the record unfinished (a battle left without an end, a new run).
    void clear() { record_.reset(); }

private:
    StatisticsCollection() = default;
    eng::RefPtr<LevelStatistics> record_;
};

class StatisticsMng {
public:
    static StatisticsMng& getInstance();
    // Replaces the record of its mode, difficulty and level.
    void setStatistics(LevelStatistics* record);
    LevelStatistics* getStatistics(int mode, int difficulty, int level) const;
    void clear() { table_.clear(); }

private:
    StatisticsMng() = default;
    std::map<int, std::map<int, std::map<int, eng::RefPtr<LevelStatistics>>>> table_;
};
