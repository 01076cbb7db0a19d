/*
 * Runs the dialogs that end or interrupt a battle, and the ways out of it. EndLevel::show pauses
 * the game once per showing, stops the music, may offer a rating and schedules an interstitial.
 * Buttons that leave for another scene release that pause first. DefeatRestart sells a replay of
 * the wave: it edits and saves the checkpoint in slot 1, takes the gems, then resumes from that
 * slot. GameMenu relies on its opener for the pause, and saves to slot 0 when the player quits or
 * goes to the shop or help.
 */
#include "hud/EndLevel.h"
#include "base/CALog.h"
#include "base/CBDelegate.h"
#include "base/EventMng.h"
#include "base/GamePause.h"
#include "battle/BattleSaves.h"
#include "battle/Difficulty.h"
#include "battle/Game.h"
#include "data/StringsFormat.h"
#include "data/Stringss.h"
#include "gui/DlgMng.h"
#include "gui/GuiCallbacks.h"
#include "gui/GuiFactory.h"
#include "gui/Scene.h"
#include "gui/SceneMng.h"
#include "gui/ScreenAdapt.h"
#include "gui/UIMenu.h"
#include "gui/WaitDlg.h"
#include "progress/BestScoreMng.h"
#include "progress/LevelMng.h"
#include "progress/Profile.h"
#include "progress/RateWindow.h"
#include "progress/Review.h"
#include "progress/SaveGameMng.h"
#include "progress/UserData.h"
#include "progress/UserRank.h"
#include "sound/BackgroundMusic.h"
#include "sound/SoundControl.h"
#include "text/LabelTTF.h"
#include "progress/Statistics.h"
#include <climits>
#include <ctime>
#include <vector>
#include <cmath>

GUI_CALLBACK(Victory, "cbContinue:", cbContinue)
GUI_CALLBACK(Defeat, "cbContinue:", cbContinue)
GUI_CALLBACK(GameOver, "cbContinue:", cbContinue)
GUI_CALLBACK(GameOver, "cbSubmit:", cbSubmit)
GUI_CALLBACK(DefeatRestart, "cbRestart:", cbRestart)
GUI_CALLBACK(DefeatRestart, "cbDefeat:", cbDefeat)
GUI_CALLBACK(GameMenu, "cbResume:", cbResume)
GUI_CALLBACK(GameMenu, "cbRestart:", cbRestart)
GUI_CALLBACK(GameMenu, "cbOptions:", cbOptions)
GUI_CALLBACK(GameMenu, "cbHelp:", cbHelp)
GUI_CALLBACK(GameMenu, "onShop:", onShop)
GUI_CALLBACK(GameMenu, "cbQuit:", cbQuit)

namespace {

// A tag the layout lacks, or one on a node that is no label, is skipped.
void setLabel(eng::Node* dialog, int tag, const std::string& text) {
    if (auto* l = dynamic_cast<eng::LabelTTF*>(dialog->getChildByTag(tag))) l->setString(text);
}

// Falls back to def when the key is missing or its text is empty, so a gap in the strings does not
// blank the message.
std::string localized(const char* key, const char* def) {
    Text* t = Stringss::getInstance().getString(key);
    return t && !t->str().empty() ? t->str() : std::string(def);
}

// Moves the child with the tag from one node to another, keeping its z-order and tag.
void moveChild(eng::Node* from, eng::Node* to, int tag) {
    eng::Node* c = from && to ? from->getChildByTag(tag) : nullptr;
    if (!c) return;
    // removeChild may drop the last reference; this one keeps the node alive until the new parent
    // has it.
    eng::RefPtr<eng::Node> keep(c);
    int z = c->getZOrder();
    from->removeChild(c, false);
    to->addChild(c, z, tag);
}

void sendEvent(int id, eng::Ref* sender, int* payload = nullptr) {
    Event e = CreateEvent(id, sender, payload);
    SendEvent(&e);
}

} // namespace

// --- EndLevel ------------------------------------------------------------------------------

