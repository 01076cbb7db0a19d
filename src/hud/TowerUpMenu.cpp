/*
 * Drives the small menu opened over one tower. show() takes the tower, works out refund and
 * prices, picks which buttons appear and places the dialog on the tower; the button handlers then
 * act on the tower held in tower_. UpgradeMenu handles the touches and asks DlgMng to close the
 * menu after a tracked touch ends or when one lands off the buttons. hide() keeps tower_, so the
 * shop question can still find the tower after the menu has closed; selling clears it. The shop
 * answer comes back as an event, and the pause taken for the question must be returned on either
 * answer.
 */
#include "hud/TowerUpMenu.h"
#include "actions/Actions.h"
#include "base/CALog.h"
#include "base/EventMng.h"
#include "base/GamePause.h"
#include "base/HostCalls.h"
#include "battle/Game.h"
#include "data/AtlasMng.h"
#include "data/Stringss.h"
#include "data/StringsFormat.h"
#include "gui/Buttons.h"
#include "gui/GuiFactory.h"
#include "gui/Scene.h"
#include "gui/SceneMng.h"
#include "gui/ScreenAdapt.h"
#include "hero/PlayerSeams.h"
#include "hud/RangeCircle.h"
#include "progress/Profile.h"
#include "progress/SaveGameMng.h"
#include "shop/Item.h"
#include "shop/ItemMng.h"
#include "sound/SoundControl.h"
#include "text/LabelTTF.h"
#include "towers/Tower.h"
#include <cmath>
#include <string>

namespace {

// Drops the fraction instead of rounding, so 37.9 shows as "37". NaN and infinity become "0",
// because converting them to an integer is undefined.
std::string whole(double v) {
    return std::to_string((long long)(std::isfinite(v) ? std::trunc(v) : 0));
}

// Falls back to the key itself when the string table has no text for it, so a missing translation
// shows its key instead of a blank. A missing or empty element gives an empty string.
std::string localized(XmlNode elem, const char* child) {
    std::string key = xml_txt_str(xml_child(elem, child));
    Text* t = key.empty() ? nullptr : Stringss::getInstance().getString(key);
    return t && !t->str().empty() ? t->str() : key;
}

// Gives null for a missing node, a missing child or a child that is no label, so callers need only
// one test.
eng::LabelTTF* labelIn(eng::Node* n, int tag) {
    return n ? dynamic_cast<eng::LabelTTF*>(n->getChildByTag(tag)) : nullptr;
}

} // namespace

// --- the touch menu ---------------------------------------------------------------------

UpgradeMenu* UpgradeMenu::create() {
    return eng::createNode<UpgradeMenu>();
}

bool UpgradeMenu::touchBegan(eng::Touch* touch) {
    // While hidden, the menu refuses the touch and leaves it to whatever lies below.
    if (!isShown() || !running_) return false;
    if (UIMenu::touchBegan(touch)) return true;
    // Off the buttons: the menu closes and the touch ends here.
    DlgMng::getInstance().hideUpgradeMenu();
    return true;
}

void UpgradeMenu::touchMoved(eng::Touch* touch) {
    // A touch that began off the buttons was claimed too, so its later moves and end still arrive
    // here. The tracking_ test keeps them from reaching UIMenu.
    if (tracking_) UIMenu::touchMoved(touch);
}

void UpgradeMenu::touchEnded(eng::Touch* touch) {
    if (!tracking_) return;
    // A button handler may run inside UIMenu::touchEnded and cause this menu to be released. The
    // extra reference keeps the object alive until the function returns.
    eng::RefPtr<UpgradeMenu> self(this);
    UIMenu::touchEnded(touch);
    // This runs after the button has been handled, so the handlers still find the menu open. It
    // also means that upgrading closes the menu without upgradeTower() having to do it.
    DlgMng::getInstance().hideUpgradeMenu();
}

void UpgradeMenu::touchCancelled(eng::Touch* touch) {
    if (tracking_) UIMenu::touchCancelled(touch);
}

// --- the dialog -------------------------------------------------------------------------

TowerUpMenu* TowerUpMenu::create() {
    return eng::createNode<TowerUpMenu>();
}

XmlNode TowerUpMenu::xmlRoot() {
    return menuLayout("TowerMenu");
}

void TowerUpMenu::loadAssets(XmlNode elem) {
    for (XmlNode a = xml_child(elem, "Atlas"); a; a = xml_next(a)) {
        std::string name = xml_txt_str(a);
        if (name.empty()) continue;
        // A bare name such as "hud.plist" becomes "Images/hud.plist", while "ui/hud.plist" already
        // has a folder and is used as written.
        if (name.find('/') == std::string::npos) name = "Images/" + name;
        AtlasMng::getInstance().addSpriteFramesWithFile(name);
    }
}

