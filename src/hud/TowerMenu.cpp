/*
 * Builds the battle's strip of buttons from the HUD layout and turns touches on it into commands.
 * UIMenu tracks the button under the finger; once there is none, towers are made and abilities
 * aimed. selectedType_ marks a tower drag, newTower_ the tower it has made, and activeAbility_ the
 * ability being armed or dropped; touchBegan sets the first and last of these, touchMoved follows
 * them and touchEnded settles them. Events from the rest of the game arrive in processEvent
 * between onEnter and onExit.
 */
#include "hud/TowerMenu.h"
#include "hud/HelpPages.h"
#include "hud/RangeCircle.h"
#include "actions/Actions.h"
#include "base/CALog.h"
#include "gui/DlgMng.h"
#include "base/EventMng.h"
#include "base/GamePause.h"
#include "gui/Scene.h"
#include "gui/SceneMng.h"
#include "audio/AudioEngine.h"
#include "battle/BattleSeams.h"
#include "battle/Field.h"
#include "battle/Game.h"
#include "battle/GameObj.h"
#include "battle/ScreenMath.h"
#include "battle/World.h"
#include "data/GameCfg.h"
#include "data/XmlDB.h"
#include "gui/Buttons.h"
#include "gui/GuiFactory.h"
#include "gui/GuiXml.h"
#include "gui/ScreenAdapt.h"
#include "gui/TCActions.h"
#include "hero/AbilityBtn.h"
#include "hero/Abilities.h"
#include "progress/Profile.h"
#include "progress/SaveGameMng.h"
#include "render/ProgressTimer.h"
#include "shop/ItemMng.h"
#include "towers/CanBuildTower.h"
#include "render/Sprite.h"
#include "sound/SoundControl.h"
#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

// Tags by which a running cooldown or delayed hide is found and stopped before a new one starts.
const int kCooldownTag = 0xC001;
const int kRadiusTag = 0xAD1;

// One ability button: the ability's id, the layout element of its button, and the shop item
// offered when no charge is left.
struct AbilityDef {
    int id;
    const char* button;
    int offerItem;
};
// touchBegan indexes this table by ability id, so the rows must stand in the order of the ids,
// starting from 0.
const AbilityDef kAbilities[kAbilityCount] = {
    {AbilityTypeBloodlust, "AbilityBloodLust", 230},
    {AbilityTypeTowerUp, "AbilityTowerUp", 231},
    {AbilityTypeMegaBomb, "AbilityMegaBomb", 232},
};

AbilityProtocol* newAbility(int id) {
    XmlNode doc = XmlDB::getInstance()->getDoc(XmlDBAbilities);
    XmlNode e = xml_child(doc, abilityElementName(id));
    switch (id) {
    case AbilityTypeBloodlust:
        return BloodLust::create(e);
    case AbilityTypeTowerUp:
        return AbilityTowerUp::create(e);
    case AbilityTypeMegaBomb:
        return MegaBomb::create(e);
    default:
        return nullptr;
    }
}

// The icon of a standard button: its "Img" child with the anchor, position and rotation given.
void addIcon(Button* b, XmlNode elem, eng::Vec2 pos, float rotation) {
    if (!b) return;
    eng::Sprite* img = SpriteFromXml(xml_child(elem, "Img"));
    if (!img) return;
    img->setAnchorPoint(eng::Vec2(0, 0));
    img->setPosition(pos);
    img->setRotation(rotation);
    b->addChild(img, -10);
}

// A missing toggle counts as index 0, the unselected state.
int toggleIndex(const UIScaleLabelToggleButton* t) {
    return t ? int(t->getSelectedIndex()) : 0;
}

} // namespace

XmlNode getNodeControls() {
    return xml_child(menuLayout("HUD"), "Controls");
}

XmlNode getNodeTower() {
    return xml_child(menuLayout("HUD"), "Tower");
}

int TowerBtn::priceCompare(const TowerBtn& other) const {
    double a = std::trunc(price_), b = std::trunc(other.price_);
    return a > b ? 1 : (a < b ? -1 : 0);
}