bool EndLevel::init() {
    if (!Dialog::init()) return false;
    XmlNode root = xmlRoot();
    content_ = GUIFactory::ParseModalMenu(xml_child(root, "Main"), this);
    // Only the first child tagged 0 is fitted to the screen. content_ is added after the loop, so
    // it is not taken for that child.
    for (eng::Node* c : getChildren())
        if (c->getTag() == 0) {
            c->setScale(actualScreenScale(1));
            c->setPosition(actualScreenPosition(c->getPosition()));
            break;
        }
    if (content_) {
        content_->setPosition(eng::Vec2(0, 0));
        content_->setVisible(false);
        addChild(content_, kContentZ);
    }
    return true;
}

void EndLevel::show() {
    if (content_) content_->setVisible(true);
    bool shown = isVisible();
    // One pause request per showing, however often show is called.
    if (!shown) GamePaused(this);
    Dialog::show();
    // With an empty callback the back key closes nothing here; the player leaves through the
    // buttons.
    eng::Director::instance().setViewBackCallback({});
    BackgroundMusic::getInstance().stop();
    if (!shown) offerRating();
    CBDelegate::getInstance().run(this, ENG_SCHEDULE(EndLevel::showInterstitial));
}

void EndLevel::offerRating() {
    std::time_t now = std::time(nullptr);
    std::tm today{};
    if (!localtime_r(&now, &today)) return;
    if (!RateWindow::isDue(Game::getInstance().gameInfo()->level(), today)) return;
    // One rating dialog per end dialog: shown again, not stacked.
    if (!rate_) {
        rate_ = RateWindow::create();
        // Nothing is marked as opened on failure, so a later showing can try again.
        if (!rate_) return;
        addChild(rate_, RateWindow::kZOrder);
        // Its stars are served before this dialog's menu, which takes every touch it sees.
        std::vector<eng::Node*> todo = {rate_};
        // Walks the whole tree without recursion, since a menu can sit at any depth.
        while (!todo.empty()) {
            eng::Node* n = todo.back();
            todo.pop_back();
            if (auto* m = dynamic_cast<UIMenu*>(n)) m->setTouchPriority(UIMenu::kUIMenuPriority - 1);
            for (eng::Node* c : n->getChildren())
                todo.push_back(c);
        }
    }
    RateWindow::markOpened(today);
    rate_->show();
}

// The pause is released only if the dialog was showing, which matches the single request made in
// show. Visibility has to be read before Dialog::hide.
void EndLevel::hide() {
    if (content_) content_->setVisible(false);
    if (isVisible()) GameResume(this, false);
    Dialog::hide();
}

// Repeats until the delegate reports success, then unschedules itself. The name counts levels from
// one: level 0 gives level_finish_1.
void EndLevel::showInterstitial(float dt) {
    (void)dt;
    char where[32];
    std::snprintf(where, sizeof where, "level_finish_%d", Game::getInstance().gameInfo()->level() + 1);
    if (CBDelegate::getInstance().showWithMessage(where))
        unschedule(ENG_SCHEDULE(EndLevel::showInterstitial));
}

// --- Victory -------------------------------------------------------------------------------

Victory* Victory::create() {
    return eng::createNode<Victory>();
}

XmlNode Victory::xmlRoot() {
    return menuLayout("Victory");
}

bool Victory::init() {
    if (!EndLevel::init()) return false;
    XmlNode e = xml_child(xmlRoot(), "Rank");
    rank_ = e ? UserRank::create(e) : nullptr;
    if (rank_) {
        rank_->setPosition(actualScreenPosition(xml_attr_point(e, "pos", eng::Vec2(0, 0))));
        rank_->setScale(1);
        addChild(rank_, xml_attr_int(e, "zorder", 0));
    }
    return true;
}

void Victory::show() {
    if (rank_) {
        Game& g = Game::getInstance();
        rank_->show(g.playerInfo()->shildInPercent(), g.difficulty(), Difficulty::toColor(g.difficulty()));
    }
    EndLevel::show();
}