bool TowerUpMenu::init() {
    CALog("TowerUpMenu::init");
    if (!Dialog::init()) return false;
    tower_ = nullptr;
    baseScale_ = 1;
    float k = actualScreenScale(1);
    // This size is what show() halves to centre the menu on the tower. With a screen scale of 2 it
    // is 192 by 64.
    setContentSize(eng::Size(96 * k, 32 * k));
    XmlNode controls = xml_child(xmlRoot(), "Controls");
    // Wraps a member function as a button callback. The callbacks capture this, so the buttons
    // must not outlive the dialog; they are added to menu_, which is its child.
    auto handler = [this](void (TowerUpMenu::*m)(eng::Ref*)) {
        return [this, m](eng::Ref* sender) { (this->*m)(sender); };
    };
    sell_ = GUIFactory::ScaleLabelButton(xml_child(controls, "Sell"), this, handler(&TowerUpMenu::sellTower));
    up_ = GUIFactory::ScaleLabelButton(xml_child(controls, "Up"), this, handler(&TowerUpMenu::upgradeTower));
    max_ = GUIFactory::ScaleLabelButton(xml_child(controls, "Max"), this, handler(&TowerUpMenu::onMax));
    shop_ = GUIFactory::ScaleLabelButton(xml_child(controls, "Shop"), this, handler(&TowerUpMenu::onShop));
    menu_ = UpgradeMenu::create();
    if (!menu_) return false;
    // A button that could not be built from the layout stays null and is skipped here, which is
    // why later code tests each button before using it.
    for (UIScaleLabelButton* b : {sell_, up_, max_, shop_})
        if (b) menu_->addChild(b);
    // The dialog is placed in its parent's own coordinates (show), so the buttons and panels
    // need no screen offset of their own.
    menu_->setPosition(eng::Vec2(0, 0));
    menu_->setContentSize(getContentSize());
    addChild(menu_, 10);
    setVisible(false);
    menu_->setVisible(false);
    return true;
}

void TowerUpMenu::onEnter() {
    Dialog::onEnter();
    // Listening lasts from onEnter to onExit, so the dialog gets no events while it is off the
    // scene.
    AddEventListener(EventMoneyChanged, this);
    AddEventListener(EventShopFromUpgradeMenu, this);
    AddEventListener(EventUpgradeShopDeclined, this);
}

void TowerUpMenu::onExit() {
    CALog("TowerUpMenu::onExit");
    RemoveAllEventListener(this);
    Dialog::onExit();
}

Tower* TowerUpMenu::tower() const {
    return dynamic_cast<Tower*>(tower_.get());
}

// A negative item ID means the next level needs no purchase. A null tower and a tower at its top
// level both give false, so false alone does not mean that something has to be bought.
bool TowerUpMenu::unlookNextUpgrade(Tower* tower) {
    const TowerUpgradeInfo* next = tower ? tower->getNextUpgradeInfo() : nullptr;
    if (!next) return false;
    if (next->itemID() < 0) return true;
    return ItemMng::getInstance()->isPurchased(next->itemID());
}

void TowerUpMenu::show(Tower* t) {
    bool isNew = false;
    if (t != tower()) {
        // hide() works on the tower still held, so it must run before tower_ changes; otherwise
        // the old tower would stay enlarged. Passing null therefore closes the menu and forgets
        // the tower.
        hide();
        tower_ = t;
        if (!t) return;
        isNew = true;
    }
    if (!t) return;
    // Comes after the hide() above, which would take the circle away again.
    rangecircle::showFor(0, t);
    const TowerInfo* next = t->getNextInfo();
    nextPrice_ = next ? next->price : 0;
    // The tower keeps its own drawing order (a saved battle must not keep a front z), and its
    // base scale is its resting one, whatever a boost's pulse shows right now.
    if (isNew) baseScale_ = 1;
    // The enlarged scale is 1 + 0.2 = 1.2, and hide() brings the tower back to baseScale_.
    runTowerScale(t, baseScale_ + kEnlarge);
    refund_ = t->sellValue();
    if (sell_) sell_->setString(whole(refund_));
    updateButtons(t);
    Game& g = Game::getInstance();
    eng::Vec2 screen = g.worldToScreen(t->getPosition());
    // World position goes to screen and then into the parent's space, because setPosition() is
    // relative to the parent.
    eng::Vec2 local = getParent() ? getParent()->convertToNodeSpace(screen) : screen;
    eng::Size cs = getContentSize();
    // Moves back by half the size so that the middle of the menu is on the tower. At scale 1, a
    // tower at (200, 150) puts the dialog at (152, 134).
    setPosition(local - eng::Vec2(cs.width / 2, cs.height / 2));
    if (menu_) menu_->setVisible(true);
    Dialog::show();
}