// A selection sort over the first n buttons; n is cut to the list's size and buttons beyond n keep
// their places. Equal prices may change order, because the minimum is swapped into place: prices
// 200 (A), 200 (B), 100 become 100, 200 (B), 200 (A).
void sort(eng::RefArray<TowerBtn>& list, int n) {
    if (n > int(list.size())) n = int(list.size());
    std::vector<eng::RefPtr<TowerBtn>> v;
    for (TowerBtn* b : list)
        v.emplace_back(b);
    for (int i = 0; i < n - 1; ++i) {
        int min = i;
        for (int j = i + 1; j < n; ++j)
            if (v[size_t(j)]->priceCompare(*v[size_t(min)]) < 0) min = j;
        if (min != i) std::swap(v[size_t(i)], v[size_t(min)]);
    }
    // v holds its own references, so the buttons live on while the list is emptied and refilled.
    list.clear();
    for (auto& b : v)
        list.push_back(b.get());
}

TowerMenu* TowerMenu::create() {
    return eng::createNode<TowerMenu>();
}

// Buttons missing from the layout stay null and the rest of the class checks for that, so a
// partial layout still gives a working menu.
bool TowerMenu::init() {
    if (!UIMenu::init()) return false;
    setPosition(eng::Vec2(0, 0));
    XmlNode controls = getNodeControls();
    float dx = getGlobalDeltaPosition().x;
    eng::Size win = eng::Director::instance().getWinSize();
    // Wraps a member function as a button callback, so that each button below can name its handler
    // directly.
    auto handler = [this](void (TowerMenu::*m)(eng::Ref*)) {
        return [this, m](eng::Ref* sender) { (this->*m)(sender); };
    };

    XmlNode e = xml_child(controls, "Pause");
    if ((pause_ = GUIFactory::ButtonFromXml(e, this, handler(&TowerMenu::onPause)))) {
        pause_->setPositionX(pause_->getPositionX() - dx);
        addIcon(pause_, e, eng::Vec2(0, 0), 0);
        addChild(pause_);
    }
    e = xml_child(controls, "Speed");
    if ((speed_ = GUIFactory::ButtonFromXml(e, this, handler(&TowerMenu::onSpeed)))) {
        // Placed from the right edge instead of by the layout's x: with a window 1136 wide and dx
        // 56, x is 1136 - 56 - 45 = 1035.
        speed_->setPositionX(win.width - dx - 45);
        speed_->setRotation(0);
        addIcon(speed_, e, eng::Vec2(0, 100), 90);
        addChild(speed_);
    }
    e = xml_child(controls, "Options");
    if ((options_ = GUIFactory::ButtonFromXml(e, this, handler(&TowerMenu::onOption)))) {
        options_->setPositionX(options_->getPositionX() - dx);
        addIcon(options_, e, eng::Vec2(85, -12), -90);
        options_->setRotation(0);
        addChild(options_);
    }
    if ((gem_ = GUIFactory::ButtonFromXml(xml_child(controls, "Gem"), this, handler(&TowerMenu::onShop))))
        addChild(gem_);
    // The money and shield buttons are added either way; without cheats they are disabled and only
    // display.
    bool cheats = isCheatsEnabled();
    if ((money_ = GUIFactory::ButtonFromXml(xml_child(controls, "Money"), this,
                                            handler(&TowerMenu::onCheatAddMoney)))) {
        money_->setEnabled(cheats);
        addChild(money_);
    }
    if ((shield_ = GUIFactory::ButtonFromXml(xml_child(controls, "Shield"), this,
                                             handler(&TowerMenu::onCheatGodMode)))) {
        shield_->setEnabled(cheats);
        addChild(shield_, 0, TagShield);
    }
    if (ItemMng::getInstance()->isPurchased(kHeroItem)) addHeroButton(controls);

    createTowersPanel();

    std::string buy = xml_txt_str(xml_child(xml_child(menuLayout("HUD"), "Sfx"), "Buy"));
    // A bare file name gets the sound folder in front, so "buy.wav" becomes "Sounds/buy.wav"; a
    // name that already has a slash is kept. An empty name stays empty, and addNewTower then
    // queues no sound.
    if (!buy.empty() && buy.find('/') == std::string::npos) buy = "Sounds/" + buy;
    buySound_ = buy;
    if (!buySound_.empty()) eng::AudioEngine::instance().preloadEffect(buySound_);
    checker_ = CanBuildTower::create();
    return true;
}

