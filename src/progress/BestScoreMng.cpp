/*
 * Keeps the best results per mode and level in memory, ranked by whole score, and stores the top
 * one of each level in a file. New results enter through setScore, which sorts, trims and marks
 * the table dirty, and the save event then leads to serialize, which writes only a dirty table. On
 * loading, entries go through setScore as well, so the same order and limit apply. A file that
 * exists but cannot be read blocks writing until the next reload, so that it is not overwritten.
 */
#include "progress/BestScoreMng.h"
#include "base/CALog.h"
#include "base/EventMng.h"
#include "data/FS.h"
#include "files/FileUtils.h"
#include "progress/Statistics.h"
#include <algorithm>
#include <cmath>
#include <sys/stat.h>

namespace {

// Entries are ordered by whole numbers only: a selection sort upwards (the first of equal
// keys taken), then reversed.
template <class Key> void selectionSortDown(BestScoreList& list, Key key) {
    // Moves the lowest remaining key to the front on each pass: 5, 7, 3 becomes 3, 7, 5, then 3,
    // 5, 7, and the reversal gives 7, 5, 3. Entries with equal keys may change places, so nothing
    // should depend on their order.
    for (size_t i = 0; i < list.size(); ++i) {
        size_t m = i;
        for (size_t j = i + 1; j < list.size(); ++j)
            if (key(*list[j]) < key(*list[m])) m = j;
        if (m != i) std::swap(list[i], list[m]);
    }
    std::reverse(list.begin(), list.end());
}

double wholeScore(const BestScore& b) {
    // Fractions do not affect the rank: 120.9 and 120.2 both count as 120. NaN and infinity count
    // as 0, because comparisons with NaN are false and would upset the sort.
    return std::isfinite(b.score()) ? std::trunc(b.score()) : 0;
}

} // namespace

// --- BestScore ---------------------------------------------------------------------------

BestScore::BestScore(const LevelStatistics& r)
    : level_(r.level), score_(r.score), waves_(r.waves), mode_(r.mode), difficulty_(r.difficulty),
      name_(r.playerName) {}

BestScore::BestScore(XmlNode elem) {
    deserialize(elem);
}

BestScore::BestScore(int level, double score, int waves, int mode, int difficulty, const std::string& name)
    : level_(level), score_(score), waves_(waves), mode_(mode), difficulty_(difficulty), name_(name) {}

// The element names here must match those in deserialize.
void BestScore::serialize(XmlNode elem) const {
    xml_set_txt_int(xml_add_child(elem, "level", 0), level_);
    xml_set_txt_double(xml_add_child(elem, "score", 0), score_);
    xml_set_txt_int(xml_add_child(elem, "waves", 0), waves_);
    xml_set_txt_int(xml_add_child(elem, "mode", 0), mode_);
    xml_set_txt_int(xml_add_child(elem, "difficulty", 0), difficulty_);
    xml_set_txt(xml_add_child(elem, "name", 0), name_.c_str());
    xml_set_txt_bool(xml_add_child(elem, "submit", 0), submit_);
}

void BestScore::deserialize(XmlNode elem) {
    level_ = xml_txt_int(xml_child(elem, "level"), 0);
    score_ = xml_txt_double(xml_child(elem, "score"), 0);
    waves_ = xml_txt_int(xml_child(elem, "waves"), 0);
    mode_ = xml_txt_int(xml_child(elem, "mode"), 0);
    difficulty_ = xml_txt_int(xml_child(elem, "difficulty"), 0);
    name_ = xml_txt_str(xml_child(elem, "name"));
    submit_ = xml_txt_bool(xml_child(elem, "submit"), false);
}

// --- BestScoreMng ------------------------------------------------------------------------

BestScoreMng* BestScoreMng::getInstance() {
    // Never destroyed: the event bus may still reach it at exit.
    static BestScoreMng* mng = new BestScoreMng();
    return mng;
}

BestScoreMng::BestScoreMng() {
    reload();
}

void BestScoreMng::reload() {
    table_.clear();
    // Set before deserialize, which may withdraw it again.
    fileWritable_ = true;
    // Indexing creates the entries, so modes 0 and 1 exist even when empty.
    table_[0];
    table_[1];
    deserialize();
    // Loading goes through setScore, which marks the table dirty; without clearing that, the next
    // save event would rewrite unchanged data.
    dirty_ = false;
    attach();
}

