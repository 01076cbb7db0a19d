/*
 * Follows the level in play for the battle rules. The index is clamped against the level
 * catalogue, the survival loop count and modifier combine into one scaling factor, and a
 * castle-damaged event with 0 lives puts the loaded level into state 3, which means lost.
 */
#include "battle/GameInfo.h"
#include "base/EventMng.h"
#include "progress/LevelMng.h"
#include <cmath>

namespace {
int catalogueLevels() {
    return LevelMng::getInstance()->levelsCount();
}
} // namespace

GameInfo::GameInfo() {
    attach();
}

void GameInfo::attach() {
    if (EventMng::getInstance().registrationCount(this) == 0) AddEventListener(EventCastleDamaged, this);
}

void GameInfo::detach() {
    RemoveAllEventListener(this);
}

// With 10 levels, 12 becomes 9 and -1 becomes 0.
void GameInfo::setLevel(int i) {
    int n = catalogueLevels();
    if (n <= 0 || i < 0)
        level_ = 0;
    else
        level_ = i < n ? i : n - 1;
}

bool GameInfo::lastLevel() const {
    int n = catalogueLevels();
    return n <= 0 || level_ >= n - 1;
}

// Compounds per loop: a modifier of 1.5 gives 1.5 at iteration 1 and 2.25 at iteration 2.
float GameInfo::survivalModifier() const {
    if (iteration_ == 0) return 1.f;
    return std::pow(modifier_, static_cast<float>(iteration_));
}

int GameInfo::waveNum() const {
    ILevelState* state = loadedLevelState();
    return (state ? state->waveNum() : 0) + 1;
}

void GameInfo::setLoadedLevel(eng::Ref* ref, ILevelState* state) {
    levelRef_ = ref;
    // A null ref drops the state as well, so the view is not kept without the reference that holds
    // its object.
    levelState_ = ref ? state : nullptr;
}

void GameInfo::serialize(XmlNode root) const {
    if (!root) return;
    xml_set_attr_int(root, "level", level_);
    XmlNode info = xml_add_child(root, "LevelsInfo");
    xml_set_txt_int(xml_add_child(info, "iteration"), iteration_);
    xml_set_txt_float(xml_add_child(info, "survivalModifier"), modifier_);
}

void GameInfo::deserialize(XmlNode root) {
    XmlNode info = xml_child(root, "LevelsInfo");
    iteration_ = xml_txt_int(xml_child(info, "iteration"), 0);
    // A negative count would turn the power into a division: modifier 2 at -1 gives 0.5.
    if (iteration_ < 0) iteration_ = 0;
    modifier_ = xml_txt_float(xml_child(info, "survivalModifier"), 0.f);
}

bool GameInfo::processEvent(Event* e) {
    // Only a real payload of 0 lives means the castle fell.
    if (e && e->id == EventCastleDamaged && e->data && IntFromEventData(e) == 0) {
        if (ILevelState* state = loadedLevelState()) state->setState(3);
    }
    return false;
}
