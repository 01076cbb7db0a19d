/*
 * Reaches the battle's dialogs by id; an unknown id counts as an empty slot, on which showing and
 * hiding do nothing.
 */
#include "gui/DlgMng.h"

DlgMng& DlgMng::getInstance() {
    static DlgMng instance;
    return instance;
}

void DlgMng::setDlg(Dialog* dialog, int id) {
    if (id < 0 || id >= DlgCount) return;
    slots_[id] = dialog;
}

Dialog* DlgMng::getDialog(int id) const {
    return id >= 0 && id < DlgCount ? slots_[id].get() : nullptr;
}

void DlgMng::show(int id) {
    if (Dialog* d = getDialog(id)) d->show();
}

void DlgMng::hide(int id) {
    if (Dialog* d = getDialog(id)) d->hide();
}

bool DlgMng::isShow(int id) const {
    Dialog* d = getDialog(id);
    return d && d->isVisible();
}

void DlgMng::showUpgradeMenu(Tower* tower) {
    // TowerMenuDialog is not a Dialog, so this casts across to it; a dialog without that interface
    // is left alone, as is an empty slot.
    if (auto* m = dynamic_cast<TowerMenuDialog*>(getDialog(DlgUpgradeMenu))) m->showForTower(tower);
}

void DlgMng::hideUpgradeMenu() {
    if (auto* m = dynamic_cast<TowerMenuDialog*>(getDialog(DlgUpgradeMenu))) m->hideMenu();
}

void DlgMng::clear() {
    for (auto& s : slots_)
        s.reset();
}
