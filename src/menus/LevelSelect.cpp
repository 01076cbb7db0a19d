/*
 * Builds the survival screen in numbered steps, then keeps one chosen level in step across the
 * strip, the play button, the background picture, the title and the best-result label. selected_
 * counts from 1, while LevelMng, GameInfo and the strip count from 0, so the code converts at
 * those calls. A choice arrives from the strip through onSetlectedItem or from code through
 * setSelectLevel, and both end in checkPlayBtn and aniBkg. These handlers do nothing until the
 * last loading step sets loaded_, which onLoadFinish relies on.
 */
#include "menus/LevelSelect.h"
#include "actions/Actions.h"
#include "base/CALog.h"
#include "battle/Difficulty.h"
#include "battle/Game.h"
#include "battle/GameInfo.h"
#include "data/Stringss.h"
#include "data/StringsFormat.h"
#include "data/Text.h"
#include "gui/GuiCallbacks.h"
#include "gui/SceneMng.h"
#include "gui/ScreenAdapt.h"
#include "menus/DifficultyDlg.h"
#include "progress/BestScoreMng.h"
#include "progress/LevelMng.h"
#include "progress/Review.h"
#include "scene/Director.h"
#include "shop/FortuneWheel.h"
#include "shop/ServerTimeMng.h"
#include "sound/BackgroundMusic.h"
#include "text/LabelTTF.h"
#include "ui/MenuItem.h"
#include <cstdio>

// The quoted names are the link between the layout's buttons and these methods, so a rename has to
// be made on both sides.
GUI_CALLBACK(LevelSelect, "cbPlay:", cbPlay)
GUI_CALLBACK(LevelSelect, "cbShop:", cbShop)
GUI_CALLBACK(LevelSelect, "cbFortune:", cbFortune)
GUI_CALLBACK(LevelSelect, "cbBack:", cbBack)

namespace {
const char* const kFrame = "surv_frame.png";
const char* const kLock = "surv_lock.png";

std::string pictureOf(int index) {
    return LevelMng::getInstance()->file(index) + ".png";
}

// A missing picture is an empty sprite, so one absent image never leaves a hole in the list.
eng::Sprite* frameSprite(const std::string& name) {
    eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(name);
    return s ? s : eng::Sprite::create();
}

// Null passes through, so lookups can be nested even when the outer node is absent from the
// layout.
eng::Node* childByTag(eng::Node* node, int tag) {
    return node ? node->getChildByTag(tag) : nullptr;
}
} // namespace

// --- icons and strip -------------------------------------------------------------------

LevelIcon* LevelIcon::create(int index) {
    auto* icon = new LevelIcon();
    if (!icon->init()) {
        delete icon;
        return nullptr;
    }
    icon->autorelease();
    icon->picture_ = frameSprite(pictureOf(index));
    icon->addChild(icon->picture_, 0, kPictureTag);
    icon->lock_ = frameSprite(kLock);
    icon->addChild(icon->lock_, 1, kLockTag);
    icon->addChild(frameSprite(kFrame), 2, 0);
    // The padlock state is taken once, at creation; this class does not refresh it when progress
    // changes later.
    icon->lock_->setVisible(!LevelSelect::isPlayable(index));
    return icon;
}

LevelScroller* LevelScroller::create(NewScrollCfg* cfg) {
    auto* s = new LevelScroller(cfg);
    if (!s->init()) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    s->createLevels();
    return s;
}

void LevelScroller::createLevels() {
    int count = LevelMng::getInstance()->levelsCount();
    eng::Vec2 p;
    for (int i = 0; i < count; ++i) {
        LevelIcon* icon = LevelIcon::create(i);
        if (!icon) continue;
        // itemRndOffset goes into the icon's position only, not into p, so it never adds up along
        // the strip. With an itemOffset of (100, 0), the base points stay exactly 100 apart.
        icon->setPosition(p + itemRndOffset());
        icon->setRotation(itemRndRotation());
        icon->setScale(itemScale());
        p = p + itemOffset();
        addItem(icon, 0, i + 1);
    }
}