// The button gets no callbacks; touchEnded recognises it by pointer and announces the new
// selection itself.
void TowerMenu::addHeroButton(XmlNode controls) {
    heroBtn_ = GUIFactory::ScaleLabelToggleButton(xml_child(controls, "HeroButton"), nullptr, nullptr);
    if (!heroBtn_) return;
    const auto& states = heroBtn_->getSubItems();
    // The second sub-item is the selected state; the extra sprite goes on its image, so it shows
    // only while that state does.
    if (states.size() > 1) {
        if (auto* second = dynamic_cast<eng::MenuItemSprite*>(states.at(1))) {
            eng::Node* img = second->getNormalImage();
            if (eng::Sprite* sel = eng::Sprite::createWithSpriteFrameName("hud_hero_portrait_selected.png"))
                if (img) {
                    sel->setAnchorPoint(eng::Vec2(0, 0));
                    img->addChild(sel);
                }
        }
    }
    float h = heroBtn_->getContentSize().height;
    if (eng::Sprite* icon = eng::Sprite::createWithSpriteFrameName("hud_hero_bomber_ability01.png")) {
        icon->setAnchorPoint(eng::Vec2(0, 1));
        icon->setPosition(eng::Vec2(0, h));
        heroBtn_->addChild(icon, 10);
    }
    // The same icon in half-transparent black lies one layer above the coloured one and serves as
    // the cooldown shade. At 0 percent none of it is drawn. If the frame is missing, heroCooldown_
    // stays null and processEvent reports the ability ready without a wait.
    if (eng::Sprite* shade = eng::Sprite::createWithSpriteFrameName("hud_hero_bomber_ability01.png")) {
        shade->setColor(eng::Color3B(0, 0, 0));
        shade->setOpacity(128);
        heroCooldown_ = eng::ProgressTimer::create(shade);
        if (heroCooldown_) {
            heroCooldown_->setAnchorPoint(eng::Vec2(0, 1));
            heroCooldown_->setPosition(eng::Vec2(0, h));
            heroCooldown_->setReverseDirection(true);
            heroCooldown_->setPercentage(0);
            heroBtn_->addChild(heroCooldown_, 11);
        }
    }
    addChild(heroBtn_);
}

// Takes the old items off the menu before clearing the lists, since the lists are the only way to
// find them; a second call therefore replaces the buttons instead of doubling them.
void TowerMenu::createTowersPanel() {
    for (const TowerBtn* b : towerBtns_)
        if (b->item()) removeChild(b->item());
    for (const AbilityBtn* b : abilityBtns_)
        if (b->getItem()) removeChild(b->getItem());
    towerBtns_.clear();
    abilityBtns_.clear();
    XmlNode controls = getNodeControls();
    createTowerButtons(controls);
    for (const AbilityDef& a : kAbilities)
        createAbilityBtn(a.id, a.button, controls);
    // Sorted before placing, because a button's index decides its position: cheapest on the left,
    // dearest at the right end.
    sort(towerBtns_, int(towerBtns_.size()));

    XmlNode tower = getNodeTower();
    eng::Vec2 rightTop = actualScreenPosition(xml_txt_point(xml_child(tower, "RightTop"), eng::Vec2(0, 0)));
    float scale = actualScreenScale(1);
    float offset = xml_txt_float(xml_child(tower, "Offset"), 0);
    panelY_ = rightTop.y;
    float dx = getGlobalDeltaPosition().x;
    int n = int(towerBtns_.size());
    for (int k = 0; k < n; ++k) {
        eng::MenuItem* item = towerBtns_.at(size_t(k))->item();
        // The last button stands at the right end and the others step left from it. With three
        // buttons, scale 1 and offset -70.5, the step is 70, so they stand 140, 70 and 0 to the
        // left of that end.
        item->setPosition(eng::Vec2(
            rightTop.x - dx / 16 - scale * std::fabs(std::trunc(offset)) * float(n - 1 - k), rightTop.y));
        addChild(item);
    }
    for (const AbilityBtn* b : abilityBtns_)
        addChild(b->getItem());
}

