/*
 * Builds a scrolling level map in small steps and turns a tap on it into a level choice.
 * loadingStep advances phase_: layout and view first, then one castle per call, the padlocks, the
 * flag, the axe and the buy marker, music and dialogs; loaded_, set last, gates the play, shop and
 * back handlers. onLoadFinish then selects a level, starts the animations and subscribes to
 * events, and onExit undoes the last two. A tapped castle goes through setLevel to play, which
 * shows the buy alert or the difficulty dialog. Events can also lead on to the shop or the fortune
 * wheel.
 */
#include "menus/CampaignScreen.h"
#include "actions/Actions.h"
#include "audio/AudioEngine.h"
#include "base/CALog.h"
#include "base/EventMng.h"
#include "base/HostCalls.h"
#include "base/HostServices.h"
#include "battle/Game.h"
#include "battle/GameInfo.h"
#include "data/StringsFormat.h"
#include "data/Stringss.h"
#include "gui/AnimSprites.h"
#include "gui/GuiCallbacks.h"
#include "gui/GuiFactory.h"
#include "gui/GuiXml.h"
#include "gui/SceneMng.h"
#include "gui/ScreenAdapt.h"
#include "hud/HelpPages.h"
#include "menus/DifficultyDlg.h"
#include "menus/MenuLayout.h"
#include "progress/LevelMng.h"
#include "shop/Shop.h"
#include "progress/Profile.h"
#include "progress/Review.h"
#include "progress/UserRank.h"
#include "scene/Director.h"
#include "shop/Item.h"
#include "shop/ItemMng.h"
#include "shop/ServerTimeMng.h"
#include "sound/BackgroundMusic.h"
#include "text/LabelTTF.h"
#include "ui/MenuItem.h"
#include "ui/ScrollView.h"
#include "battle/Difficulty.h"
#include <algorithm>
#include <climits>

GUI_CALLBACK(CampaignScreen, "cbBack:", cbBack)
GUI_CALLBACK(CampaignScreen, "cbPlay:", cbPlay)
GUI_CALLBACK(CampaignScreen, "cbShop:", cbShop)
GUI_CALLBACK(CampaignScreen, "cbBuyGear:", cbBuyGear)
GUI_CALLBACK(CampaignScreen, "cbFortune:", cbFortune)
GUI_CALLBACK(CampaignScreen, "cbGotoSite:", cbGotoSite)

namespace {

// Outlives the screen, so a map built later can return to the same castle; loading uses it only
// once all levels are passed.
int lastSelected = -1;

// The screen's own menus come after every dialog opened over it (those keep the default
// priority), the map view after them and the castles last, as the castles sit on the map.
constexpr int kBarPriority = 1;
constexpr int kViewPriority = 2;
// Lies between the view and the castle menu, which gets INT_MAX. This layer only watches touches,
// so it must not swallow them.
constexpr int kTapWatchPriority = 3;

// Passes null through, so that lookups can be nested without a check at each level.
eng::Node* childByTag(eng::Node* node, int tag) {
    return node ? node->getChildByTag(tag) : nullptr;
}

// A key without a text comes back unchanged, so the caller always has something to display.
std::string localized(const std::string& key) {
    Text* t = Stringss::getInstance().getString(key);
    return t ? t->str() : key;
}

} // namespace

int CampaignScreen::lastSelectedLevel() {
    return lastSelected;
}

void CampaignScreen::resetLastSelectedLevel() {
    lastSelected = -1;
}

CampaignScreen::~CampaignScreen() {
    // At shutdown the director may already be gone, and then there is no callback left to clear.
    if (!eng::Director::exists()) return;
    eng::Director& d = eng::Director::instance();
    // The callback captures this and must not outlive the screen. The target is compared first
    // because another screen or dialog may have put its own callback there since.
    if (d.getViewBackCallback().target == this) d.setViewBackCallback({});
}

bool CampaignScreen::init() {
    if (!Scene::init()) return false;
    setKeypadEnabled(true);
    return true;
}