// --- screen ----------------------------------------------------------------------------

LevelSelect::~LevelSelect() {
    if (!eng::Director::exists()) return;
    eng::Director& d = eng::Director::instance();
    // The callback captures this, so it must not outlive the screen. The target test leaves alone
    // a callback that another screen or dialog has installed meanwhile.
    if (d.getViewBackCallback().target == this) d.setViewBackCallback({});
}

// Takes an index counted from 0, so callers holding selected_ subtract 1. The padlock, the play
// button and cbPlay share this test and therefore agree.
bool LevelSelect::isPlayable(int index) {
    LevelMng* m = LevelMng::getInstance();
    return m->isPassed(index) && m->isAvailable(index);
}

void LevelSelect::readBkgCfg() {
    XmlNode e = xml_child(xml_child(root_, "Cfg"), "DynamicBkg");
    bkgEnabled_ = xml_attr_bool(e, "enable", true);
    bkgPos_ = xml_attr_point(e, "pos", eng::Vec2(240, 160));
    fadeTime_ = xml_txt_float(xml_child(e, "FadeTime"), 1);
    bkgScale_ = xml_txt_float(xml_child(e, "Scale"), 2);
    // Opacities are bytes: out-of-range text is clamped rather than wrapped.
    auto opacity = [](float v) { return v < 0 ? 0 : v > 255 ? 255 : int(v); };
    // The fraction is dropped after clamping: 64.9 gives 64 and 300 gives 255. The later casts to
    // uint8_t depend on this range.
    minOpacity_ = opacity(xml_txt_float(xml_child(e, "MinOpacity"), 0));
    maxOpacity_ = opacity(xml_txt_float(xml_child(e, "MaxOpacity"), 64));
}

// The order matters: step 0 reads the background settings that createLevels uses in step 2, and
// the default branch opens the screen to input once everything exists.
void LevelSelect::loadingStep(int step) {
    switch (step) {
    case 0:
        setTouchEnabled(true);
        // The stored level counts from 0, so a stored 4 selects level 5; without game info the
        // first level is chosen.
        selected_ = Game::getInstance().gameInfo() ? Game::getInstance().gameInfo()->level() + 1 : 1;
        // Matches no valid level number, so the first aniBkg call cannot be skipped as a repeat.
        lastShown_ = -1;
        readBkgCfg();
        break;
    case 1:
        playBtn_ = dynamic_cast<eng::MenuItem*>(childByTag(getChildByTag(kMenuTag), kPlayTag));
        break;
    case 2:
        createLevels();
        break;
    case 3:
        if (std::string music = xml_txt_str(xml_child(root_, "Music")); !music.empty())
            BackgroundMusic::getInstance().playFade(music, true, 0, 1);
        break;
    default:
        // Built hidden during loading; play() shows it.
        dialog_ = DifficultyDlg::create();
        if (dialog_) {
            dialog_->hide();
            addChild(dialog_, kDialogZ);
        }
        eng::Director::instance().setViewBackCallback({this, [this] { cbBack(nullptr); }});
        loaded_ = true;
        setKeypadEnabled(true);
        break;
    }
}

