#pragma once
// The menu over a tapped tower: sell (showing the refund), upgrade (money price, and the gem
// price when there is one), "max" once no upgrade is left, and the shop when the next level
// must be bought first. The tower's range is shown and the tower enlarged while it is open;
// any touch outside the buttons closes it, and so does the back key.
#include "base/Event.h"
#include "gui/Dialog.h"
#include "gui/DlgMng.h"
#include "gui/UIMenu.h"

class Tower;
class UIScaleLabelButton;

// Takes touches only while shown: on a button as a menu, elsewhere it closes the upgrade
// menu and swallows the touch.
class UpgradeMenu : public UIMenu {
public:
    static UpgradeMenu* create();
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    void touchCancelled(eng::Touch* touch) override;
};

class TowerUpMenu : public Dialog, public EventObject, public TowerMenuDialog {
public:
    enum { TagPower = 20, TagGemPanel = 22, TagGemPrice = 21, TagCurPower = 1, TagNextPower = 2 };
    static constexpr int kScaleTag = 1000;
    static constexpr float kEnlarge = 0.2f;
    static constexpr int kShopTab = 51;

    static TowerUpMenu* create();
    bool init() override;
    XmlNode xmlRoot() override;
    // "Atlas" texts without '/' are under "Images/".
    void loadAssets(XmlNode elem) override;
    void onEnter() override;
    void onExit() override;
    void hide() override;
    bool processEvent(Event* e) override;
    // The back key closes the menu, nothing more.
    void keyBackClicked() override { hide(); }

    void show(Tower* tower);
    void showForTower(Tower* tower) override { show(tower); }
    void hideMenu() override { hide(); }

    void sellTower(eng::Ref* sender);
    void upgradeTower(eng::Ref* sender);
    void onMax(eng::Ref* sender);
    void onShop(eng::Ref* sender);
    void gotoShop(float dt);

    Tower* tower() const;
    double refund() const { return refund_; }
    double nextPrice() const { return nextPrice_; }
    UIScaleLabelButton* sellButton() const { return sell_; }
    UIScaleLabelButton* upButton() const { return up_; }
    UIScaleLabelButton* maxButton() const { return max_; }
    UIScaleLabelButton* shopButton() const { return shop_; }
    UpgradeMenu* menu() const { return menu_; }

    // Whether the next level's item (if any) is bought; false at the top level.
    static bool unlookNextUpgrade(Tower* tower);

private:
    void updateButtons(Tower* tower);
    void runTowerScale(Tower* tower, float scale);

    eng::RefPtr<eng::Ref> tower_; // the Tower
    double refund_ = 0;
    double nextPrice_ = 0;
    float baseScale_ = 1;
    UIScaleLabelButton* sell_ = nullptr;
    UIScaleLabelButton* up_ = nullptr;
    UIScaleLabelButton* max_ = nullptr;
    UIScaleLabelButton* shop_ = nullptr;
    UpgradeMenu* menu_ = nullptr;
    // The pause asked for while the shop question is open.
    bool questionPause_ = false;
};
