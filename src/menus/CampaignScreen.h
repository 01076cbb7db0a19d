#pragma once
// The campaign map: one castle per level reached on a map that scrolls sideways (view tag 40,
// map content 41, castle menu 42), the won castles with their stars, a waving flag on the level
// reached but not yet won, an axe on the selected level and a pulsing marker on a level that
// must first be bought, a padlock where a level is not reached yet. A tap on a castle selects it and opens
// the difficulty dialog; a drag only scrolls. The bar below leads back, to the shop and to the fortune wheel.
#include "base/Event.h"
#include "gui/Scene.h"
#include <vector>

class DifficultyDlg;
#include "gui/AnimSprites.h"
namespace eng {
class MenuItem;
class ScrollView;
} // namespace eng

class CampaignScreen : public Scene, public EventObject {
public:
    static constexpr int kGemsTag = 2, kBarTag = 16, kPromoTag = 99;
    static constexpr int kViewTag = 40, kMapTag = 41, kCastlesTag = 42;
    static constexpr int kFlagZ = 20, kNeedBuyZ = 21, kAxeZ = 22, kDialogZ = 32, kBuyGemsZ = 100;
    static constexpr int kDefaultRankZ = 17;
    static constexpr int kShopLevelTab = 52;
    static constexpr unsigned kMaxCastles = 8;
    // Farther than this (points) between touch-down and release, a touch was a drag.
    static constexpr float kTapDistance = 12;

    ~CampaignScreen() override;
    bool init() override;
    XmlNode xmlRoot() override { return menuLayout("CampaignScreen"); }
    void loadingStep(int step) override;
    void onLoadFinish() override;
    void onExit() override;
    void keyBackClicked() override { cbBack(nullptr); }
    bool processEvent(Event* e) override;

    // Only to tell a tap on a castle from a drag of the map; never claims the touch.
    bool touchBegan(eng::Touch* t) override;

    // Layout callbacks.
    void cbBack(eng::Ref* sender);
    void cbPlay(eng::Ref* sender);
    void cbShop(eng::Ref* sender);
    void cbBuyGear(eng::Ref* sender);
    void cbFortune(eng::Ref* sender);
    void cbGotoSite(eng::Ref* sender);
    void onCastle(eng::Ref* sender);

    void setLevel(unsigned level);
    void play();
    void showAlert();
    void gotoShop(bool showItem);
    void goShopAfterBuyLevel(float dt);
    void showBrambleButton();
    void updateGear();
    void upGear(float dt);
    void showReview(float dt);

    unsigned selectedLevel() const { return selected_; }
    int lastUnlocked() const { return lastUnlocked_; }
    const std::vector<eng::MenuItem*>& castles() const { return castles_; }
    eng::ScrollView* mapView() const { return view_; }
    eng::Node* flag() const { return flag_; }
    eng::Node* axe() const { return axe_; }
    eng::Node* needBuy() const { return needBuy_; }
    const std::vector<eng::Node*>& locks() const { return locks_; }
    eng::Node* promoButton() const { return promo_; }
    DifficultyDlg* difficultyDlg() const { return dialog_; }
    bool fortunePending() const { return fortunePending_; }

    // The level chosen last while this process runs (-1 before any).
    static int lastSelectedLevel();
    static void resetLastSelectedLevel();

private:
    void addCastle();
    void addMarks();
    // A padlock where each level not reached yet will stand.
    void addLocks();
    // Scrolls the map so that the castle is as near the middle of the view as the map allows.
    void scrollTo(eng::Node* castle);

    int phase_ = 0;
    int lastUnlocked_ = -1;
    unsigned selected_ = 0;
    std::vector<eng::MenuItem*> castles_; // inside the castle menu
    eng::ScrollView* view_ = nullptr;     // children of the layout
    eng::Node* map_ = nullptr;
    eng::Node* castleMenu_ = nullptr;
    eng::Node* promo_ = nullptr;
    XmlNode castleCursor_ = nullptr;
    int castleCount_ = 0;
    XmlNode emptyCastle_ = nullptr, rank_ = nullptr;
    int rankZ_ = kDefaultRankZ;
    eng::Vec2 flagOffset_;
    AnimationSprite* flag_ = nullptr; // on the map
    AnimationSprite* axe_ = nullptr;
    eng::Node* needBuy_ = nullptr;
    std::vector<eng::Node*> locks_;
    DifficultyDlg* dialog_ = nullptr;
    bool fortunePending_ = false;
    eng::Vec2 touchDown_; // the map's offset when the last touch began
};
