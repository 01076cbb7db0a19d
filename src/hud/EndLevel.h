#pragma once
// The dialogs that end a battle (victory, defeat, the paid restart offer, survival's game
// over) and the pause menu. Each end dialog pauses the game while shown; its buttons live in
// a modal menu built from the layout's "Main" child.
#include "base/Event.h"
#include "gui/Dialog.h"

class ModalMenu;
class RateWindow;
class UserRank;
class WaitDlg;

class EndLevel : public Dialog {
public:
    static constexpr int kContentZ = 16;

    bool init() override;
    void show() override;
    void hide() override;
    // The advert request, 3 seconds after the dialog shows; once.
    virtual void showInterstitial(float dt);

    ModalMenu* content() const { return content_; }
    // The rating dialog this end dialog opened; null when none was due.
    RateWindow* rating() const { return rate_; }

protected:
    // The rating dialog on top of this one, when a rating is due.
    void offerRating();

    ModalMenu* content_ = nullptr;
    RateWindow* rate_ = nullptr; // a child
};

class Victory : public EndLevel {
public:
    static Victory* create();
    bool init() override;
    XmlNode xmlRoot() override;
    void show() override;
    void cbContinue(eng::Ref* sender);
    UserRank* rank() const { return rank_; }

private:
    UserRank* rank_ = nullptr;
};

class Defeat : public EndLevel {
public:
    static Defeat* create();
    XmlNode xmlRoot() override;
    void cbContinue(eng::Ref* sender);
};

class GameOver : public EndLevel {
public:
    enum { TagScore = 1, TagBest = 2, TagWaves = 3, TagBestWaves = 4 };
    static GameOver* create();
    XmlNode xmlRoot() override;
    void show() override;
    void cbContinue(eng::Ref* sender);
    void cbSubmit(eng::Ref* sender);
};

class DefeatRestart : public EndLevel, public EventObject {
public:
    enum { TagPrice = 10, TagMessage = 11, TagGems = 15 };
    static DefeatRestart* create();
    bool init() override;
    XmlNode xmlRoot() override;
    void show() override;
    void showInterstitial(float dt) override;
    void onEnter() override;
    void onExit() override;
    bool processEvent(Event* e) override;
    void cbRestart(eng::Ref* sender);
    void cbDefeat(eng::Ref* sender);

    int price() const { return price_; }
    int bonusMoney() const { return bonus_; }
    // Gems for a restart after `continues` bought ones: the cost doubled each time, held at
    // the largest int.
    static int restartPrice(int cost, int continues);
    // The money added to the checkpoint: difficulty x wave number, rounded, times 10.
    static int restartBonus(float difficulty, int waveNum);

private:
    int price_ = 0;
    int bonus_ = 0;
    WaitDlg* wait_ = nullptr;
};

class GameMenu : public Dialog {
public:
    enum { TagContent = 1 };
    static GameMenu* create();
    bool init() override;
    XmlNode xmlRoot() override;
    void show() override;
    void hide() override;
    void showInterstitial(float dt);

    void cbResume(eng::Ref* sender);
    void cbRestart(eng::Ref* sender);
    void cbOptions(eng::Ref* sender);
    void cbHelp(eng::Ref* sender);
    void onShop(eng::Ref* sender);
    void cbQuit(eng::Ref* sender);

private:
    eng::Node* content_ = nullptr;
};
