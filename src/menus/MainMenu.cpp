/*
 * Runs the home screen: it prepares the layout in steps, opens dialogs over the page container and
 * leaves for other scenes through SceneMng. The last loading step sets loaded_, which onLoadFinish
 * needs before it can switch to the main page. The battle handlers first set up the shared Game
 * object and then change scene; the play-mode dialog calls the same handlers. Back presses arrive
 * through one director callback, which this screen and its dialogs take over in turn.
 */
#include "menus/MainMenu.h"
#include "base/CALog.h"
#include "base/CBDelegate.h"
#include "base/EventMng.h"
#include "base/HostCalls.h"
#include "battle/Game.h"
#include "data/Stringss.h"
#include "gui/ExitConfirm.h"
#include "gui/GuiCallbacks.h"
#include "gui/GuiText.h"
#include "gui/Label.h"
#include "gui/MsgView.h"
#include "gui/SceneMng.h"
#include "menus/AwardsMenu.h"
#include "menus/GameOptions.h"
#include "menus/MenuLayout.h"
#include "menus/PlayModeSelectorMenu.h"
#include "menus/OptionsMenu.h"
#include "progress/SaveGameMng.h"
#include "progress/SocialAuth.h"
#include "scene/Director.h"
#include "sound/BackgroundMusic.h"
#include "sound/SoundControl.h"

// The last three names are bound to noAction, so their buttons are accepted but do nothing.
GUI_CALLBACK(MainMenu, "onPlay:", onPlay)
GUI_CALLBACK(MainMenu, "onResume:", onResume)
GUI_CALLBACK(MainMenu, "onCampaign:", onCampaign)
GUI_CALLBACK(MainMenu, "onSurvival:", onSurvival)
GUI_CALLBACK(MainMenu, "onOptions:", onOptions)
GUI_CALLBACK(MainMenu, "onTrophies:", onTrophies)
GUI_CALLBACK(MainMenu, "onHelp:", onHelp)
GUI_CALLBACK(MainMenu, "onAbout:", onAbout)
GUI_CALLBACK(MainMenu, "onMain:", onMain)
GUI_CALLBACK(MainMenu, "onExtra:", onExtra)
GUI_CALLBACK(MainMenu, "onShop:", onShop)
GUI_CALLBACK(MainMenu, "onMoreGames:", onMoreGames)
GUI_CALLBACK(MainMenu, "onFriends:", onFriends)
GUI_CALLBACK(MainMenu, "onFacebook:", onFacebook)
GUI_CALLBACK(MainMenu, "onExit:", onExit)
GUI_CALLBACK(MainMenu, "onScores:", noAction)
GUI_CALLBACK(MainMenu, "onGCLeaderboard:", noAction)
GUI_CALLBACK(MainMenu, "onSubscribe:", noAction)

eng::Node* LayerMultiplexExtend::getPage(unsigned index) const {
    // A negative number passed as the unsigned index becomes huge and so also gives null.
    if (!pages_ || index >= pages_->getPageCount()) return nullptr;
    return pages_->getPage(index);
}

bool savedBattleExists() {
    SaveSlot* saved = SaveGameMng::getInstance()->getSlot(0);
    // A slot that exists but is not sound counts as no saved battle, which keeps the Resume
    // buttons disabled.
    return saved && saved->isSound();
}

namespace {

// The first menu item with that tag anywhere below `node`.
eng::MenuItem* findItem(eng::Node* node, int tag) {
    // Searches depth first. A node with the right tag that is not a menu item does not match, but
    // its children are still searched.
    if (!node) return nullptr;
    for (eng::Node* c : node->getChildren()) {
        if (auto* item = dynamic_cast<eng::MenuItem*>(c))
            if (c->getTag() == tag) return item;
        if (eng::MenuItem* found = findItem(c, tag)) return found;
    }
    return nullptr;
}

std::string localized(const char* key) {
    Text* t = Stringss::getInstance().getString(key);
    return t ? t->str() : std::string();
}

} // namespace