void TowerMenu::createAbilityBtn(int id, const char* name, XmlNode controls) {
    UIScaleLabelToggleButton* item =
        GUIFactory::ScaleLabelToggleButton(xml_child(controls, name), nullptr, nullptr);
    if (!item) return;
    // The tag carries the ability id, which getAbility compares later.
    item->setTag(id);
    // The ability travels as the item's user object, attached before the AbilityBtn is made around
    // the item.
    if (AbilityProtocol* ability = newAbility(id)) item->setUserObject(ability);
    item->setPositionX(item->getPositionX() - getGlobalDeltaPosition().x);
    abilityBtns_.push_back(eng::autoreleased(new AbilityBtn(item, id)));
}

// --- buttons ----------------------------------------------------------------------------

void TowerMenu::onPause(eng::Ref* sender) {
    // While a dialog holds the screen, the button must not resume the game beneath it.
    if (isModalDialogShown()) return;
    if (IsGamePaused())
        GameResume(sender, false);
    else
        GamePaused(sender);
}

// Switches between normal and fast only; at any other speed the tap changes nothing. The button's
// pressed look stands for fast.
void TowerMenu::onSpeed(eng::Ref* sender) {
    (void)sender;
    Game& g = Game::getInstance();
    if (g.getGameSpeed() == SpeedNormal) {
        if (speed_) speed_->selected();
        g.setGameSpeed(SpeedFast);
    } else if (g.getGameSpeed() == SpeedFast) {
        if (speed_) speed_->unselected();
        g.setGameSpeed(SpeedNormal);
    }
}

void TowerMenu::onOption(eng::Ref* sender) {
    // The pause menu up already holds the one pause it needs.
    DlgMng& dm = DlgMng::getInstance();
    // The missing-dialog test comes before GamePaused: otherwise the game would be paused with no
    // menu up to resume it.
    if (dm.isShow(DlgGameMenu) || !dm.getDialog(DlgGameMenu) || isModalDialogShown()) return;
    GamePaused(sender);
    dm.show(DlgGameMenu);
}

void TowerMenu::onShop(eng::Ref* sender) {
    (void)sender;
    if (isModalDialogShown()) return;
    // Saved before the scene changes, so the shop opens on the current progress.
    SaveGameMng::getInstance()->saveGame(0);
    SoundControl::getInstance().stopAll();
    SceneMng::goShop();
}

void TowerMenu::onCheatAddMoney(eng::Ref* sender) {
    (void)sender;
    if (isCheatsEnabled()) Game::getInstance().addPlayerMoney(1000);
}

void TowerMenu::onCheatGodMode(eng::Ref* sender) {
    (void)sender;
}

// --- queries ----------------------------------------------------------------------------

double TowerMenu::getPriceInId(int type) const {
    // Gives the full price, fraction included, or 0 for a type without a button. A drag gets its
    // type from one of these buttons, so addNewTower finds its price here.
    for (const TowerBtn* b : towerBtns_)
        if (b->towerId() == type) return b->price();
    return 0;
}

AbilityProtocol* TowerMenu::getAbility(int type) const {
    for (const AbilityBtn* b : abilityBtns_)
        if (b->getItem() && b->getItem()->getTag() == type) return b->getAbility();
    return nullptr;
}

void TowerMenu::verifyAvailabilityTowers() {
    double money = Game::getInstance().playerInfo()->money();
    // Money equal to the price is enough. touchBegan ignores disabled items, so a tower that costs
    // too much cannot be dragged out.
    for (const TowerBtn* b : towerBtns_)
        if (b->item()) b->item()->setEnabled(b->price() <= money);
}

