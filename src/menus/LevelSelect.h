#pragma once
// The survival level select: the campaign's levels on a scrolling strip, a padlock on every
// level not yet won (or whose item is not owned), the selected level's title, best survival
// result and faded picture, and the difficulty dialog before a level starts.
#include "gui/Scene.h"
#include "gui/Scroll.h"
#include "render/Sprite.h"

class DifficultyDlg;
namespace eng {
class MenuItem;
}

// One level on the strip: its picture (tag 0), padlock (tag 1) and frame.
class LevelIcon : public eng::Node {
public:
    static constexpr int kPictureTag = 0;
    static constexpr int kLockTag = 1;
    static LevelIcon* create(int index);
    eng::Sprite* picture() const { return picture_; }
    eng::Sprite* lock() const { return lock_; }

private:
    eng::Sprite* picture_ = nullptr; // children
    eng::Sprite* lock_ = nullptr;
};

class LevelScroller : public ScrollEx {
public:
    static LevelScroller* create(NewScrollCfg* cfg);
    explicit LevelScroller(NewScrollCfg* cfg) : ScrollEx(cfg) {}
    void createLevels();
};

class LevelSelect : public Scene, public ScrollDelegate {
public:
    static constexpr int kTitleTag = 4, kBestTag = 5, kMenuTag = 16, kPlayTag = 32;
    static constexpr int kStripTag = 1, kBkgTag = 2, kDialogZ = 32;
    static constexpr float kTapDistance = 10;

    ~LevelSelect() override;
    XmlNode xmlRoot() override { return menuLayout("SurvivalScreen"); }
    void loadingStep(int step) override;
    void onLoadFinish() override;
    void onExit() override;
    void keyBackClicked() override { cbBack(nullptr); }
    void onSetlectedItem(int index) override;

    void touchesBegan(const eng::TouchSet& ts) override;
    void touchesMoved(const eng::TouchSet& ts) override;
    void touchesEnded(const eng::TouchSet& ts) override;

    void cbPlay(eng::Ref* sender);
    void cbShop(eng::Ref* sender);
    void cbFortune(eng::Ref* sender);
    void cbBack(eng::Ref* sender);
    void showReview(float dt);

    void play();
    void setSelectLevel(int n);
    void setDifficulty(int d);
    void checkPlayBtn(int n);
    void showWavesSurvive();
    void aniBkg();

    int selectedLevel() const { return selected_; }
    LevelScroller* strip() const { return strip_; }
    eng::MenuItem* playButton() const { return playBtn_; }
    DifficultyDlg* difficultyDlg() const { return dialog_; }
    eng::Node* backgrounds() const { return bkg_; }

    // Whether the level at that index may be started here: won in the campaign and available.
    static bool isPlayable(int index);

private:
    void readBkgCfg();
    void createLevels();

    int selected_ = 1;
    int lastShown_ = -1;
    bool bkgEnabled_ = true;
    eng::Vec2 bkgPos_{240, 160};
    float fadeTime_ = 1, bkgScale_ = 2;
    int minOpacity_ = 0, maxOpacity_ = 64;
    LevelScroller* strip_ = nullptr; // children
    eng::Node* bkg_ = nullptr;
    DifficultyDlg* dialog_ = nullptr;
    eng::MenuItem* playBtn_ = nullptr; // inside the layout's menu
};
