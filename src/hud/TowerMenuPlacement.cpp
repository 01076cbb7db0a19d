// The drag-to-build half of the build menu.
#include "hud/TowerMenu.h"

bool TowerMenu::createNewTower() {
    return false;
}

bool TowerMenu::canBuildHere() {
    return false;
}

void TowerMenu::moveNewTower(eng::Touch* touch) {
    (void)touch;
}

void TowerMenu::addNewTower() {}

void TowerMenu::removeNewTower() {
    newTower_ = nullptr;
    selectedType_ = -1;
}
