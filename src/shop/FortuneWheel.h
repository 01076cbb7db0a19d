#pragma once
// The daily fortune wheel: eight sectors of prizes from the "fortune" document, one spin every
// so often. The first two spins are free; later ones need a rewarded video. It opens on top
// of the running screen and hands the screen back when it closes.
#include "actions/Actions.h"
#include "base/Event.h"
#include "gui/Dialog.h"
#include "gui/Scene.h"
#include "render/Sprite.h"
#include "shop/Item.h"
#include "shop/ItemMng.h"
#include "text/LabelTTF.h"
#include "ui/MenuItem.h"
#include <cstdint>
#include <functional>
#include <vector>

class WaitDlg;

// One sector's prize.
class FortuneItem : public eng::Ref {
public:
    FortuneItem(Item* item, bool canWin) : item_(item), canWin_(canWin) {}
    Item* getItem() const { return item_.get(); }
    bool getCanWin() const { return canWin_; }
    void setCanWin(bool v) { canWin_ = v; }

private:
    eng::RefPtr<Item> item_;
    bool canWin_ = false;
};
using FortuneList = std::vector<eng::RefPtr<FortuneItem>>;

// The pointer. Each step of its rotation lights the sector under it.
class FortuneArrow : public eng::Sprite {
public:
    static FortuneArrow* create();
    bool init() override;
    void setRotation(float deg) override;

    void setSector(eng::Sprite* s) { sector_ = s; }
    eng::Sprite* getSector() const { return sector_; }
    void setColors(std::vector<eng::Color3B> c) { colors_ = std::move(c); }
    const std::vector<eng::Color3B>& getColors() const { return colors_; }
    // The sector under the arrow; -1 before the first rotation.
    int getSectorIndex() const { return index_; }

    // The sector (0 … 7) an arrow at that angle points into.
    static int sectorOf(float angle);

private:
    eng::Sprite* sector_ = nullptr; // a sibling
    std::vector<eng::Color3B> colors_;
    int index_ = -1;
};

// Fast at first, slowing to a stop: sin(t^0.7 · π/2).
class FortuneEase : public eng::ActionEase {
public:
    static FortuneEase* create(eng::ActionInterval* inner);
    float ease(float t) const override;
};

class FortuneWheel;

// The prize dialog shown when the arrow stops.
class FortuneDlg : public Dialog, public EventObject {
public:
    static constexpr int kContentTag = 3, kPictureTag = 1, kNameTag = 4, kDescTag = 2, kHeadingTag = 5;

    static FortuneDlg* create();
    bool init() override;
    XmlNode xmlRoot() override;
    void onEnter() override;
    void onExit() override;
    bool processEvent(Event* e) override;
    void keyBackClicked() override { cbBack(nullptr); }

    void show() override;
    void hide() override;
    void cbBack(eng::Ref* sender);
    // The prize's name and description in the current language.
    void updateTexts();

    Item* getPrize() const { return prize_.get(); }
    eng::Node* getContent() const { return content_; }

private:
    eng::Node* content_ = nullptr; // a child
    eng::RefPtr<Item> prize_;
};

class FortuneWheel : public Scene, public EventObject {
public:
    // Wheel states.
    enum State { StateWait = 0, StateFree = 1, StateVideo = 2 };
    static constexpr int kSectors = 8;
    static constexpr int kRootTag = 1, kCentreTag = 60, kTitleTag = 21, kInfoTag = 22, kButtonsTag = 2,
                         kSpinTag = 90, kPicturesTag = 4;
    static constexpr int kSpinActionTag = 1;
    static constexpr int kDialogZ = 100, kWaitZ = 32, kArrowZ = 8, kSectorZ = 5, kBadgeZ = 6;
    static constexpr int kHeroItem = ItemHero;
    // Tries before the shuffle and the draw take the sure way instead of another random one.
    static constexpr int kMaxShuffles = 64, kMaxDraws = 64;
    static constexpr float kSpinTime = 5, kSpinDelay = 0.5f;