void CampaignScreen::loadingStep(int step) {
    (void)step; // castles take a frame each, so the phases run on their own count
    // One call does one phase, except that phase 1 repeats for each castle and its last call runs
    // on into phase 2. Later phases rely on the members that earlier ones set, so their order
    // matters.
    switch (phase_) {
    case 0: {
        eng::AudioEngine::instance().preloadEffect("Sounds/loading.ogg");
        root_ = xmlRoot();
        centerButtonLabels(this);
        setMenusTouchPriority(this, kBarPriority);
        promo_ = childByTag(getChildByTag(kBarTag), kPromoTag);
        if (promo_) {
            // Rotation turns about the anchor, so the button sways around a point 30% up its
            // height instead of its centre.
            promo_->setAnchorPoint(eng::Vec2(0.5f, 0.3f));
            promo_->setVisible(false);
        }
        lastUnlocked_ = LevelMng::getInstance()->lastUnlocked();
        CALog("lastUnlocked %d", lastUnlocked_);
        // The button shows at 2, 4, 6 and so on, but not at 0, 1 or any odd level.
        if (lastUnlocked_ > 1 && lastUnlocked_ % 2 == 0) showBrambleButton();
        castles_.clear();
        castles_.reserve(kMaxCastles);
        emptyCastle_ = xml_child(root_, "EmptyCastle");
        rank_ = xml_child(root_, "Rank");
        rankZ_ = xml_attr_int(rank_, "z", kDefaultRankZ);
        view_ = dynamic_cast<eng::ScrollView*>(getChildByTag(kViewTag));
        map_ = childByTag(view_, kMapTag);
        if (view_) {
            view_->setClippingToBounds(true);
            view_->setTouchPriority(kViewPriority);
            // A touch on the map also reaches the castles under it.
            view_->setSwallowsTouches(false);
            view_->setBounceable(false);
        }
        // The map's extent is that of its picture, which the view scrolls across.
        if (map_)
            for (eng::Node* c : map_->getChildren())
                if (auto* pic = dynamic_cast<eng::Sprite*>(c)) {
                    map_->setContentSize(pic->getContentSize());
                    break;
                }
        // A screen wider than the map: the map grows to cover it.
        if (view_ && map_ && map_->getContentSize().width > 0) {
            // A view 1200 wide over a map 1000 wide gives 1.2, while a map 2000 wide stays at 1.
            // Equal minimum and maximum scales then pin the zoom to that value.
            float k = std::max(1.0f, view_->getViewSize().width / map_->getContentSize().width);
            view_->setMinScale(k);
            view_->setMaxScale(k);
            view_->setZoomScale(k);
        }
        castleMenu_ = childByTag(map_, kCastlesTag);
        if (auto* m = dynamic_cast<eng::Layer*>(castleMenu_)) m->setTouchPriority(INT_MAX);
        // The cursor walks the layout's castle entries: addCastle moves it on by one each time,
        // and addLocks takes over wherever it stopped.
        castleCursor_ = xml_child_first(xml_child(root_, "Castles"));
        castleCount_ = 0;
        setTouchMode(true);
        setSwallowsTouches(false);
        setTouchPriority(kTapWatchPriority);
        setTouchEnabled(true);
        phase_ = 1;
        break;
    }
    case 1:
        // With lastUnlocked_ at 2, three calls build castles 0, 1 and 2, and the fourth goes on to
        // the padlocks. At -1 no castle is built at all.
        if (castleCursor_ && castleCount_ <= lastUnlocked_ && castles_.size() < kMaxCastles) {
            addCastle();
            break;
        }
        addLocks();
        phase_ = 2;
        [[fallthrough]];
    case 2: {
        LevelMng* levels = LevelMng::getInstance();
        // lastUnlocked_ can be -1, which as an unsigned number would become a huge level, so it is
        // raised to 0 first.
        selected_ = unsigned(std::max(lastUnlocked_, 0));
        CALog("selectLevel = %d", int(selected_));
        if (levels->isAllPassed() && lastSelected >= 0) {
            // Keeps the remembered level within the list: 9 with 8 levels becomes 7. The inner max
            // keeps an empty list from giving -1.
            selected_ = unsigned(std::min(lastSelected, std::max(levels->levelsCount() - 1, 0)));
            CALog("lastSelectedLvl >= 0 selectLevel = %d", int(selected_));
        }
        XmlNode flag = xml_child(root_, "Flag");
        flag_ = flag && map_ ? AnimationSprite::newSprFromXml(flag) : nullptr;
        flagOffset_ = xml_attr_point(flag, "offset", eng::Vec2(0, 0));
        if (flag_) {
            flag_->setScale(actualScreenScale(1));
            // The offset places the whole mark, not the picture inside it.
            if (flag_->getSprite()) flag_->getSprite()->setPosition(eng::Vec2(0, 0));
            // On the map at once: it is autoreleased, and placed once the marks are known.
            flag_->setVisible(false);
            map_->addChild(flag_, kFlagZ);
        }
        phase_ = 3;
        break;
    }
    case 3: {
        XmlNode axe = xml_child(root_, "Axe");
        axe_ = axe && map_ ? AnimationSprite::newSprFromXml(axe) : nullptr;
        if (axe_) {
            axe_->setScale(actualScreenScale(1));
            map_->addChild(axe_, kAxeZ);
        }
        phase_ = 4;
        break;
    }
    case 4:
        addMarks();
        phase_ = 5;
        break;
    case 5:
        // Without a music entry in the layout, no new track is started.
        if (std::string music = xml_txt_str(xml_child(root_, "Music")); !music.empty())
            BackgroundMusic::getInstance().playFade(music, true, 0, 1);
        phase_ = 6;
        break;
    case 6:
        dialog_ = DifficultyDlg::create();
        if (dialog_) {
            // Hidden before it joins the screen; play shows this same dialog each time a level is
            // chosen.
            dialog_->hide();
            addChild(dialog_, kDialogZ);
        }
        phase_ = 7;
        break;
    case 7:
        GameHelpMng::getInstance(); // built here, not in the battle's first frame
        phase_ = 8;
        break;
    default:
        // Reached once all phases are done. The target given here is what the destructor compares
        // with before it clears the callback.
        eng::Director::instance().setViewBackCallback({this, [this] { cbBack(nullptr); }});
        setKeypadEnabled(true);
        loaded_ = true;
        break;
    }
}