// Leaves out the money and shield buttons, whose state depends on cheats alone.
void TowerMenu::btnEnabled(bool on) {
    for (Button* b : {pause_, speed_, options_, gem_})
        if (b) b->setEnabled(on);
}

// Changes only the button's look; the pausing itself is done elsewhere, and processEvent calls
// this when told of it.
void TowerMenu::pause() {
    if (pause_) pause_->selected();
}

void TowerMenu::resume() {
    if (pause_) pause_->unselected();
}

bool TowerMenu::isModalDialogShown() {
    DlgMng& dm = DlgMng::getInstance();
    for (int slot :
         {DlgGameMenu, DlgOptions, DlgGameOver, DlgVictory, DlgDefeat, DlgDefeatRestart, DlgBuyGems})
        if (dm.isShow(slot)) return true;
    return GameHelpMng::isShowing();
}

AbilityBtn* TowerMenu::abilityButtonOf(const eng::MenuItem* item) const {
    if (!item) return nullptr;
    for (AbilityBtn* b : abilityBtns_)
        if (b->getItem() == item) return b;
    return nullptr;
}

TowerBtn* TowerMenu::towerButtonOf(const eng::MenuItem* item) const {
    if (!item) return nullptr;
    for (TowerBtn* b : towerBtns_)
        if (b->item() == item) return b;
    return nullptr;
}

eng::Node* TowerMenu::rangeCircle() const {
    return Game::getInstance().towerRange();
}

// --- events -----------------------------------------------------------------------------

void TowerMenu::onEnter() {
    // Listeners are added here and dropped in onExit, so the menu hears events only while it is on
    // stage.
    UIMenu::onEnter();
    for (int id : {EventItemBought, EventGamePaused, EventGameResumed, EventBattleToBackground,
                   EventHeroAbilityUsed, EventHeroSelectionChanged})
        AddEventListener(id, this);
}

void TowerMenu::onExit() {
    RemoveAllEventListener(this);
    UIMenu::onExit();
}

// Returns true only for the menu's own hero selection event, which touchEnded sent after the
// button had already changed; every other event gives false.
bool TowerMenu::processEvent(Event* e) {
    if (!e) return false;
    switch (e->id) {
    case EventItemBought:
        for (AbilityBtn* b : abilityBtns_)
            b->refreshCount();
        // Buying ends the offer: the pause it asked for goes with it.
        if (offerPause_) {
            // Cleared before GameResume, so a resume event handled during that call finds the
            // offer already closed.
            offerPause_ = false;
            GameResume(this, false);
        }
        break;
    case EventGamePaused:
        pause();
        break;
    case EventGameResumed:
        resume();
        // Whoever resumed closed the offer; nothing of ours is outstanding.
        if (!IsGamePaused()) offerPause_ = false;
        break;
    case EventBattleToBackground:
        appDidEnterBkg();
        break;
    case EventHeroAbilityUsed: {
        // The event data is the cooldown in seconds; no data or a negative time counts as 0.
        float t = e->data ? *static_cast<float*>(e->data) : 0;
        if (!heroCooldown_) {
            finishHeroAbil();
            break;
        }
        // A cooldown still running is stopped first, otherwise its end would report the ability
        // ready too early. The shade then runs from 100 down to 0 over t seconds, and
        // finishHeroAbil follows in the same sequence.
        heroCooldown_->stopActionByTag(kCooldownTag);
        heroCooldown_->setPercentage(100);
        // The callback holds a reference, so the menu is still there when the sequence reaches it.
        eng::RefPtr<TowerMenu> self(this);
        auto* seq =
            TCSequence::createWithTwoActions(eng::ProgressFromTo::create(t > 0 ? t : 0, 100, 0),
                                             eng::CallFunc::create([self] { self->finishHeroAbil(); }));
        seq->setTag(kCooldownTag);
        heroCooldown_->runAction(seq);
        break;
    }
    case EventHeroSelectionChanged:
        if (e->sender == this) return true;
        if (heroBtn_ && e->data) heroBtn_->setSelectedIndex(*static_cast<bool*>(e->data) ? 1 : 0);
        break;
    default:
        break;
    }
    return false;
}

