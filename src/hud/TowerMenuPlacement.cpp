// The drag-to-build half of the build menu: the tower buttons, the tower made when the finger
// leaves its button, moved cell by cell with the range circle, built or dropped on release.
#include "base/EventMng.h"
#include "battle/Field.h"
#include "battle/Game.h"
#include "battle/Level.h"
#include "gui/Buttons.h"
#include "gui/GuiFactory.h"
#include "hud/RangeCircle.h"
#include "hud/TowerMenu.h"
#include "sound/SoundControl.h"
#include "towers/CanBuildTower.h"
#include "towers/Tower.h"
#include "towers/TowerFactory.h"
#include <cmath>
#include <string>

namespace {
// The index is the tower type id. The strings are looked up as elements under "Controls", so their
// spelling must match the layout.
const char* const kTowerButtons[TowerMenu::kTowerCapacity] = {
    "TowerLigth", "TowerHeavy", "TowerIce", "TowerLightning", "TowerPoison", "TowerMega", "TowerBlade"};

// Null when the loaded level is not a Level; createTowerButtons then makes no buttons.
Level* loadedLevel() {
    return dynamic_cast<Level*>(Game::getInstance().gameInfo()->getLoadedLevel());
}
} // namespace

void TowerMenu::createTowerButtons(XmlNode controls) {
    Level* level = loadedLevel();
    for (int id = 0; id < kTowerCapacity; ++id)
        if (level && level->isUnlockTower(id)) createTowersBtn(id, kTowerButtons[id], controls);
}

void TowerMenu::createTowersBtn(int id, const char* name, XmlNode controls) {
    Tower* probe = TowerFactory::newTower(id); // only for its price
    if (!probe) return;
    double price = probe->info().price;
    UIScaleLabelButton* item = GUIFactory::ScaleLabelButton(xml_child(controls, name), nullptr, nullptr);
    if (!item) return;
    // Only the label is cut to a whole number: 75.9 shows as 75 while TowerBtn keeps 75.9. An
    // infinite or NaN price shows 0, since converting it to an integer is undefined.
    double whole = std::isfinite(price) ? std::trunc(price) : 0;
    item->setString(std::to_string((long long)whole));
    towerBtns_.push_back(eng::autoreleased(new TowerBtn(item, price, id)));
}

// The tower joins the world at once, not yet activated, and the button row slides away to free the
// field.
bool TowerMenu::createNewTower() {
    if (selectedType_ < 0) return false;
    Tower* t = TowerFactory::newTower(selectedType_);
    if (!t) {
        selectedType_ = -1;
        return false;
    }
    newTower_ = t;
    // A new drag looks at the field as it is now.
    if (checker_) checker_->resetCache();
    Game::getInstance().addGameObj(t, kNewTowerZ);
    showOrHideTowers(false);
    return true;
}

// Tests the snapped position, where the tower would really stand; without a checker nothing can be
// built.
bool TowerMenu::canBuildHere() {
    auto* t = dynamic_cast<Tower*>(newTower_.get());
    return t && checker_ && checker_->isCanBuildTower(t->getPosition());
}

void TowerMenu::moveNewTower(eng::Touch* touch) {
    auto* t = dynamic_cast<Tower*>(newTower_.get());
    if (!t) return;
    Game& g = Game::getInstance();
    eng::Vec2 p = g.touchToWorld(touch) + g.options().towerOffset;
    // Tested at the finger's point plus the offset, before snapping to the cell. This only picks
    // the circle's colour; canBuildHere decides on release.
    bool ok = checker_ && checker_->isCanBuildTower(p);
    t->setPosition(Field::getInstance().screenToCenterCell(p));
    Tower::setZ(t, kNewTowerZ, false);
    rangecircle::showFor(ok ? 0 : 1, t);
}

void TowerMenu::addNewTower() {
    eng::RefPtr<Tower> t(dynamic_cast<Tower*>(newTower_.get()));
    if (!t) return;
    Game& g = Game::getInstance();
    double price = getPriceInId(selectedType_);
    // The price shown is the price taken, and only when the money covers it.
    if (price > g.playerInfo()->money()) {
        removeNewTower();
        return;
    }
    // Read before resetCache below, while the checker still holds the result of canBuildHere's
    // test.
    bool rebuild = checker_ && checker_->needRebuildPath();
    t->activate();
    rangecircle::hide();
    Tower::setZ(t.get(), kNewTowerZ, false);
    g.subPlayerMoney(price);
    if (!buySound_.empty()) SoundControl::getInstance().queue(buySound_);
    if (rebuild) g.rebuildEnemyPath(false);
    // Listeners get a pointer to this copy, so it keeps its value even if selectedType_ changes
    // while they run.
    int type = selectedType_;
    Event e = CreateEvent(EventTowerBuilt, this, &type);
    SendEvent(&e);
    if (checker_) checker_->resetCache();
    // The built tower now belongs to the field; letting go of it here keeps a later removeNewTower
    // from deleting it.
    newTower_ = nullptr;
    selectedType_ = -1;
}

// Also works with no tower under placement: the cast gives null, and only the circle and the
// chosen type are cleared.
void TowerMenu::removeNewTower() {
    if (auto* t = dynamic_cast<GameObj*>(newTower_.get())) t->del();
    newTower_ = nullptr;
    rangecircle::hide();
    selectedType_ = -1;
}