void CampaignScreen::addCastle() {
    int k = castleCount_;
    LevelMng* levels = LevelMng::getInstance();
    bool passed = levels->isPassed(k);
    // The level reached but not yet won stands empty.
    XmlNode look = passed || k != lastUnlocked_ || !emptyCastle_ ? castleCursor_ : emptyCastle_;
    Button* b = GUIFactory::ButtonFromXml(look, this, [this](eng::Ref* s) { onCastle(s); });
    if (b && castleMenu_) {
        // The position comes from the level's own entry even when the look is the shared empty
        // castle, as that one entry serves whichever level was reached last.
        b->setPosition(xml_attr_point(castleCursor_, "pos", eng::Vec2(0, 0)));
        b->setScale(actualScreenScale(1));
        // The tag is the level's index, which onCastle reads back to know what was tapped.
        castleMenu_->addChild(b, 0, k);
        castles_.push_back(b);
        if (passed && rank_) {
            if (UserRank* r = UserRank::create(rank_)) {
                r->setPosition(xml_attr_point(rank_, "pos", eng::Vec2(0, 0)));
                r->setScale(xml_attr_float(rank_, "scale", 1));
                b->addChild(r, rankZ_);
                // The rank shown is the one for the difficulty set in the game at the time the map
                // is built.
                int d = Game::getInstance().difficulty();
                r->showLevel(k, d, Difficulty::toColor(d));
            }
        }
    }
    // Moves on even when no button was made, so that the entry and the level number stay in step.
    castleCursor_ = xml_ordered(castleCursor_);
    ++castleCount_;
}