// Picks one of three states. An upgradable tower shows Up if the next level is unlocked and Shop
// if not; a tower that cannot be upgraded, or is boosted, shows Max. A boost counts as running
// while getTowerUpTime() is zero or more.
void TowerUpMenu::updateButtons(Tower* t) {
    if (!t) return;
    bool boosted = t->getTowerUpTime() >= 0;
    bool canUp = t->isCanUpgrade() && !boosted;
    const TowerInfo* next = t->getNextInfo();
    double money = Game::getInstance().playerInfo()->money();
    bool moneyOk = next && next->price <= money;
    bool gemsOk = next && next->gearPrice <= Profile::getInstance()->getGear();
    bool unlocked = unlookNextUpgrade(t);
    eng::Node* power = getChildByTag(TagPower);
    if (canUp) {
        if (up_) up_->setString(whole(next->price));
        if (up_) up_->setVisible(unlocked);
        // Too little money or too few gems only disables the button, so the price stays readable.
        // With a price of 120 and 2 gems, a player holding 150 money and 1 gem sees "120" on a
        // disabled button.
        if (up_) up_->setEnabled(unlocked && moneyOk && gemsOk);
        if (max_) max_->setVisible(false);
        if (shop_) shop_->setVisible(!unlocked);
        if (power) {
            power->setVisible(true);
            if (eng::LabelTTF* l = labelIn(power, TagCurPower)) l->setString(t->getCurPowerInStr());
            if (eng::LabelTTF* l = labelIn(power, TagNextPower)) l->setString(t->getNextPowerInStr());
        }
    } else {
        if (up_) up_->setVisible(false);
        if (shop_) shop_->setVisible(false);
        if (max_) max_->setVisible(true);
        if (power) power->setVisible(false);
    }
    if (eng::Node* gem = getChildByTag(TagGemPanel)) {
        // The gem price appears only together with the Up button, and only when the level costs
        // gems at all.
        bool on = next && next->gearPrice > 0 && canUp && unlocked;
        if (next)
            if (eng::LabelTTF* l = labelIn(gem, TagGemPrice)) l->setString(std::to_string(next->gearPrice));
        gem->setVisible(on);
    }
}

void TowerUpMenu::upgradeTower(eng::Ref* sender) {
    (void)sender;
    // Holds the tower to the end of the function, since the calls below may lead to tower_ being
    // changed while t is still in use.
    eng::RefPtr<eng::Ref> keep(tower_);
    Tower* t = tower();
    // Read again now: a boost may have begun or ended since the menu opened, and a boosted
    // tower is never upgraded (its shown level is not its own).
    if (!t || t->getTowerUpTime() >= 0 || !t->isCanUpgrade() || !unlookNextUpgrade(t)) return;
    const TowerInfo* next = t->getNextInfo();
    if (!next) return;
    Game& g = Game::getInstance();
    double price = next->price;
    int gems = next->gearPrice;
    // Written as a negated comparison so that a NaN price is refused along with a negative one.
    if (!(price >= 0) || price > g.playerInfo()->money()) return;
    if (gems > Profile::getInstance()->getGear()) return;
    // Spending gems can fail, so it is the last check. Nothing has been changed before it, and a
    // refusal leaves both tower and money as they were.
    if (gems > 0 && !Profile::getInstance()->trySpendGear(gems)) return;
    t->upgradeTower();
    g.subPlayerMoney(price);
    // Read after the upgrade, so the index is the new one. The payload and the event are on the
    // stack, so a listener must copy what it wants to keep.
    int payload[2] = {t->towerType(), t->getUpgradeIndex()};
    Event e = CreateEvent(EventTowerUpgraded, this, payload);
    SendEvent(&e);
}

void TowerUpMenu::onMax(eng::Ref* sender) {
    (void)sender; // the top level: nothing to buy
}