// Reached from the end of the cooldown sequence, or at once when there is no shade to animate.
void TowerMenu::finishHeroAbil() {
    if (heroCooldown_) heroCooldown_->setPercentage(0);
    Event e = CreateEvent(EventHeroAbilityReady, this);
    SendEvent(&e);
}

// --- touches ----------------------------------------------------------------------------

bool TowerMenu::touchBegan(eng::Touch* touch) {
    // The offer marks belong to a single touch, so they are reset even when the touch is refused
    // below.
    offer_ = false;
    offerBtn_ = nullptr;
    // Behind a dialog that holds the screen the strip is as good as disabled.
    if (isModalDialogShown()) return false;
    bool taken = UIMenu::touchBegan(touch);
    if (!taken) return false;
    DlgMng& dm = DlgMng::getInstance();
    // The upgrade menu uses the same range circle, so it is closed before a drag can need it.
    if (dm.isShow(DlgUpgradeMenu)) dm.hideUpgradeMenu();
    selectedType_ = -1;
    eng::MenuItem* item = getSelectedItem();
    // A disabled button still takes the touch, but no tower type or ability is chosen.
    if (!item || !item->isEnabled()) return taken;
    if (TowerBtn* tb = towerButtonOf(item)) selectedType_ = tb->towerId();
    if (AbilityBtn* ab = abilityButtonOf(item)) {
        // Only one ability can be armed, so choosing another puts the former button back to
        // unselected.
        if (activeAbility_ && activeAbility_ != ab) disarm(activeAbility_);
        activeAbility_ = ab;
        int count = Profile::getInstance()->getAbility(ab->getAbilityId());
        if (count >= 1) {
            ab->getItem()->setSelectedIndex(1);
            AbilityProtocol* a = ab->getAbility();
            // Shown and hidden at once: the circle takes on this ability's radius without staying
            // in view, and the raised show count makes a delayed hide from an earlier drop leave
            // it alone.
            rangecircle::show(0, a ? a->worldRadius() : 0);
            rangecircle::hide();
        } else {
            ab->setSelected(false);
            ab->getItem()->setSelectedIndex(0);
            // Only a pause made here sets offerPause_. If the game was already paused, that pause
            // belongs to someone else and the purchase must not end it.
            if (!IsGamePaused()) {
                GamePaused(this);
                offerPause_ = true;
            }
            int id = ab->getAbilityId();
            Event ev = CreateEvent(EventOpenItemPurchase, this,
                                   ItemMng::getInstance()->getItemByID(kAbilities[id].offerItem));
            SendEvent(&ev);
            activeAbility_ = nullptr;
            // Remembered for touchEnded, which sets the button back to unselected after the base
            // class has handled the release.
            offer_ = true;
            offerBtn_ = ab;
        }
    }
    return true;
}

// UIMenu follows the finger only until a tower exists; from then on the finger moves the tower.
// Dropping it over a button also clears selectedType_, so the same touch cannot make a second one.
void TowerMenu::touchMoved(eng::Touch* touch) {
    if (!newTower_) {
        UIMenu::touchMoved(touch);
    } else if (itemForTouch(touch)) {
        // Back over any button: the tower is dropped, never built there.
        removeNewTower();
        showOrHideTowers(true);
        return;
    }
    eng::MenuItem* item = getSelectedItem();
    if (activeAbility_) {
        eng::Vec2 p = toucheToGLPoint(touch);
        eng::MenuItem* b = activeAbility_->getItem();
        // The button's position is relative to its parent, while the touch is a screen point, so
        // it is converted before measuring.
        eng::Vec2 bp =
            b->getParent() ? b->getParent()->convertToWorldSpace(b->getPosition()) : b->getPosition();
        float dist = p.distance(bp);
        if (item) {
            showOrHideTowers(true);
            return;
        }
        // Coming back near the button cancels the ability: for a button 100 wide, anything closer
        // than 40 to its position.
        if (dist < kDisarmFraction * b->boundingBox().size.width) {
            disarm(activeAbility_);
            activeAbility_ = nullptr;
            // activeAbility_ is already null here, so hideRadius keeps the circle's present radius
            // for its short last showing.
            hideRadius(touch);
        }
    } else if (item) {
        showOrHideTowers(true);
        return;
    }
    if (selectedType_ >= 0) {
        // The first move off the button makes the tower and the same move places it; later moves
        // find newTower_ set.
        if (!newTower_ && !createNewTower()) return;
        moveNewTower(touch);
    } else if (activeAbility_) {
        moveAbility(touch);
    }
}