void CampaignScreen::addLocks() {
    std::string look = xml_txt_str(xml_child(root_, "Locked"));
    if (look.empty() || !map_) return;
    for (XmlNode c = castleCursor_; c; c = xml_ordered(c)) {
        eng::Sprite* lock = createSprite(look);
        // All padlocks use the same picture, so if one cannot be made the rest are not tried.
        if (!lock) return;
        lock->setPosition(xml_attr_point(c, "pos", eng::Vec2(0, 0)));
        lock->setScale(actualScreenScale(1));
        map_->addChild(lock, 0);
        locks_.push_back(lock);
    }
}

void CampaignScreen::addMarks() {
    LevelMng* levels = LevelMng::getInstance();
    // The two marks exclude each other: a reached level that is not available gets the buy marker,
    // and one that is available but not passed gets the flag. A passed one that is available gets
    // neither.
    bool available = lastUnlocked_ >= 0 && levels->isAvailable(lastUnlocked_);
    bool passed = lastUnlocked_ >= 0 && levels->isPassed(lastUnlocked_);
    eng::MenuItem* reached = lastUnlocked_ >= 0 && size_t(lastUnlocked_) < castles_.size()
                                 ? castles_[size_t(lastUnlocked_)]
                                 : nullptr;
    std::string needBuy = xml_txt_str(xml_child(root_, "NeedBuy"));
    needBuy_ = needBuy.empty() ? nullptr : createSprite(needBuy);
    // The marker is placed on the map even when it is not needed, and is then just kept invisible.
    if (needBuy_) {
        needBuy_->setScale(actualScreenScale(1));
        needBuy_->setVisible(reached && !available);
        if (reached) needBuy_->setPosition(reached->getPosition());
        if (map_) map_->addChild(needBuy_, kNeedBuyZ);
    }
    if (flag_) {
        flag_->setVisible(reached && available && !passed);
        if (reached) flag_->setPosition(reached->getPosition() + flagOffset_);
    }
}

void CampaignScreen::onLoadFinish() {
    CALog("CampaignScreen::onLoadFinish");
    // Subscribed only now, when the nodes that the handlers touch have been built.
    for (int id : {EventShopAfterLevelPurchase, EventGemsChanged, EventServerTimeReceived})
        AddEventListener(id, this);
    // Puts the axe on the castle and scrolls to it, so it has to follow the phases that create
    // both.
    setLevel(selected_);
    if (axe_ && axe_->getAnimation()) {
        float length = axe_->getAnimation()->getDuration();
        // The call itself takes no time, so the delay covers the animation plus a two-second rest:
        // one lasting 1.5 seconds starts again every 3.5.
        axe_->runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::CallFunc::create([a = axe_] { a->play(); }), eng::DelayTime::create(length + 2.0f)})));
    }
    if (flag_) flag_->play(); // its animation loops by itself
    if (needBuy_)
        needBuy_->runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::ScaleTo::create(0.5f, 1.1f), eng::ScaleTo::create(0.5f, 0.9f)})));
    Review::getInstance().run(this, ENG_SCHEDULE(CampaignScreen::showReview));
    updateGear();
    ServerTimeMng* time = ServerTimeMng::getInstance();
    // If the server's time is not known yet, processEvent makes the same check of the wheel when
    // EventServerTimeReceived arrives.
    if (time && time->getHaveServTime() && FortuneWheelDue() && isInternetConnected()) SceneMng::goFortune();
}

void CampaignScreen::onExit() {
    CALog("CampaignScreen::onExit");
    if (axe_) {
        axe_->stop();
        axe_->stopAllActions();
    }
    if (flag_) {
        flag_->stop();
        flag_->stopAllActions();
    }
    if (needBuy_) needBuy_->stopAllActions();
    // Drops pending timers such as the review prompt, the gear label and the delayed trip to the
    // shop, so none of them fires after the screen has left.
    unscheduleAllSelectors();
    RemoveAllEventListener(this);
    Scene::onExit();
}