void TowerUpMenu::sellTower(eng::Ref* sender) {
    (void)sender;
    eng::RefPtr<eng::Ref> keep(tower_);
    Tower* t = tower();
    // A tower already dead or waiting for deletion is not sold, so it cannot pay its refund again.
    if (!t || t->isDead() || t->isNeedDel()) return;
    // The order matters from here. The refund is read while the tower still stands, hide() needs
    // tower_ to restore the scale, and keep holds the tower after tower_ is cleared so that kill()
    // has a live object.
    double refund = t->sellValue();
    hide();
    tower_ = nullptr;
    t->kill(); // off the field and out of the world
    Game& g = Game::getInstance();
    // Rebuilt after the kill, so the path is worked out without the sold tower.
    g.rebuildEnemyPath(true);
    g.addPlayerMoney(refund);
}

void TowerUpMenu::onShop(eng::Ref* sender) {
    (void)sender;
    Tower* t = tower();
    const TowerUpgradeInfo* next = t ? t->getNextUpgradeInfo() : nullptr;
    if (!next) return;
    XmlNode alert = xml_child(xmlRoot(), "alertTowerUp");
    Item* item = ItemMng::getInstance()->getItemByID(next->itemID());
    std::string msg = localized(alert, "msg");
    // Turns the "%@" placeholder into "%s" for formatText, so "Buy %@" becomes "Buy %s". The loop
    // replaces each '@' in the text, not just those after a percent sign.
    for (char& c : msg)
        if (c == '@') c = 's';
    msg = formatText(msg, item ? item->getName() : std::string());
    // "No" answers with its own event, so the pause asked for here is always taken back.
    std::string title = localized(alert, "title"), no = localized(alert, "no"), yes = localized(alert, "yes");
    jshowAlert(EventUpgradeShopDeclined, EventShopFromUpgradeMenu, title.c_str(), msg.c_str(), no.c_str(),
               yes.c_str());
    // questionPause_ is set only when the pause was started here. A game that was already paused
    // stays paused after the answer.
    if (!IsGamePaused()) {
        GamePaused(this);
        questionPause_ = true;
    }
}

void TowerUpMenu::gotoShop(float dt) {
    (void)dt;
    // The item ID is looked up before the menu closes and the scene changes. With no tower or no
    // next level it is -1.
    Tower* t = tower();
    const TowerUpgradeInfo* next = t ? t->getNextUpgradeInfo() : nullptr;
    int item = next ? next->itemID() : -1;
    hide();
    // The question's pause is given back before the battle is saved and left.
    if (questionPause_) {
        questionPause_ = false;
        GameResume(this, false);
    }
    SaveGameMng::getInstance()->saveGame(0);
    SoundControl::getInstance().stopAll();
    SceneMng::goShop();
    PlayerSeams& ps = playerSeams();
    // The shop's item hook is optional, so it is tested before the call, which comes after the
    // change to the shop scene.
    if (ps.shopShowItem) ps.shopShowItem(item, kShopTab);
}

// Also runs when the menu is already closed, for instance from show() with a new tower. The tower
// and the circle are reset again, but Dialog::hide() is called only if the dialog is visible.
void TowerUpMenu::hide() {
    if (Tower* t = tower()) {
        Tower::setZ(t, 4, false);
        runTowerScale(t, baseScale_);
    }
    rangecircle::hide();
    if (menu_) menu_->setVisible(false);
    if (isVisible()) Dialog::hide();
    savedBack_ = {};
    backSaved_ = false;
}

void TowerUpMenu::runTowerScale(Tower* t, float scale) {
    if (!t) return;
    // Stops the previous scaling first. Opening and closing within the 0.1 seconds would otherwise
    // leave two actions pulling the same tower to different scales.
    t->stopActionByTag(kScaleTag);
    eng::Action* a = eng::ScaleTo::create(0.1f, scale);
    a->setTag(kScaleTag);
    t->runAction(a);
}

bool TowerUpMenu::processEvent(Event* e) {
    if (!e) return false;
    switch (e->id) {
    case EventMoneyChanged:
        if (Tower* t = tower())
            if (up_ && isVisible()) {
                const TowerInfo* next = t->getNextInfo();
                up_->setEnabled(next && next->price <= Game::getInstance().playerInfo()->money() &&
                                t->getTowerUpTime() < 0 && unlookNextUpgrade(t));
            }
        break;
    case EventShopFromUpgradeMenu:
        // Delayed by a thirtieth of a second, so the scene does not change while this event is
        // still being delivered.
        scheduleOnce(ENG_SCHEDULE(TowerUpMenu::gotoShop), 1.f / 30);
        break;
    case EventUpgradeShopDeclined:
        // Resumes only a pause that onShop() started, and clears the flag so that it is given back
        // once.
        if (questionPause_) {
            questionPause_ = false;
            GameResume(this, false);
        }
        break;
    default:
        break;
    }
    return false;
}