// A release off the buttons builds or drops the tower, or else tries the armed ability. A release
// on a button goes through the base class first and is then settled by the steps after it.
void TowerMenu::touchEnded(eng::Touch* touch) {
    // A button's callback can leave the scene, as onShop does, so the menu and the item are held
    // until this method is done.
    eng::RefPtr<TowerMenu> self(this);
    eng::RefPtr<eng::MenuItem> item(getSelectedItem());
    if (!item) {
        if (selectedType_ >= 0) {
            // A type chosen but no tower made yet (a tap on the button) has nothing to drop.
            if (newTower_) {
                if (canBuildHere())
                    addNewTower();
                else
                    removeNewTower();
            }
            selectedType_ = -1;
            showOrHideTowers(true);
        } else {
            tryUseAbility(touch);
        }
    }
    UIMenu::touchEnded(touch);
    // Each tap on the button flips the selected flag. The first tap arms the ability and leaves
    // activeAbility_ set, ready for a tap on the field; the second disarms and clears it.
    if (item && activeAbility_ && item.get() == activeAbility_->getItem()) {
        AbilityBtn* ab = activeAbility_;
        ab->setSelected(!ab->getSelected());
        ab->getItem()->setSelectedIndex(ab->getSelected() ? 1 : 0);
        if (!ab->getSelected()) activeAbility_ = nullptr;
    }
    if (item && heroBtn_ && item.get() == heroBtn_) {
        bool on = toggleIndex(heroBtn_) != 0;
        // The event carries a pointer to a local, so listeners may read it only during SendEvent.
        Event e = CreateEvent(EventHeroSelectionChanged, this, &on);
        SendEvent(&e);
    }
    if (offer_ && offerBtn_ && item.get() == offerBtn_->getItem()) offerBtn_->getItem()->setSelectedIndex(0);
    // A tap that never left the tower button chose a type but made no tower; the choice ends with
    // the touch.
    if (selectedType_ >= 0 && !newTower_) selectedType_ = -1;
}

void TowerMenu::touchCancelled(eng::Touch* touch) {
    UIMenu::touchCancelled(touch);
    appDidEnterBkg();
    btnEnabled(true);
}

// Drops a tower drag in progress. With no drag it returns at once, so neither the shared circle
// nor the tower row is disturbed.
void TowerMenu::appDidEnterBkg() {
    if (selectedType_ < 0 && !newTower_) return;
    removeNewTower();
    selectedType_ = -1;
    showOrHideTowers(true);
}

void TowerMenu::disarm(AbilityBtn* b) {
    if (!b) return;
    b->setSelected(false);
    if (b->getItem()) b->getItem()->setSelectedIndex(0);
}

void TowerMenu::showOrHideTowers(bool show) {
    Game& g = Game::getInstance();
    if (show)
        g.hideTowersGrid();
    else
        g.showTowersGrid();
    // The row slides out to the mirrored height below the bottom edge: with panelY_ 60 it moves
    // between 64 and -64.
    float y = show ? panelY_ + 4 : -(panelY_ + 4);
    for (const TowerBtn* b : towerBtns_) {
        eng::MenuItem* item = b->item();
        if (!item) continue;
        // The previous slide is stopped first, otherwise two moves would pull the button to
        // different heights.
        item->stopActionByTag(kSlideTag);
        eng::Action* a = eng::MoveTo::create(kSlideTime, eng::Vec2(item->getPositionX(), y));
        a->setTag(kSlideTag);
        item->runAction(a);
    }
}