void LevelSelect::createLevels() {
    int count = LevelMng::getInstance()->levelsCount();
    if (bkgEnabled_) {
        bkg_ = eng::Node::create();
        // One hidden picture per level, all stacked at the same place. The tag i + 1 equals the
        // level's selected_ value, which is how aniBkg finds it.
        for (int i = 0; i < count; ++i) {
            eng::Sprite* s = frameSprite(pictureOf(i));
            s->setPosition(actualScreenPosition(bkgPos_));
            s->setOpacity(uint8_t(minOpacity_));
            s->setScale(actualScreenScale(bkgScale_));
            s->setVisible(false);
            bkg_->addChild(s, 0, i + 1);
        }
        addChild(bkg_, 0, kBkgTag);
    }
    NewScrollCfg* cfg = NewScrollCfg::create(xml_child(xml_child(root_, "Cfg"), "Scroll"));
    strip_ = LevelScroller::create(cfg);
    // Without a strip the screen still works: the touch handlers and setSelectLevel test strip_
    // before using it.
    if (!strip_) return;
    strip_->setDelegate(this);
    strip_->setScale(actualScreenScale(1));
    strip_->setPosition(actualScreenPosition(cfg->position));
    addChild(strip_, 1, kStripTag);
}

void LevelSelect::onLoadFinish() {
    CALog("LevelSelect::onLoadFinish");
    // Uses selected_ as read in step 0; setSelectLevel then corrects a number outside the
    // catalogue and refreshes the labels.
    setDifficulty(Game::getInstance().difficulty());
    setSelectLevel(selected_);
    Review::getInstance().run(this, ENG_SCHEDULE(LevelSelect::showReview));
    if (ServerTimeMng::getInstance()->getHaveServTime() && FortuneWheel::needShowFortune())
        SceneMng::goFortune();
}

void LevelSelect::onExit() {
    CALog("LevelSelect::onExit");
    unscheduleAllSelectors();
    Scene::onExit();
}

void LevelSelect::showReview(float dt) {
    (void)dt;
    // A false result leaves the schedule in place, so the request is repeated until show()
    // succeeds.
    if (Review::getInstance().show()) unschedule(ENG_SCHEDULE(LevelSelect::showReview));
}

// Takes the strip's index, so 4 becomes level 5. Unlike setSelectLevel it does not move the strip,
// which avoids a loop between the two.
void LevelSelect::onSetlectedItem(int index) {
    if (!loaded_) return;
    selected_ = index + 1;
    checkPlayBtn(selected_);
    aniBkg();
}

void LevelSelect::setSelectLevel(int n) {
    if (!loaded_) return;
    int count = LevelMng::getInstance()->levelsCount();
    if (count <= 0) return;
    if (n < 1 || n > count) n = 1; // a level index the catalogue no longer has
    // Assigned before the strip moves, so if the strip reports the move back, it carries the same
    // number and aniBkg treats the second call as a repeat.
    selected_ = n;
    if (strip_) strip_->selectedItem(n - 1);
    checkPlayBtn(n);
    aniBkg();
}

void LevelSelect::checkPlayBtn(int n) {
    if (playBtn_) playBtn_->setEnabled(isPlayable(n - 1));
}

void LevelSelect::setDifficulty(int d) {
    if (!loaded_) return;
    Game::getInstance().setDifficulty(d);
    showWavesSurvive();
}

void LevelSelect::showWavesSurvive() {
    auto* label = dynamic_cast<eng::LabelTTF*>(getChildByTag(kBestTag));
    BestScore* best = BestScoreMng::getInstance()->getBestWave(1, selected_ - 1, 0);
    if (label) label->setVisible(best != nullptr);
    if (!best || !label) return;
    Text* t = Stringss::getInstance().getString("wavesSurvive");
    std::string format = t ? t->str() : std::string("%d (%s)");
    // Turns a "%@" placeholder into the "%s" that formatText needs: "%d (%@)" becomes "%d (%s)".
    // Every @ in the text changes, not just placeholders.
    for (char& c : format)
        if (c == '@') c = 's';
    label->setString(formatText(format, best->waves(), Difficulty::toString(best->difficulty())));
}

