#pragma once
// The battle's control strip: tower buttons dragged onto the field, the three ability
// buttons, the optional hero button, and the pause, speed, options and gem-shop buttons. It
// owns the drag-to-build gesture and the arm-then-drop ability gesture.
#include "base/Event.h"
#include "core/Ref.h"
#include "core/Types.h"
#include "data/Xml.h"
#include "gui/UIMenu.h"
#include <string>

namespace eng {
class MenuItem;
class ProgressTimer;
class Touch;
} // namespace eng
class AbilityBtn;
class CanBuildTower;
class AbilityProtocol;
class Button;
class UIScaleLabelToggleButton;

// "Controls" and "Tower" under the "HUD" layout element.
XmlNode getNodeControls();
XmlNode getNodeTower();

class TowerBtn : public eng::Ref {
public:
    TowerBtn(eng::MenuItem* item, double price, int towerId)
        : item_(item), price_(price), towerId_(towerId) {}
    eng::MenuItem* item() const { return item_.get(); }
    double price() const { return price_; }
    int towerId() const { return towerId_; }
    // By the whole part of the prices: 1 greater, -1 smaller, 0 equal.
    int priceCompare(const TowerBtn& other) const;

private:
    eng::RefPtr<eng::MenuItem> item_;
    double price_;
    int towerId_;
};

// Ascending by the whole part of the price; a later button replaces the minimum only when
// strictly cheaper.
void sort(eng::RefArray<TowerBtn>& list, int n);

class TowerMenu : public UIMenu, public EventObject {
public:
    enum { TagShield = 512 };
    static constexpr int kTowerCapacity = 7;
    static constexpr int kSlideTag = 2;
    static constexpr float kSlideTime = 0.2f;
    static constexpr float kDisarmFraction = 0.4f;
    static constexpr float kRadiusHideDelay = 0.5f;
    static constexpr int kHeroItem = 234;
    static constexpr int kNewTowerZ = 4;

    static TowerMenu* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool processEvent(Event* e) override;

    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    void touchCancelled(eng::Touch* touch) override;

    // --- buttons -------------------------------------------------------------------------
    void onPause(eng::Ref* sender);
    void onSpeed(eng::Ref* sender);
    void onOption(eng::Ref* sender);
    void onShop(eng::Ref* sender);
    void onCheatAddMoney(eng::Ref* sender);
    void onCheatGodMode(eng::Ref* sender);

    // --- queries -------------------------------------------------------------------------
    double getPriceInId(int type) const;
    AbilityProtocol* getAbility(int type) const;
    void verifyAvailabilityTowers();
    void btnEnabled(bool on);
    void pause();
    void resume();
    void appDidEnterBkg();
    // A tap on the field (or a release away from the buttons) with an armed ability.
    void tryUseAbility(eng::Touch* touch);

    const eng::RefArray<TowerBtn>& towerButtons() const { return towerBtns_; }
    const eng::RefArray<AbilityBtn>& abilityButtons() const { return abilityBtns_; }
    AbilityBtn* activeAbility() const { return activeAbility_; }
    int selectedTowerType() const { return selectedType_; }
    eng::Node* towerUnderPlacement() const { return newTower_.get(); }
    UIScaleLabelToggleButton* heroButton() const { return heroBtn_; }
    eng::ProgressTimer* heroCooldown() const { return heroCooldown_; }
    Button* pauseButton() const { return pause_; }
    Button* speedButton() const { return speed_; }
    Button* optionsButton() const { return options_; }
    Button* gemButton() const { return gem_; }
    float panelY() const { return panelY_; }
    // A dialog that must hold every touch is up: the end dialogs, the pause menu and its
    // options, the gem shop, or a help page.
    static bool isModalDialogShown();

private:
    void addHeroButton(XmlNode controls);
    void createTowersPanel();
    void createTowerButtons(XmlNode controls);
    void createTowersBtn(int id, const char* name, XmlNode controls);
    void createAbilityBtn(int id, const char* name, XmlNode controls);
    void showOrHideTowers(bool show);
    // The tower of the selected type, made and put in the world for the drag; false when none
    // can be made.
    bool createNewTower();
    // Whether the tower under placement may be built where it stands.
    bool canBuildHere();
    void moveNewTower(eng::Touch* touch);
    void moveAbility(eng::Touch* touch);
    void addNewTower();
    void removeNewTower();
    void hideRadius(eng::Touch* touch);
    void endRadiusAction();
    void useAbility(AbilityBtn* button, eng::Touch* touch);
    void disarm(AbilityBtn* button);
    void finishHeroAbil();
    AbilityBtn* abilityButtonOf(const eng::MenuItem* item) const;
    TowerBtn* towerButtonOf(const eng::MenuItem* item) const;
    // The range circle of the world (the level's indicator), or null.
    eng::Node* rangeCircle() const;

    Button* pause_ = nullptr;
    Button* speed_ = nullptr;
    Button* options_ = nullptr;
    Button* gem_ = nullptr;
    Button* money_ = nullptr;
    Button* shield_ = nullptr;
    eng::RefPtr<eng::Node> newTower_;
    eng::RefArray<TowerBtn> towerBtns_;
    eng::RefArray<AbilityBtn> abilityBtns_;
    std::string buySound_;
    UIScaleLabelToggleButton* heroBtn_ = nullptr;
    eng::ProgressTimer* heroCooldown_ = nullptr;
    float panelY_ = 0;
    AbilityBtn* activeAbility_ = nullptr;
    bool offer_ = false;
    AbilityBtn* offerBtn_ = nullptr;
    // A pause this menu asked for when it offered charges; withdrawn when the offer ends.
    bool offerPause_ = false;
    int selectedType_ = -1;
    eng::RefPtr<CanBuildTower> checker_;
};