void Victory::cbContinue(eng::Ref* sender) {
    (void)sender;
    // The scene goes; the pause this dialog asked for goes with the battle.
    if (isVisible()) GameResume(this, false);
    // The level count at which the about screen was last shown. With 20 levels all passed and
    // nothing stored, -1 < 20 shows it and stores 20; the next victory goes to the campaign, and
    // only a larger level count, say 25, brings it back.
    int seen = ud_get_int("showEndScreen", -1);
    LevelMng* levels = LevelMng::getInstance();
    int n = levels->levelsCount();
    if (levels->isAllPassed() && seen < n) {
        ud_set_int(n, "showEndScreen");
        ud_serialize();
        SceneMng::goAbout();
        return;
    }
    SceneMng::goCampaign();
}

// --- Defeat and game over --------------------------------------------------------------------

Defeat* Defeat::create() {
    return eng::createNode<Defeat>();
}

XmlNode Defeat::xmlRoot() {
    return menuLayout("Defeat");
}

void Defeat::cbContinue(eng::Ref* sender) {
    (void)sender;
    // The dialog is left up while the scene changes, so hide does not run and the pause is
    // released here.
    if (isVisible()) GameResume(this, false);
    SceneMng::goCampaign();
}

GameOver* GameOver::create() {
    return eng::createNode<GameOver>();
}

XmlNode GameOver::xmlRoot() {
    return menuLayout("GameOver");
}

// Fills the labels before the dialog appears. A mode and level with no best score show 0 for both
// records.
void GameOver::show() {
    Game& g = Game::getInstance();
    BestScoreMng* scores = BestScoreMng::getInstance();
    BestScore* best = scores->getBestScore(g.gameMode(), g.gameInfo()->level(), 0);
    setLabel(this, TagScore, formatText("%d", int(g.playerInfo()->scores())));
    // The current wave is left out: a waveNum of 8 is shown as 7.
    setLabel(this, TagWaves, formatText("%d", g.gameInfo()->waveNum() - 1));
    setLabel(this, TagBest, best ? formatText("%d", int(best->score())) : std::string("0"));
    setLabel(this, TagBestWaves, best ? formatText("%d", best->waves()) : std::string("0"));
    EndLevel::show();
    // Written, never read back: a read-back of a failed write would lose the table.
    scores->serialize();
}

void GameOver::cbContinue(eng::Ref* sender) {
    (void)sender;
    if (isVisible()) GameResume(this, false);
    SceneMng::goSurvival();
}

void GameOver::cbSubmit(eng::Ref* sender) {
    (void)sender;
    hide();
    SceneMng::goSurvival();
}

// --- DefeatRestart ---------------------------------------------------------------------------

DefeatRestart* DefeatRestart::create() {
    return eng::createNode<DefeatRestart>();
}

XmlNode DefeatRestart::xmlRoot() {
    return menuLayout("DefeatRestart");
}

bool DefeatRestart::init() {
    if (!EndLevel::init()) return false;
    wait_ = WaitDlg::create();
    if (!wait_) return false;
    addChild(wait_, 32);
    wait_->setVisible(false);
    return true;
}

// The cost doubles with each continue: cost 10 after 3 continues is 10 * 8 = 80. A negative count
// is taken as 0.
int DefeatRestart::restartPrice(int cost, int continues) {
    double p = double(cost) * std::pow(2.0, double(continues < 0 ? 0 : continues));
    // Computed in double, so a long run of continues cannot wrap around: it stops at INT_MAX. The
    // negated test also catches NaN, which 0 times infinity would give.
    if (!(p < double(INT_MAX))) return INT_MAX;
    return p < 0 ? 0 : int(p);
}

int DefeatRestart::restartBonus(float difficulty, int waveNum) {
    // Rounded first, then times ten, so the gold is a multiple of ten: difficulty 1.5 on wave 7 is
    // 10.5, rounded to 11, giving 110.
    float product = difficulty * float(waveNum);
    return int(std::round(product)) * 10;
}