void addMsgView(eng::Node* screen) {
    if (!screen) return;
    if (MsgView* mv = MsgView::create()) {
        mv->setPosition(eng::Vec2(240, 275)); // where the battle has it: the layout's boards fit both
        screen->addChild(mv, kMsgViewZ);
    }
}

MainMenu::~MainMenu() {
    if (!eng::Director::exists()) return;
    eng::Director& d = eng::Director::instance();
    // The callback captures this and must go with the screen, unless a different target has
    // replaced it.
    if (d.getViewBackCallback().target == this) d.setViewBackCallback({});
}

bool MainMenu::init() {
    if (!Scene::init()) return false;
    setKeypadEnabled(true);
    return true;
}

eng::LayerMultiplex* MainMenu::pages() const {
    // Looked up on each call; the result is null when the layout has no page container, so callers
    // test it.
    return dynamic_cast<eng::LayerMultiplex*>(getChildByTag(kPagesTag));
}

void MainMenu::installBack() {
    // Replaces whatever callback was set before. A dialog's show() does the same to this one,
    // which is why onMain installs it again.
    eng::Director::instance().setViewBackCallback({this, [this] { keyBackClicked(); }});
}

void MainMenu::loadingStep(int step) {
    switch (step) {
    case 0:
        // Stays null if the layout has no such label; processEvent tests for that.
        userName_ = dynamic_cast<Label*>(getChildByTag(kUserNameTag));
        coverScreen(getChildByTag(kPictureTag));
        centerButtonLabels(this);
        // Behind every dialog opened over the menu, whose menus keep the default priority.
        setMenusTouchPriority(this, kMenuPriority);
        break;
    case 1:
        // Built and dropped: its initialisation loads the volume dialog's assets.
        GameOptions::create(); // autoreleased: gone at the end of the frame
        break;
    default:
        addMsgView(this);
        music_ = xml_txt_str(xml_child(root_, "Music"));
        installBack();
        loaded_ = true;
        break;
    }
}

void MainMenu::onLoadFinish() {
    CALog("MainMenu::onLoadFinish");
    setKeypadEnabled(true);
    // The play page is fetched from the container by index, because a page that is not shown is
    // not among its children and a search from the screen would miss it.
    if (eng::MenuItem* resume = findItem(LayerMultiplexExtend(pages()).getPage(kPlayPage), kResumeTag))
        resume->setEnabled(savedBattleExists());
    AddEventListener(EventUserNameChanged, this);
    onMain(nullptr);
    if (!music_.empty()) BackgroundMusic::getInstance().playFade(music_, true, 0, 1);
    CBDelegate::getInstance().run(this, ENG_SCHEDULE(MainMenu::showInterstitial));
    socialAuth();
    CALog("querying gear");
    jqueryGear();
    // The event is a local, so the pointer passed to SendEvent is valid only until this function
    // returns.
    Event e;
    e.id = EventSaveAll;
    e.sender = this;
    SendEvent(&e);
}

void MainMenu::showInterstitial(float dt) {
    (void)dt;
    CBDelegate::getInstance().showWithMessage("Main Menu");
    // Removes its own schedule, so the message is requested once per visit rather than on every
    // tick.
    unschedule(ENG_SCHEDULE(MainMenu::showInterstitial));
}

// The scene's leaving hook, distinct from the overload with a sender, which asks whether to quit.
// It drops the event listeners and timers that onLoadFinish set up.
void MainMenu::onExit() {
    CALog("MainMenu::onExit");
    RemoveAllEventListener(this);
    unscheduleAllSelectors();
    Scene::onExit();
}

bool MainMenu::processEvent(Event* e) {
    // For this event, data is read as a C string. The result is false whether or not the name was
    // taken.
    if (e && e->id == EventUserNameChanged && e->data && userName_) {
        userName_->setString(static_cast<const char*>(e->data));
        return false;
    }
    return false;
}

template <class D> static void openDialog(eng::Node* parent, int z) {
    D* dlg = D::create();
    if (!dlg) return;
    // Added before show() so the parent holds the dialog; the play-mode dialog also finds its menu
    // through that parent.
    parent->addChild(dlg, z);
    dlg->show();
}

