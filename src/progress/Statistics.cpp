/*
 * Collects the figures of the battle in progress and files them when it ends. start() opens a
 * record, the counting calls change it, and finish() completes it, stores it in StatisticsMng and
 * builds a best-score entry from it. Without a record the counting calls and finish() are ignored.
 */
#include "progress/Statistics.h"
#include "progress/BestScoreMng.h"
#include "progress/Profile.h"

StatisticsCollection& StatisticsCollection::getInstance() {
    static StatisticsCollection s;
    return s;
}

void StatisticsCollection::start() {
    record_ = eng::RefPtr<LevelStatistics>::adopt(new LevelStatistics());
}

void StatisticsCollection::missingEnemy() {
    if (record_) ++record_->finished;
}

void StatisticsCollection::killEnemy() {
    if (!record_) return;
    ++record_->killed;
    ++record_->finished;
}

// One boss raises three counters: bossesKilled here, killed and finished through killEnemy().
void StatisticsCollection::killBoss() {
    if (record_) ++record_->bossesKilled;
    killEnemy();
}

void StatisticsCollection::addMoney(double x) {
    if (record_) record_->money += x;
}

void StatisticsCollection::finish(const BattleOutcome& o) {
    if (!record_) return;
    eng::RefPtr<LevelStatistics> r = record_;
    // Let go before the record is handed on; the local reference r keeps it alive until the end.
    record_.reset();
    r->level = o.level;
    r->score = o.score;
    r->shieldPercent = o.shieldPercent;
    r->waves = o.waveNum - 1;
    r->playerName = Profile::getInstance()->getUserName();
    r->mode = o.mode;
    r->difficulty = o.difficulty;
    StatisticsMng::getInstance().setStatistics(r.get());
    auto* entry = new BestScore(*r);
    BestScoreMng::getInstance()->setScore(entry);
    entry->release();
}

StatisticsMng& StatisticsMng::getInstance() {
    static StatisticsMng s;
    return s;
}

void StatisticsMng::setStatistics(LevelStatistics* r) {
    if (r) table_[r->mode][r->difficulty][r->level] = r;
}

// Looks up with find(), as operator[] would add empty maps for a missing mode or difficulty.
LevelStatistics* StatisticsMng::getStatistics(int mode, int difficulty, int level) const {
    auto m = table_.find(mode);
    if (m == table_.end()) return nullptr;
    auto d = m->second.find(difficulty);
    if (d == m->second.end()) return nullptr;
    auto l = d->second.find(level);
    return l == d->second.end() ? nullptr : l->second.get();
}