void DefeatRestart::show() {
    EndLevel::show();
    sendEvent(EventDefeatDialogShown, this);
    Game& g = Game::getInstance();
    // Fixed for this showing: cbRestart charges and pays out these stored values, so they match
    // what the labels say.
    price_ = restartPrice(g.getRestartCost(), g.playerInfo()->continues());
    bonus_ = restartBonus(g.difficultyVal(), g.gameInfo()->waveNum());
    setLabel(this, TagPrice, formatText("%d", price_));
    setLabel(this, TagMessage,
             formatText(localized("elDefeatRestartMsg", "Replay the wave with %d more gold"), bonus_));
}

void DefeatRestart::showInterstitial(float dt) {
    (void)dt;
    // Cancels the schedule that EndLevel::show set up, without showing anything. It names the
    // EndLevel method because that is the one passed to run there.
    unschedule(ENG_SCHEDULE(EndLevel::showInterstitial));
}

void DefeatRestart::onEnter() {
    EndLevel::onEnter();
    AddEventListener(EventGemShopShown, this);
    AddEventListener(EventGemShopHidden, this);
}

void DefeatRestart::onExit() {
    CALog("DefeatRestart::onExit");
    RemoveAllEventListener(this);
    EndLevel::onExit();
}

// While the gem shop is open it borrows the gem panel from this dialog, and gives it back on
// closing. A sender that is no node becomes null here, and moveChild then does nothing.
bool DefeatRestart::processEvent(Event* e) {
    if (!e) return true;
    auto* sender = dynamic_cast<eng::Node*>(e->sender);
    if (e->id == EventGemShopShown)
        moveChild(this, sender, TagGems);
    else if (e->id == EventGemShopHidden)
        moveChild(sender, this, TagGems);
    return true;
}

// The order matters: the checks come first, then the checkpoint is changed and saved, then the
// gems are spent, and only then does the battle resume. A failure after the change puts the old
// values back.
void DefeatRestart::cbRestart(eng::Ref* sender) {
    (void)sender;
    Profile* profile = Profile::getInstance();
    if (profile->getGear() < price_) {
        DlgMng::getInstance().show(DlgBuyGems);
        return;
    }
    // The checkpoint must be this battle's own: a stale or empty slot would restore another
    // battle (or nothing) for the player's gems.
    Game& g = Game::getInstance();
    SaveGameMng* saves = SaveGameMng::getInstance();
    BattleSaves& battle = BattleSaves::getInstance();
    if (!saves->slotHoldsBattle(1, g.gameInfo()->level(), g.gameMode(), battle.battleId())) {
        CALog("DefeatRestart: no checkpoint of this battle; nothing charged");
        return;
    }
    SaveSlot* slot = saves->getSlot(1);
    XmlNode info = xml_child(slot->root(), "PlayerInfo");
    if (!info) info = xml_add_child(slot->root(), "PlayerInfo");
    // Kept as text, so an undo writes back what was read, without a trip through numbers.
    std::string oldMoney = xml_attr_str(info, "money", "0");
    std::string oldContinues = xml_attr_str(info, "continues", "0");
    double money = xml_attr_double(info, "money", 0);
    int continues = xml_attr_int(info, "continues", 0);
    if (!(money < double(INT_MAX)) || !(money > double(INT_MIN))) money = 0;
    // Summed in long long, so it cannot overflow before the clamp: a bonus of 110 on 500 gold
    // gives 610.
    long long newMoney = (long long)bonus_ + (long long)money;
    if (newMoney > INT_MAX) newMoney = INT_MAX;
    xml_set_attr(info, "money", formatText("%d", int(newMoney)).c_str());
    // restartPrice doubles per continue, so the count saved here is what makes a further replay
    // dearer. It stops at INT_MAX.
    xml_set_attr(info, "continues",
                 formatText("%d", continues < INT_MAX ? continues + 1 : continues).c_str());
    // The gems go only once the checkpoint that spends them is on disk.
    if (!slot->save()) {
        xml_set_attr(info, "money", oldMoney.c_str());
        xml_set_attr(info, "continues", oldContinues.c_str());
        CALog("DefeatRestart: checkpoint not written; nothing charged");
        return;
    }
    if (!profile->trySpendGear(price_)) {
        xml_set_attr(info, "money", oldMoney.c_str());
        xml_set_attr(info, "continues", oldContinues.c_str());
        // The changed checkpoint is already on disk by now, so undoing it takes a second save.
        slot->save();
        return;
    }
    // The restored battle starts running: this dialog's pause leaves with the old one.
    if (isVisible()) GameResume(this, false);
    SceneMng::goResumeGame(1);
}