bool CampaignScreen::processEvent(Event* e) {
    if (!e) return false;
    switch (e->id) {
    case EventGemsChanged:
        updateGear();
        break;
    case EventShopAfterLevelPurchase:
        scheduleOnce(ENG_SCHEDULE(CampaignScreen::goShopAfterBuyLevel), 0.2f);
        break;
    case EventServerTimeReceived:
        // A tap on the wheel that had to wait for the time opens it whether or not it is due;
        // without such a tap it opens only when due. The flag is cleared first, so one tap opens
        // it once.
        if (fortunePending_) {
            fortunePending_ = false;
            SceneMng::goFortune();
        } else if (FortuneWheelDue()) {
            SceneMng::goFortune();
        }
        break;
    default:
        break;
    }
    return false;
}

bool CampaignScreen::touchBegan(eng::Touch* t) {
    (void)t;
    // Remembers where the map stood, so that onCastle can tell how far it was scrolled by the time
    // of release.
    touchDown_ = view_ ? view_->getContentOffset() : eng::Vec2();
    return false;
}

void CampaignScreen::scrollTo(eng::Node* castle) {
    if (!view_ || !castle) return;
    eng::Vec2 min = view_->minContainerOffset();
    // The offset that centres the castle: in a view 800 wide at zoom 1, a castle at 1000 gives
    // -600. The clamp below keeps the map's edges out of view: a castle at 100 would give 300 and
    // is held at 0, and with min.x at -1200 one at 1900 stops there instead of at -1500. The
    // height is left as it is.
    float x = view_->getViewSize().width / 2 - castle->getPositionX() * view_->getZoomScale();
    view_->setContentOffset(eng::Vec2(std::min(0.0f, std::max(min.x, x)), view_->getContentOffset().y));
}

void CampaignScreen::setLevel(unsigned level) {
    // A level without a castle is still selected, but the axe and the map stay where they are.
    if (level < castles_.size()) {
        eng::MenuItem* castle = castles_[level];
        if (axe_) axe_->setPosition(castle->getPosition());
        scrollTo(castle);
    }
    selected_ = level;
    lastSelected = int(level);
    CALog("selectLevel = (int)level %d", int(level));
}

void CampaignScreen::onCastle(eng::Ref* sender) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    // Negative tags are turned away because the tag becomes an unsigned level.
    if (!loaded_ || !node || node->getTag() < 0) return;
    // A finger that dragged the map and let go over a castle did not mean to start it.
    eng::Vec2 moved = view_ ? view_->getContentOffset() - touchDown_ : eng::Vec2();
    // Measures the map's movement, not the finger's, and compares squares to avoid a root. A shift
    // of (8, 8) gives 128, under 144, and counts as a tap; (12, 5) gives 169 and is a drag.
    if (moved.x * moved.x + moved.y * moved.y > kTapDistance * kTapDistance) return;
    setLevel(unsigned(node->getTag()));
    cbPlay(nullptr);
}

void CampaignScreen::cbBack(eng::Ref* sender) {
    (void)sender;
    if (loaded_) SceneMng::goMainMenu();
}

void CampaignScreen::cbPlay(eng::Ref* sender) {
    (void)sender;
    if (loaded_) play();
}

void CampaignScreen::play() {
    LevelMng* levels = LevelMng::getInstance();
    if (int(selected_) >= levels->levelsCount()) return;
    if (!levels->isAvailable(int(selected_))) {
        showAlert();
        return;
    }
    // A new game from the map shows the battle's tutorial pages again.
    if (Game::getInstance().getGameStart() == GameStartNew) GameHelpMng::getInstance()->reset(true);
    // The level must be stored before the dialog opens, because choosing a difficulty there starts
    // the level loader straight away.
    if (GameInfo* info = Game::getInstance().gameInfo()) info->setLevel(int(selected_));
    if (dialog_) dialog_->show();
}

void CampaignScreen::showAlert() {
    XmlNode alert = xml_child(root_, "alertBuyLevel");
    std::string title = localized(xml_txt_str(xml_child(alert, "title")));
    std::string msg = localized(xml_txt_str(xml_child(alert, "msg")));
    // Turns the %@ placeholder into the %s that formatText can fill, so "Get %@" becomes "Get %s".
    // Every @ in the message is changed, so a translation cannot use that sign for anything else.
    for (char& c : msg)
        if (c == '@') c = 's';
    LevelInfo* info = LevelMng::getInstance()->getInfo(int(selected_));
    Item* item = info ? ItemMng::getInstance()->getItemByID(info->itemID()) : nullptr;
    // When the level has no info or its item is not found, the name is left empty and the alert
    // still appears.
    msg = formatText(msg, item ? item->getName() : std::string());
    // The alert is given EventShopAfterLevelPurchase, the event on which processEvent schedules
    // the way to the shop.
    jshowAlert(0, EventShopAfterLevelPurchase, title.c_str(), msg.c_str(), localized("no").c_str(),
               localized("yes").c_str());
}