// Returns early for the level already shown, so calling it again does not restart the fades.
void LevelSelect::aniBkg() {
    if (selected_ == lastShown_) return;
    lastShown_ = selected_;
    if (bkgEnabled_ && bkg_ && !bkg_->getChildren().empty()) {
        // Asks isPassed alone, not isPlayable: a won level that is not available still shows its
        // picture while its play button is disabled.
        bool passed = LevelMng::getInstance()->isPassed(selected_ - 1);
        for (eng::Node* pic : bkg_->getChildren()) {
            if (pic->getTag() == selected_ && passed) {
                // Cancels a fade-out still running from an earlier choice, whose final Hide would
                // otherwise remove the picture just selected.
                pic->stopAllActions();
                pic->runAction(eng::Sequence::create(
                    {eng::Show::create(), eng::FadeTo::create(fadeTime_, uint8_t(maxOpacity_))}));
            } else if (pic->isVisible()) {
                // Pictures already hidden are skipped. Hide comes after the fade because a minimum
                // opacity above 0 would leave the picture faintly visible.
                pic->stopAllActions();
                pic->runAction(eng::Sequence::create(
                    {eng::FadeTo::create(fadeTime_, uint8_t(minOpacity_)), eng::Hide::create()}));
            }
        }
    }
    if (auto* title = dynamic_cast<eng::LabelTTF*>(getChildByTag(kTitleTag))) {
        char key[32];
        // Two digits at least: level 7 looks up lvlTitle07 and level 12 lvlTitle12. If there is no
        // such text, LevelMng's title is used.
        std::snprintf(key, sizeof key, "lvlTitle%02u", unsigned(selected_));
        Text* t = Stringss::getInstance().getString(key);
        title->setString(t ? t->str() : LevelMng::getInstance()->title(selected_ - 1));
    }
    showWavesSurvive();
}

void LevelSelect::cbPlay(eng::Ref* sender) {
    (void)sender;
    // Tested again here because a tap on the strip arrives directly, without passing the disabled
    // play button.
    if (loaded_ && isPlayable(selected_ - 1)) play();
}

void LevelSelect::play() {
    if (!loaded_) return;
    // The level is recorded before the dialog appears; cbPlay has already checked that it is
    // playable.
    if (GameInfo* info = Game::getInstance().gameInfo()) info->setLevel(selected_ - 1);
    if (dialog_) dialog_->show();
}

void LevelSelect::cbShop(eng::Ref* sender) {
    (void)sender;
    if (loaded_) SceneMng::goShop();
}

void LevelSelect::cbFortune(eng::Ref* sender) {
    (void)sender;
    SceneMng::goFortune();
}

void LevelSelect::cbBack(eng::Ref* sender) {
    (void)sender;
    if (loaded_) SceneMng::goMainMenu();
}

void LevelSelect::touchesBegan(const eng::TouchSet& ts) {
    if (loaded_ && strip_) strip_->TouchesBegan(ts);
}

void LevelSelect::touchesMoved(const eng::TouchSet& ts) {
    if (loaded_ && strip_) strip_->TouchesMoved(ts);
}

void LevelSelect::touchesEnded(const eng::TouchSet& ts) {
    if (!loaded_ || !strip_) return;
    strip_->TouchesEnded(ts);
    eng::Vec2 d = strip_->getDist();
    // Compares squared lengths, so no root is needed: a move of (6, 8) gives 100 and still counts
    // as a tap, while (8, 8) gives 128 and is a drag.
    if (d.x * d.x + d.y * d.y > kTapDistance * kTapDistance || ts.empty()) return;
    const eng::Touch* t = *ts.begin();
    for (eng::Node* item : strip_->getItems()) {
        auto* icon = dynamic_cast<LevelIcon*>(item);
        if (!icon || !icon->picture()) continue;
        // The picture's bounding box is in the icon's own space, so the touch is converted there,
        // which also accounts for the icon's rotation and scale.
        eng::Vec2 p = icon->convertToNodeSpace(t->getLocation());
        if (icon->picture()->boundingBox().containsPoint(p)) {
            cbPlay(nullptr); // acts on the selected level, not the tapped one
            return;
        }
    }
}