void BestScoreMng::attach() {
    if (EventMng::getInstance().registrationCount(this) > 0) return;
    AddEventListener(EventSaveAll, this);
}

// The name has no suffix; deserialize adds it when it looks for the file itself.
std::string BestScoreMng::path() {
    return eng::FileUtils::instance().getWritablePath() + "bestscore";
}

void BestScoreMng::sortScores(BestScoreList& list) {
    selectionSortDown(list, wholeScore);
}

void BestScoreMng::sortWaves(BestScoreList& list) {
    selectionSortDown(list, [](const BestScore& b) { return b.waves(); });
}

void BestScoreMng::setScore(BestScore* entry) {
    if (!entry) return;
    BestScoreList& list = table_[entry->mode()][entry->level()];
    // The list holds its own reference, which is why deserialize releases the one it created.
    list.emplace_back(entry);
    sortScores(list);
    // Trimmed after sorting, so the lowest entries go, and that can include the one just added.
    if (list.size() > kKept) list.resize(kKept);
    dirty_ = true;
}

const BestScoreList* BestScoreMng::getScore(int mode, int level) const {
    // Looked up with find, as indexing would create empty modes and levels just by asking. After
    // reset() a known level gives an empty list, not null.
    auto m = table_.find(mode);
    if (m == table_.end()) return nullptr;
    auto l = m->second.find(level);
    return l == m->second.end() ? nullptr : &l->second;
}

BestScore* BestScoreMng::getBestScore(int mode, int level, int n) {
    auto m = table_.find(mode);
    if (m == table_.end() || n < 0) return nullptr;
    auto l = m->second.find(level);
    if (l == m->second.end()) return nullptr;
    sortScores(l->second);
    // Ranks start at 0, and one past the end gives null.
    return size_t(n) < l->second.size() ? l->second[size_t(n)].get() : nullptr;
}

BestScore* BestScoreMng::getBestWave(int mode, int level, int n) {
    const BestScoreList* list = getScore(mode, level);
    if (!list || n < 0) return nullptr;
    // Sorting a copy leaves the stored list in score order, which serialize relies on. The
    // returned entry is still held by the table after the copy is gone.
    BestScoreList copy = *list;
    sortWaves(copy);
    // Entries without waves do not rank: with waves 12 and 0, rank 0 gives the first and rank 1
    // gives null.
    for (size_t i = size_t(n); i < copy.size(); ++i)
        if (copy[i]->waves() > 0) return copy[i].get();
    return nullptr;
}

bool BestScoreMng::serialize() {
    // Nothing to write counts as success.
    if (!dirty_) return true;
    if (!fileWritable_) {
        CALog("best scores not written: their file could not be read at start");
        return false;
    }
    std::string base = path();
    XmlNode root = xml_new("Best");
    xml_set_attr(root, "path", base.c_str());
    // Just the front entry of each level is written, so the lower ranks last until the next
    // reload.
    for (const auto& mode : table_)
        for (const auto& level : mode.second)
            if (!level.second.empty()) level.second.front()->serialize(xml_add_child(root, "Score", 0));
    bool ok = FS::encodeXmlFile(base, root);
    xml_free(root);
    // After a failed write the table stays dirty, and the next save event tries again.
    if (ok) dirty_ = false;
    return ok;
}

void BestScoreMng::deserialize() {
    std::string base = path();
    XmlNode root = FS::decodeXmlFile(base, "Best");
    if (!root) {
        struct stat st;
        // Tells a missing file, normal on a first run, from one that is there but could not be
        // decoded. lstat does not follow links, so a dangling link counts as there too.
        if (::lstat((base + FS::suffix()).c_str(), &st) == 0) {
            fileWritable_ = false;
            CALog("best scores %s%s cannot be read; they are not written in this run", base.c_str(),
                  FS::suffix());
        }
        return;
    }
    table_.clear();
    table_[0];
    table_[1];
    for (XmlNode e = xml_child(root, "Score"); e; e = xml_next(e)) {
        auto* entry = new BestScore(e);
        setScore(entry);
        entry->release();
    }
    xml_free(root);
}

void BestScoreMng::reset() {
    for (auto& mode : table_)
        for (auto& level : mode.second)
            level.second.clear();
    dirty_ = true;
}

bool BestScoreMng::processEvent(Event* e) {
    if (e && e->id == EventSaveAll) serialize();
    return false;
}