void DefeatRestart::cbDefeat(eng::Ref* sender) {
    (void)sender;
    hide();
    StatisticsCollection::getInstance().finish(Game::getInstance().battleOutcome());
    // A player who gives up is asked for a review on the next menu again.
    Review::getInstance().needShow();
    bool survival = Game::getInstance().gameMode() == ModeSurvival;
    int outcome = survival ? 2 : 1;
    sendEvent(EventBattleEnded, this, &outcome);
    sendEvent(EventBattleLeft, this);
    DlgMng& dm = DlgMng::getInstance();
    dm.show(survival ? DlgGameOver : DlgDefeat);
    // The gem panel moves on to the HUD, as this dialog is done with it; with no HUD dialog it
    // stays here.
    moveChild(this, dm.getDialog(DlgHud), TagGems);
}

// --- GameMenu --------------------------------------------------------------------------------

GameMenu* GameMenu::create() {
    return eng::createNode<GameMenu>();
}

XmlNode GameMenu::xmlRoot() {
    return menuLayout("GameMenu");
}

bool GameMenu::init() {
    CALog("GameMenu::init");
    if (!Dialog::init()) return false;
    content_ = getChildByTag(TagContent);
    return true;
}

// Asks for no pause of its own, unlike EndLevel::show; cbResume and leaveBattle release the
// opener's.
void GameMenu::show() {
    if (content_) content_->setVisible(true);
    Dialog::show();
    // The back key does the same as the resume button.
    eng::Director::instance().setViewBackCallback({this, [this] { cbResume(this); }});
    CBDelegate::getInstance().run(this, ENG_SCHEDULE(GameMenu::showInterstitial));
}

// Leaves the game paused, which cbOptions needs while the options dialog is up. cbResume releases
// the pause itself.
void GameMenu::hide() {
    if (content_) content_->setVisible(false);
    Dialog::hide();
}

void GameMenu::showInterstitial(float dt) {
    (void)dt;
    // Also gives up once the menu is closed, so this schedule brings no interstitial up over the
    // running battle.
    if (!isVisible() || CBDelegate::getInstance().showWithMessage("Pause Menu"))
        unschedule(ENG_SCHEDULE(GameMenu::showInterstitial));
}

void GameMenu::cbResume(eng::Ref* sender) {
    (void)sender;
    hide();
    GameResume(this, false);
}

namespace {
// Leaving the battle from the pause menu: the pause its opener asked for goes with it.
void leaveBattle(GameMenu* menu, bool save) {
    if (save) SaveGameMng::getInstance()->saveGame(0);
    SoundControl::getInstance().stopAll();
    if (menu->isVisible()) GameResume(menu, false);
}
} // namespace

void GameMenu::cbRestart(eng::Ref* sender) {
    (void)sender;
    // Set before the loader scene is requested. Nothing is saved on this way out, so slot 0 keeps
    // what it held.
    Game::getInstance().setGameStart(GameStartRestart);
    leaveBattle(this, false);
    SceneMng::goLoaderLevel();
}

void GameMenu::cbQuit(eng::Ref* sender) {
    (void)sender;
    leaveBattle(this, true);
    SceneMng::goCampaign();
}

void GameMenu::onShop(eng::Ref* sender) {
    (void)sender;
    leaveBattle(this, true);
    SceneMng::goShop();
}

void GameMenu::cbHelp(eng::Ref* sender) {
    (void)sender;
    leaveBattle(this, true);
    SceneMng::goHelp();
}

void GameMenu::cbOptions(eng::Ref* sender) {
    (void)sender;
    // Without an options dialog the menu stays: hiding it would leave the game paused with
    // nothing on screen to resume it.
    DlgMng& dm = DlgMng::getInstance();
    if (!dm.getDialog(DlgOptions)) return;
    hide();
    dm.show(DlgOptions);
}