void MainMenu::onPlay(eng::Ref* sender) {
    (void)sender;
    if (loaded_) openDialog<PlayModeSelectorMenu>(this, kDialogZ);
}

void MainMenu::onResume(eng::Ref* sender) {
    (void)sender;
    // Makes no check of its own that a battle is saved; it relies on the Resume buttons being
    // disabled by savedBattleExists.
    Game::getInstance().setGameStart(GameStartResume);
    SceneMng::goResumeGame(0);
}

void MainMenu::onCampaign(eng::Ref* sender) {
    (void)sender;
    Game& g = Game::getInstance();
    g.setGameStart(GameStartNew);
    // The mode is set after the reset, so the reset cannot overwrite it. Mode 0 goes with the
    // campaign.
    g.resetGameValue();
    g.setGameMode(0);
    SceneMng::goCampaign();
}

void MainMenu::onSurvival(eng::Ref* sender) {
    (void)sender;
    Game& g = Game::getInstance();
    g.setGameStart(GameStartNew);
    g.resetGameValue();
    // Same order as in onCampaign, with mode 1 for survival.
    g.setGameMode(1);
    SceneMng::goSurvival();
}

void MainMenu::onOptions(eng::Ref* sender) {
    (void)sender;
    if (loaded_) openDialog<OptionsMenu>(this, kDialogZ);
}

void MainMenu::onTrophies(eng::Ref* sender) {
    (void)sender;
    if (!loaded_) return;
    // Opened again: the same dialog, its summary brought up to date.
    for (eng::Node* c : getChildren())
        if (auto* awards = dynamic_cast<AwardsMenu*>(c)) {
            awards->show();
            return;
        }
    // Reached when no awards dialog is among the children yet.
    openDialog<AwardsMenu>(this, kDialogZ);
}

void MainMenu::onHelp(eng::Ref* sender) {
    (void)sender;
    SceneMng::goHelp();
}

void MainMenu::onAbout(eng::Ref* sender) {
    (void)sender;
    SceneMng::goAbout();
}

void MainMenu::onMain(eng::Ref* sender) {
    (void)sender;
    if (!loaded_) return;
    if (eng::LayerMultiplex* p = pages()) p->switchTo(kMainPage);
    // Going back to the main page also reclaims the back button from a dialog that took it.
    installBack();
}

void MainMenu::onExtra(eng::Ref* sender) {
    (void)sender;
    if (!loaded_) return;
    // The page is checked first, so a layout without an extra page stays where it is.
    if (eng::LayerMultiplex* p = pages(); p && LayerMultiplexExtend(p).getPage(kExtraPage))
        p->switchTo(kExtraPage);
}

void MainMenu::onShop(eng::Ref* sender) {
    (void)sender;
    // A battle in progress is written to slot 0 before leaving, the slot that savedBattleExists
    // and onResume use.
    if (Game::getInstance().gameInfo() && Game::getInstance().gameInfo()->loadedLevelState())
        SaveGameMng::getInstance()->saveGame(0);
    SoundControl::getInstance().stopAll();
    SceneMng::goShop();
}

void MainMenu::onMoreGames(eng::Ref* sender) {
    (void)sender;
    jshowMoreGames();
}

void MainMenu::onFriends(eng::Ref* sender) {
    (void)sender;
    // The temporary strings live until the end of the whole call, so both pointers stay valid
    // during it.
    jshowMail(localized("mail_title").c_str(), localized("mail_msg").c_str());
}

void MainMenu::onFacebook(eng::Ref* sender) {
    (void)sender;
    std::string address = xml_txt_str(xml_child(root_, "SocialPage"));
    if (!address.empty()) jopenUrl(address.c_str());
}

void MainMenu::onExit(eng::Ref* sender) {
    (void)sender;
    // The tag marks a confirmation already open. The back key also leads here, so repeated presses
    // do not stack dialogs.
    if (!loaded_ || getChildByTag(kExitTag)) return;
    ExitConfirm* dlg = ExitConfirm::create();
    if (!dlg) return;
    addChild(dlg, kDialogZ, kExitTag);
    dlg->show();
}
