#pragma once
// The battle's dialogs by slot. Each slot retains its dialog until it is replaced or emptied;
// the battle screen empties them all when it goes.
#include "gui/Dialog.h"

enum _DlgId {
    DlgGameMenu = 0,
    DlgOptions = 1,
    DlgGameOver = 2,
    DlgVictory = 3,
    DlgDefeat = 4,
    DlgHud = 5,
    DlgUpgradeMenu = 6,
    // 7 ... 10 are not used
    DlgDefeatRestart = 11,
    DlgBuyGems = 12,
    DlgCount = 13
};

class Tower;

// What the upgrade menu in slot 6 offers the registry.
class TowerMenuDialog {
public:
    virtual ~TowerMenuDialog() = default;
    virtual void showForTower(Tower* tower) = 0;
    virtual void hideMenu() = 0;
};

class DlgMng {
public:
    static DlgMng& getInstance();

    // Retains the dialog in the slot and releases the one it held; null empties the slot.
    // Ids outside 0 ... 12 are ignored.
    void setDlg(Dialog* dialog, int id);
    void show(int id);
    void hide(int id);
    Dialog* getDialog(int id) const;
    // The slot's dialog is visible; false for an empty slot.
    bool isShow(int id) const;

    void showUpgradeMenu(Tower* tower);
    void hideUpgradeMenu();
    void hudRebuildValue() {}

    // Empties every slot.
    void clear();

private:
    DlgMng() = default;
    eng::RefPtr<Dialog> slots_[DlgCount];
};
