#pragma once
// The home screen: a page container (tag 3) with the main page (1), the play page holding the
// "Resume" button (2) and the extra page (4); the play-mode, options and exit dialogs open over
// it. Entering it starts the menu music, the advertising request, the social login and the
// gem-credit query, and asks every manager to save.
#include "base/Event.h"
#include "gui/Scene.h"

namespace eng {
class LayerMultiplex;
}
class Label;

// A view of the page container: the page at an index, or none past the end.
class LayerMultiplexExtend {
public:
    explicit LayerMultiplexExtend(eng::LayerMultiplex* pages) : pages_(pages) {}
    eng::Node* getPage(unsigned index) const;

private:
    eng::LayerMultiplex* pages_;
};

// Whether a saved battle waits in slot 0.
bool savedBattleExists();

// Over every dialog of the menu screens.
constexpr int kMsgViewZ = 64;
// The notice boards of achievements reached while a menu screen is up.
void addMsgView(eng::Node* screen);

class MainMenu : public Scene, public EventObject {
public:
    static constexpr int kUserNameTag = 1;
    static constexpr int kResumeTag = 2;
    static constexpr int kPagesTag = 3;
    static constexpr int kPictureTag = 6;
    static constexpr int kExitTag = 20;
    static constexpr int kDialogZ = 32;
    static constexpr int kMainPage = 1;
    static constexpr int kPlayPage = 2;
    static constexpr int kExtraPage = 4;
    static constexpr int kMenuPriority = 1;

    ~MainMenu() override;
    XmlNode xmlRoot() override { return menuLayout("MainMenu"); }
    bool init() override;
    void loadingStep(int step) override;
    void onLoadFinish() override;
    void onExit() override;
    void keyBackClicked() override { onExit(nullptr); }
    bool processEvent(Event* e) override;

    // Layout callbacks.
    void onPlay(eng::Ref* sender);
    void onResume(eng::Ref* sender);
    void onCampaign(eng::Ref* sender);
    void onSurvival(eng::Ref* sender);
    void onOptions(eng::Ref* sender);
    void onTrophies(eng::Ref* sender);
    void onHelp(eng::Ref* sender);
    void onAbout(eng::Ref* sender);
    void onMain(eng::Ref* sender);
    void onExtra(eng::Ref* sender);
    void onShop(eng::Ref* sender);
    void onMoreGames(eng::Ref* sender);
    void onFriends(eng::Ref* sender);
    void onFacebook(eng::Ref* sender);
    void onExit(eng::Ref* sender);
    void noAction(eng::Ref* sender) { (void)sender; }

    void showInterstitial(float dt);

    eng::LayerMultiplex* pages() const;
    const std::string& musicName() const { return music_; }

private:
    void installBack();

    Label* userName_ = nullptr;
    std::string music_;
};