void CampaignScreen::cbShop(eng::Ref* sender) {
    (void)sender;
    if (loaded_) gotoShop(false);
}

void CampaignScreen::gotoShop(bool showItem) {
    // The call may come from a timer, and by then another scene can be current; the shop is opened
    // only from the map.
    if (SceneMng::curScene() != SceneCampaign) return;
    int item = -1;
    if (showItem) {
        if (LevelInfo* info = LevelMng::getInstance()->getInfo(int(selected_)))
            item = info->itemID();
        else
            CALog("CampaignScreen::gotoShop linfo==NULL, selectLevel= %d", int(selected_));
    }
    // The shop offers the item and opens the levels' tab once its scene is up.
    if (item >= 0) {
        Shop::needShowItem(item);
        Shop::openTab(kShopLevelTab);
    }
    SceneMng::goShop();
}

void CampaignScreen::goShopAfterBuyLevel(float dt) {
    (void)dt;
    gotoShop(true);
}

void CampaignScreen::cbBuyGear(eng::Ref* sender) {
    (void)sender;
    if (!loaded_) return;
    // Added above the difficulty dialog, at 100 against 32. No dialog is added when none could be
    // created.
    if (eng::Node* dlg = CreateBuyGemsDialog()) addChild(dlg, kBuyGemsZ);
}

void CampaignScreen::cbFortune(eng::Ref* sender) {
    (void)sender;
    if (!loaded_ || SceneMng::curScene() != SceneCampaign) return;
    if (!isInternetConnected()) {
        jshowAlert(0, 0, localized("Error").c_str(), localized("alert_failed_trans_msg").c_str(),
                   localized("continue").c_str(), "NULL");
        return;
    }
    ServerTimeMng* time = ServerTimeMng::getInstance();
    if (time && time->getHaveServTime()) {
        SceneMng::goFortune();
    } else if (time) {
        time->requestTimeFromServer();
        // Tells processEvent that the player is waiting, so that the arriving time opens the
        // wheel.
        fortunePending_ = true;
    }
}

void CampaignScreen::cbGotoSite(eng::Ref* sender) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node || !node->isVisible()) return;
    openCrosspromoGame();
    showBrambleButton();
}

void CampaignScreen::showBrambleButton() {
    if (!promo_) return;
    promo_->setVisible(true);
    // This runs on loading and again after each visit to the promoted game, so the old sway is
    // ended and the angle reset before a new one starts. Otherwise several would turn the button
    // at once.
    promo_->stopAllActions();
    promo_->setRotation(0);
    promo_->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::EaseBackOut::create(eng::RotateTo::create(1, 10)),
                               eng::EaseBackOut::create(eng::RotateTo::create(1, -10))})));
}

void CampaignScreen::updateGear() {
    // The label is rewritten by a one-shot timer rather than here, so callers need not have it
    // ready.
    scheduleOnce(ENG_SCHEDULE(CampaignScreen::upGear), 0.01f);
}

void CampaignScreen::upGear(float dt) {
    (void)dt;
    // The label has the same tag as the node that holds it, hence the two lookups with one number.
    auto* label = dynamic_cast<eng::LabelTTF*>(childByTag(getChildByTag(kGemsTag), kGemsTag));
    if (label) label->setString(formatText("%d", Profile::getInstance()->getGear()));
}

void CampaignScreen::showReview(float dt) {
    (void)dt;
    // The timer keeps calling this until show reports success, and only then is it stopped.
    if (Review::getInstance().show()) unschedule(ENG_SCHEDULE(CampaignScreen::showReview));
}