// --- abilities --------------------------------------------------------------------------

void TowerMenu::moveAbility(eng::Touch* touch) {
    // Shown only when hidden, so dragging does not raise the show count with each move.
    if (!rangecircle::visible()) {
        AbilityProtocol* a = activeAbility_ ? activeAbility_->getAbility() : nullptr;
        rangecircle::show(0, a ? a->worldRadius() : rangecircle::radius());
    }
    rangecircle::moveTo(Game::getInstance().touchToWorld(touch));
}

// Takes one charge and applies the ability at the touch. It needs an active ability, a charge and
// a button in the selected state; otherwise nothing is spent.
void TowerMenu::tryUseAbility(eng::Touch* touch) {
    AbilityBtn* ab = activeAbility_;
    if (!ab) return;
    if (Profile::getInstance()->getAbility(ab->getAbilityId()) < 1) return;
    // Comes before activeAbility_ is cleared, because hideRadius reads the ability's radius from
    // it.
    hideRadius(touch);
    if (toggleIndex(ab->getItem()) != 1) return;
    eng::RefPtr<TowerMenu> self(this);
    eng::RefPtr<AbilityBtn> keep(ab);
    Profile::getInstance()->addAbility(ab->getAbilityId(), -1);
    ab->refreshCount();
    ab->getItem()->setSelectedIndex(0);
    useAbility(ab, touch);
    ab->setSelected(false);
    activeAbility_ = nullptr;
}

void TowerMenu::useAbility(AbilityBtn* button, eng::Touch* touch) {
    Game& g = Game::getInstance();
    eng::Vec2 at = g.touchToWorld(touch);
    AbilityProtocol* a = button->getAbility();
    if (!a) return;
    if (auto* bomb = dynamic_cast<MegaBomb*>(a)) {
        // The button's own bomb is used first; while that one is still in play, a free one is
        // asked for, so bombs can overlap.
        MegaBomb* free = bomb->isInPlay() ? bomb->getNextFreeBomb() : bomb;
        World* w = g.battleWorld();
        if (!free || !w) return;
        free->setPosition(at);
        w->addChild(free, MegaBomb::kWorldZ);
        free->play(at);
        return;
    }
    // The ability's own area, whatever a tower or the upgrade menu left the shared circle at.
    std::vector<GameObj*> towers = getObjectsInRadius(at, a->worldRadius(), KindTower);
    if (auto* b = dynamic_cast<BloodLust*>(a))
        b->addEffect(towers);
    else if (auto* t = dynamic_cast<AbilityTowerUp*>(a))
        t->addEffect(towers);
}

void TowerMenu::hideRadius(eng::Touch* touch) {
    eng::Node* c = rangeCircle();
    // The delayed hide runs as an action on the circle itself, so without a circle there is
    // nothing to do.
    if (!c) return;
    AbilityProtocol* a = activeAbility_ ? activeAbility_->getAbility() : nullptr;
    rangecircle::show(0, a ? a->worldRadius() : rangecircle::radius());
    rangecircle::moveTo(Game::getInstance().touchToWorld(touch));
    c->stopActionByTag(kRadiusTag);
    eng::RefPtr<TowerMenu> self(this);
    // Hides only the circle it showed: a tower drag or the upgrade menu may have taken it since.
    unsigned mine = rangecircle::shows();
    auto* seq =
        eng::Sequence::create({eng::DelayTime::create(kRadiusHideDelay), eng::CallFunc::create([self, mine] {
                                   if (rangecircle::shows() == mine) self->endRadiusAction();
                               })});
    seq->setTag(kRadiusTag);
    c->runAction(seq);
}

void TowerMenu::endRadiusAction() {
    rangecircle::hide();
}