    // The wheel for SceneMng::goFortune; null when it cannot be built or one is open already.
    static FortuneWheel* create();
    // The wheel on the stage, if any.
    static FortuneWheel* current();

    FortuneWheel();
    ~FortuneWheel() override;
    bool init() override;
    XmlNode xmlRoot() override { return menuLayout("Fortune"); }
    void loadingStep(int step) override;
    void onLoadFinish() override;
    void onExit() override;
    void keyBackClicked() override {}
    bool processEvent(Event* e) override;

    void cbTwist(eng::Ref* sender);
    void cbClose(eng::Ref* sender);
    void onOfferWall(eng::Ref* sender);

    void updateWheel();
    void updateAllItems();
    void sortItems();
    void checkWinItems();
    void shuffleItems();
    bool haveWinItem() const;
    void updateItemsUI();
    void updateTexts();
    void updateTime(float dt);
    void updateState() { state_ = fortuneState(); }
    void finishAnimation();

    int getState() const { return state_; }
    bool isSpun() const { return spun_; }
    Item* getWonItem() const { return won_.get(); }
    int getWonSector() const { return wonSector_; }
    const FortuneList& getSectors() const { return items_; }
    FortuneArrow* getArrow() const { return arrow_.get(); }
    FortuneDlg* getDialog() const { return dialog_; }
    WaitDlg* getWaitDialog() const { return wait_; }
    eng::MenuItem* getSpinButton() const { return spinBtn_; }
    eng::LabelTTF* getSpinLabel() const;
    eng::LabelTTF* getInfoLabel() const { return info_; }
    bool isSpinning() const;
    // The wheel's own buttons (spin, close) take touches.
    void setButtonsEnabled(bool on);

    // --- what carries the wheel across runs ----------------------------------------------
    // The state rule: wait until the time between spins has passed since the last spin
    // (a clock set back counts as passed), then free for the first two spins or after a
    // video, else a video is needed.
    static int fortuneState();
    // Logs "FortuneState %d"; true when a spin is due (free or by video).
    static bool needShowFortune();
    // Device clock now − the last spin, in seconds.
    static int64_t getDeltaTime();
    // Seconds until the next spin (0 when one is due).
    static int64_t secondsToNextSpin();
    static int64_t lastTwist();
    static int twistCount();
    // The device clock; tests set their own (empty: the system clock).
    static void setClock(std::function<int64_t()> clock);
    static int64_t now();

    // The countdown text: "%02d:%02d:%02d".
    static std::string formatCountdown(int64_t seconds);
    // The sectors of a prize set for that spin count, from the document's sets (for tests and
    // tools; the wheel uses its own count).
    static FortuneList itemsForSpin(XmlNode doc, int spinCount);
    // A prize that can always be won: a repeatable item of the catalogue, gem prizes first.
    static Item* fallbackPrize();
    // Marks the winnable sectors (the hero on the hero's spin; else the set's own marks, or
    // the last gem prize, or any repeatable prize), fills a short set up to eight with the
    // fallback prize and shuffles until a winner is among the first eight: a bounded number of
    // times, then one is moved there. Ends for any set, winnable or not.
    static void arrangeSectors(FortuneList& items, int spinCount, int heroSpin);

private:
    void textsLater(float dt);
    void finishLoading(float dt);
    void tickTime(float dt);
    void spin();

    eng::RefPtr<FortuneArrow> arrow_;
    eng::Sprite* highlight_ = nullptr;
    FortuneList items_;
    bool spun_ = false;
    int state_ = StateWait;
    int twistTime_ = 600, heroSpin_ = 120;
    eng::RefPtr<Item> won_;
    int wonSector_ = -1;
    eng::LabelTTF* info_ = nullptr;
    float infoSize_ = 0;
    eng::MenuItem* spinBtn_ = nullptr;
    float spinSize_ = 0;
    FortuneDlg* dialog_ = nullptr;
    WaitDlg* wait_ = nullptr;
    eng::Node* badges_ = nullptr;
    bool countdown_ = false;
    bool finished_ = false;
};
