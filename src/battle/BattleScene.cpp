/*
 * Runs a battle from the loaded level to its victory or defeat. init adopts the level, builds the
 * dialogs and places the world; onEnter then starts the tick and picks the help pages. From there
 * two schedules take turns: update drives the level until it reports a wave result, and wait runs
 * between waves until the skip event brings update back. Touches go first to the hero, then to the
 * camera, the ability hook and the towers, and share the file-level touch state that touchesBegan
 * sets up.
 */
#include "battle/BattleScene.h"
#include "base/CALog.h"
#include "gui/DlgMng.h"
#include "battle/BattleSaves.h"
#include "base/EventMng.h"
#include "base/GameClock.h"
#include "base/GamePause.h"
#include "audio/AudioEngine.h"
#include "battle/BattleSeams.h"
#include "battle/Game.h"
#include "battle/GameObj.h"
#include "battle/LevelSeams.h"
#include "battle/ScreenMath.h"
#include "battle/World.h"
#include "battle/WorldMover.h"
#include "battle/WorldScaler.h"
#include "gui/MsgView.h"
#include "gui/ScreenAdapt.h"
#include "gui/Widgets.h"
#include "sound/SoundControl.h"
#include "tilemap/TMXTiledMap.h"
#include "progress/LevelMng.h"
#include "progress/SaveGameMng.h"
#include "progress/Statistics.h"
#include "progress/UserData.h"
#include "progress/UserRank.h"
#include "shop/ItemMng.h"
#include <algorithm>
#include <initializer_list>

namespace {
eng::Vec2 clickBegin_;
eng::Vec2 clickWorldBegin_;
// Set once a finger has moved the map by more than a tile, and kept until the next touch begins,
// so that releasing a map drag opens no tower menu.
bool noTowerTouch_ = false;

const int kHeroTutorPage = 5;
const int kHeroTutorBefore = 4;
const char* const kHeroTutorFlag = "shownHeroTutor";

// The event carries the address of the parameter, so a listener may read the value only during the
// call and must copy it to keep it.
void sendSelection(eng::Ref* sender, bool selected) {
    Event e = CreateEvent(EventHeroSelectionChanged, sender, &selected);
    SendEvent(&e);
}
} // namespace

eng::Vec2 HelloEvents::clickBegin() {
    return clickBegin_;
}
eng::Vec2 HelloEvents::clickWorldBegin() {
    return clickWorldBegin_;
}
bool HelloEvents::noTowerTouch() {
    return noTowerTouch_;
}

HelloEvents::HelloEvents() = default;

// The registry holds plain pointers to dialogs that belong to this screen, so the slots are
// emptied before the children go. The level is released last, because the checks before it still
// compare against its world.
HelloEvents::~HelloEvents() {
    DlgMng& dm = DlgMng::getInstance();
    for (int slot : std::initializer_list<int>{DlgHud, DlgUpgradeMenu, DlgGameMenu, DlgOptions, DlgGameOver,
                                               DlgVictory, DlgDefeat, DlgDefeatRestart, DlgBuyGems, 7})
        dm.setDlg(nullptr, slot);
    Game& g = Game::getInstance();
    // Only what is still ours: a battle loaded since then keeps its world and level.
    if (level_) {
        if (g.worldObject() && g.worldObject() == level_->world()) g.setWorld(nullptr);
        if (g.gameInfo()->getLoadedLevel() == level_.get()) g.gameInfo()->setLoadedLevel(nullptr);
    }
    level_.reset();
}

eng::Node* HelloEvents::world() const {
    return level_ ? level_->world() : nullptr;
}

// Null without a level, and also when the level's hero is missing or does not implement
// IBattleHero. The touch handlers then skip the hero's part.
IBattleHero* HelloEvents::hero() const {
    return level_ ? dynamic_cast<IBattleHero*>(level_->getHero()) : nullptr;
}

// With an empty hook or a null dialog the slot is left as it was, so code that looks a dialog up
// has to expect null, as keyBackClicked does.
void HelloEvents::addChildDialog(int slot, int z, bool shown) {
    BattleSeams& s = battleSeams();
    Dialog* d = s.newDialog ? s.newDialog(slot) : nullptr;
    if (!d) return;
    d->setPosition(eng::Vec2(0, 0));
    addChild(d, z);
    d->setVisible(shown);
    DlgMng::getInstance().setDlg(d, slot);
}

// The level must already be in the game state. It is looked up before anything is built, so a
// missing one fails without leaving a pause lifted or a dialog registered.
bool HelloEvents::init() {
    Level* level = dynamic_cast<Level*>(Game::getInstance().gameInfo()->getLoadedLevel());
    if (!level) {
        CALog("HelloEvents::init: no level");
        return false;
    }
    if (!initSimple()) return false;
    // No pause of an earlier screen lives on here (a restart or a trip to the shop asked for
    // one and never took it back): the battle starts with none outstanding.
    GameResume(this, true);
    setTouchEnabled(true);
    // The member keeps its own reference, so the level outlives a change of the loaded level in
    // the game state. It is set before activate and before world() is used, which reads it.
    level_ = level;
    level_->activate(this);
    BattleSaves::getInstance().battleEntered();

    BattleSeams& s = battleSeams();
    addChildDialog(DlgHud, kHudZ, true);
    addChildDialog(DlgUpgradeMenu, kUpgradeMenuZ, false);
    addChildDialog(DlgGameMenu, kDialogZ, false);
    addChildDialog(DlgOptions, kDialogZ, false);
    addChildDialog(DlgGameOver, kDialogZ, false);
    addChildDialog(DlgVictory, kDialogZ, false);
    addChildDialog(DlgDefeat, kDialogZ, false);
    if (eng::Node* sp = s.newSpawnPointers ? s.newSpawnPointers() : nullptr) addChild(sp, kSpawnPointersZ);
    if (MsgView* mv = MsgView::create()) {
        mv->setPosition(eng::Vec2(240, 275));
        addChild(mv, kMsgViewZ);
    }
    addChildDialog(DlgDefeatRestart, kDialogZ, false);
    addChildDialog(DlgBuyGems, kDialogZ, false);
    if (eng::Node* bi = s.newBuyItem ? s.newBuyItem() : nullptr) {
        addChild(bi, kDialogZ);
        bi->setVisible(false);
    }

    if (eng::Node* w = world()) {
        scaler_.reset(new WorldScaler(w));
        mover_.reset(new WorldMover(w));
        // The starting zoom passes through the same clamp as the camera's opening move, and the
        // position is the one that move ends at: minus the global delta in x, and 0 in y.
        w->setScale(scaler_->clamp(0));
        w->setPosition(eng::Vec2(-getGlobalDeltaPosition().x, 0));
    }
    eng::AudioEngine& audio = eng::AudioEngine::instance();
    audio.preloadEffect("Sounds/victory.ogg");
    audio.preloadEffect("Sounds/defeat.ogg");
    if (eng::Node* w = world()) {
        marker_ = Mark::create();
        // As a child of the world the marker scrolls and zooms with the map, so touchesEnded can
        // give it a world point as it is.
        if (marker_) w->addChild(marker_, kMarkerZ);
    }
    return true;
}

void HelloEvents::onEnter() {
    Scene::onEnter();
    setKeypadEnabled(true);
    AddEventListener(EventSkipWait, this);
    schedule(ENG_SCHEDULE(HelloEvents::update), kTickInterval);
    Game& g = Game::getInstance();
    g.setGameSpeed(SpeedNormal);
    relayLevelRoads();

    BattleSeams& s = battleSeams();
    // Answers false for a missing hook or a page below 1, so the -1 used without a level shows
    // nothing.
    auto showHelp = [&](int page) { return s.showHelp && page > 0 && s.showHelp(page, this); };
    int start = level_ ? level_->getStartHelpPage() : -1;
    bool tutorShown = ud_get_int(kHeroTutorFlag, 0) != 0;
    bool heroOwned = ItemMng::getInstance()->isPurchased(ItemHero);
    // An owned hero adds its tutorial once. With start page 2, page 2 is shown and page 4 is
    // linked on to page 5; with no start page, or one that cannot be shown, page 5 is tried
    // directly. The flag is then saved, so later battles show just their own start page.
    if (!tutorShown && heroOwned) {
        if (start > 0) {
            if (showHelp(start)) {
                if (s.setHelpNext) s.setHelpNext(kHeroTutorBefore, kHeroTutorPage);
            } else {
                showHelp(kHeroTutorPage);
            }
        } else {
            showHelp(kHeroTutorPage);
        }
        ud_set_int(1, kHeroTutorFlag);
        ud_serialize();
    } else if (start > 0) {
        showHelp(start);
    }

    eng::AudioEngine& audio = eng::AudioEngine::instance();
    // While a help page is up, the camera event, the pause of a resumed battle and the reset of
    // the start mode are all skipped.
    if (s.helpShowing && s.helpShowing()) {
        audio.stopAllEffects();
        return;
    }
    Event e = CreateEvent(EventCameraStart);
    SendEvent(&e);
    audio.stopAllEffects();
    // A resumed battle begins paused. The start mode is then cleared, so entering again does not
    // pause a second time.
    if (g.getGameStart() == GameStartResume) GamePaused(this);
    g.setGameStart(GameStartNone);
}

void HelloEvents::onExit() {
    CALog("HelloEvents::onExit");
    RemoveAllEventListener(this);
    unscheduleAllSelectors();
    stopAllActions();
    eng::AudioEngine& audio = eng::AudioEngine::instance();
    // Both volumes are read before end() and written back after it, so shutting the audio down
    // does not lose the current settings.
    float music = audio.getBackgroundMusicVolume(), effects = audio.getEffectsVolume();
    audio.end();
    audio.setBackgroundMusicVolume(music);
    audio.setEffectsVolume(effects);
    Scene::onExit();
}

bool HelloEvents::isWaveTickScheduled() const {
    return eng::Director::instance().getScheduler().isScheduled(const_cast<HelloEvents*>(this),
                                                                ENG_SCHEDULE(HelloEvents::update));
}
bool HelloEvents::isWaitScheduled() const {
    return eng::Director::instance().getScheduler().isScheduled(const_cast<HelloEvents*>(this),
                                                                ENG_SCHEDULE(HelloEvents::wait));
}

// --- the wave loop -------------------------------------------------------------------------

void HelloEvents::update(float dt) {
    // A paused clock holds back the whole tick, including a checkpoint refresh that is due. That
    // refresh otherwise goes before the level's step, so it records the state before this tick
    // changes it.
    if (GameClock::getInstance().isPaused() || !level_) return;
    BattleSaves::getInstance().update();
    int state = level_->updater(Game::gameDt(dt));
    switch (state) {
    // Each result stops the tick before it is handled, so it is handled once. Slot 1 is written
    // before nextWave moves the level on, so the checkpoint holds the battle as the finished wave
    // left it.
    case WaveCompleted:
        unschedule(ENG_SCHEDULE(HelloEvents::update));
        SaveGameMng::getInstance()->saveGame(1);
        nextWave();
        break;
    case WaveWait:
        unschedule(ENG_SCHEDULE(HelloEvents::update));
        runWait();
        break;
    case WaveLost:
        unschedule(ENG_SCHEDULE(HelloEvents::update));
        gameFinish();
        break;
    default:
        break;
    }
}

// Nothing here counts the wait down. It lasts until EventSkipWait reaches processEvent, which
// calls skipWait.
void HelloEvents::runWait() {
    schedule(ENG_SCHEDULE(HelloEvents::wait), kWaitInterval);
    Event e = CreateEvent(EventWaveWaitStarted, this);
    SendEvent(&e);
}

void HelloEvents::wait(float dt) {
    // The step is kept between 0.001 and 1 second, so a stall of 3 seconds advances the sounds by
    // 1.
    SoundControl::getInstance().update(clampd(dt, 0.001f, 1.f));
}

// Swaps the two schedules back and puts the level in state 0 for the next tick. Leaving out the
// unschedule would keep wait running alongside update.
void HelloEvents::skipWait() {
    unschedule(ENG_SCHEDULE(HelloEvents::wait));
    schedule(ENG_SCHEDULE(HelloEvents::update), kTickInterval);
    if (level_) level_->setState(0);
}

void HelloEvents::nextWave() {
    if (!level_) return;
    Game& g = Game::getInstance();
    // Filled before the level moves on, so the record names the wave just finished. The level
    // number is raised by one: index 0 is reported as 1.
    EventLevelRecord rec;
    rec.level = g.gameInfo()->level() + 1;
    rec.mode = g.gameMode();
    rec.difficulty = g.difficulty();
    rec.wave = g.gameInfo()->waveNum();
    level_->nextWave();
    if (!level_->levelCompleted()) {
        Event e = CreateEvent(EventWaveStarted, this, &rec);
        SendEvent(&e);
        runWait();
        return;
    }
    // Victory from here on. The world's own schedules stop first, then the listeners hear of the
    // end, and the result and stars are stored before the dialog appears.
    if (eng::Node* w = world()) w->unscheduleAllSelectors();
    int won = 0;
    Event ended = CreateEvent(EventBattleEnded, this, &won);
    SendEvent(&ended);
    Event e = CreateEvent(EventLevelWon, this, &rec);
    SendEvent(&e);
    SoundControl::getInstance().stopAll();
    StatisticsCollection::getInstance().finish(Game::getInstance().battleOutcome());
    LevelMng::getInstance()->levelComplete(g.gameInfo()->level());
    g.countVictory(level_->getLevelId());
    grantAward();
    DlgMng::getInstance().show(DlgVictory);
    if (g.gameMode() == ModeCampaign) level_->finish();
}

void HelloEvents::gameFinish() {
    if (eng::Node* w = world()) w->unscheduleAllSelectors();
    SoundControl::getInstance().stopAll();
    // Without this the back key could still open the pause menu over the defeat dialog.
    setKeypadEnabled(false);
    if (level_) Game::getInstance().countDefeat(level_->getLevelId());
    DlgMng::getInstance().show(DlgDefeatRestart);
}

void HelloEvents::grantAward() {
    Game& g = Game::getInstance();
    // Stars follow from the percentage of the shield that is left; a level without an info entry
    // stores none.
    int stars = UserRank::calcEarnedStars(g.playerInfo()->shildInPercent());
    if (LevelInfo* info = LevelMng::getInstance()->getInfo(g.gameInfo()->level()))
        info->setEarnedStars(stars);
}

bool HelloEvents::processEvent(Event* e) {
    if (e && e->id == EventSkipWait) skipWait();
    // False lets the event travel on to other listeners.
    return false;
}

// --- input ---------------------------------------------------------------------------------

void HelloEvents::touchesBegan(const eng::TouchSet& ts) {
    // Cleared before the finger count is checked, so a touch that starts with two fingers also
    // drops the last drag's mark.
    noTowerTouch_ = false;
    if (ts.size() != 1) return;
    const eng::Touch* t = ts[0];
    Game& g = Game::getInstance();
    clickBegin_ = toucheToGLPoint(t);
    clickWorldBegin_ = g.touchToWorld(t);
    IBattleHero* h = hero();
    if (!h) return;
    float d = clickWorldBegin_.distance(h->getHeightPosion());
    // A hero already walking its bomb path ignores the touch. One that can use its ability loses
    // its old marks, so each touch draws a fresh path. An unselected hero is picked when touched
    // closer than 60 world points.
    if (h->getSelected()) {
        if (h->getMoveToPath()) return;
        if (h->getCanUseAbility()) h->removeAllBombTargets();
    } else if (d < kHeroPick) {
        h->setSelected(true);
        sendSelection(this, true);
    }
}

void HelloEvents::touchesMoved(const eng::TouchSet& ts) {
    Game& g = Game::getInstance();
    eng::Node* w = world();
    if (ts.size() == 2) {
        if (!scaler_ || !mover_ || !w) return;
        // Read before scale() is called, so these are the map points that lay under the fingers
        // until now.
        eng::Vec2 w1 = g.touchToWorld(ts[0]), w2 = g.touchToWorld(ts[1]);
        float s = scaler_->scale(ts[0], ts[1]);
        if (s == 0) return;
        eng::Vec2 screenMid = (toucheToGLPoint(ts[0]) + toucheToGLPoint(ts[1])) * 0.5f;
        eng::Vec2 worldMid = (w1 + w2) * 0.5f;
        // The world's position is in its parent's space, which sits at the screen's centring
        // offset: the fingers' midpoint goes there first, or the point under them jumps.
        eng::Vec2 midInParent = w->getParent() ? w->getParent()->convertToNodeSpace(screenMid) : screenMid;
        // Solves parent = position + world * s for the position. With the midpoint at 240 in the
        // parent, 300 in the world and a scale of 1.5, x becomes 240 - 450 = -210, before the
        // clamp keeps it in bounds.
        w->setPosition(mover_->clamp(midInParent - worldMid * s));
        return;
    }
    if (ts.size() != 1) return;
    const eng::Touch* t = ts[0];
    IBattleHero* h = hero();
    if (h && h->getSelected()) {
        if (h->getCanUseAbility()) {
            if (h->getMoveToPath()) return;
            eng::Vec2 p = g.touchToWorld(t);
            // Measured from the last mark, or from where the touch began while there are none.
            eng::Vec2 q = h->lastBombTargetPos(clickWorldBegin_);
            float dist = p.distance(q), gap = h->getDisBetweenBombs();
            if (dist >= gap) {
                // The touch's starting point becomes the first mark. After that each move event
                // adds at most one mark, a gap further towards the finger: with a gap of 20 and
                // the finger 50 away, the new mark lies 20 along and later events fill in the
                // rest.
                if (h->bombTargetCount() == 0) h->addBombTarget(clickWorldBegin_);
                // The test on dist avoids a division by zero when both the gap and the distance
                // are 0.
                eng::Vec2 dir = dist > 0 ? (p - q) * (1.f / dist) : eng::Vec2(0, 0);
                h->addBombTarget(q + dir * gap);
            } else {
                h->tryRemoveLastBombTarget(p);
            }
        } else if (mover_) {
            mover_->move(t);
        }
        return;
    }
    CALog("hero unselected");
    if (mover_) mover_->move(t);
    if (!noTowerTouch_) {
        float scale = w ? w->getScale() : 1.f;
        eng::Size tile;
        if (level_ && level_->tileMap()) tile = level_->tileMap()->getTileSize();
        // Both sides carry the same scale, so zooming does not change the outcome: with tiles of
        // 64 by 48 the finger has to travel more than 64 screen points.
        float moved = (clickBegin_ * scale).distance(toucheToGLPoint(t) * scale);
        noTowerTouch_ = moved > std::max(tile.width, tile.height) * scale;
    }
}

void HelloEvents::touchesEnded(const eng::TouchSet& ts) {
    if (ts.size() != 1) return;
    eng::Touch* t = ts[0];
    Game& g = Game::getInstance();
    bool drag = toucheToGLPoint(t).distance(clickBegin_) >= kDragLimit;
    if (IBattleHero* h = hero()) {
        // Checked before the drag limit, since drawing a path is itself a drag. Releasing the
        // finger sends the hero along its marks, and the touch goes no further.
        if (h->getSelected() && h->bombTargetCount() >= 1) {
            h->setMoveToPath(true);
            h->goToUseAbility();
            return;
        }
        if (drag) return;
        eng::Vec2 tap = g.touchToWorld(t);
        // A tap 60 or more world points from a selected hero sends it there and deselects it. A
        // closer one leaves it selected, so the tap that picked the hero does not also move it.
        if (h->getSelected() && tap.distance(h->getHeightPosion()) >= kHeroPick) {
            if (marker_) marker_->playAllow(tap);
            h->moveToPosition(tap);
            h->setSelected(false);
            sendSelection(this, false);
        }
    } else if (drag) {
        return;
    }
    if (battleSeams().tryUseAbility) battleSeams().tryUseAbility(t);
    if (!noTowerTouch_) towerTouch(t);
}

GameObj* HelloEvents::getTowerTouch(const eng::Touch* touch) const {
    World* w = level_ ? level_->world() : nullptr;
    if (!w || !touch) return nullptr;
    Game& g = Game::getInstance();
    eng::Vec2 p = g.touchToWorld(touch);
    float scale = w->getScale();
    // The zone grows as the zoom leaves 1 in either direction. With a click zone of 30 the limit
    // is 31 at scale 1, and 46 at both 1.5 and 0.5.
    float f = scale >= 1 ? scale : 2 - scale;
    float limit = 1 + g.options().towerClickZone * f;
    GameObj* best = nullptr;
    float bestDist = 0;
    for (GameObj* o : w->gameObjects()) {
        if (o->isDead()) continue;
        int kind = o->objType();
        if (kind != KindTower && kind != KindGem) continue;
        float d = p.distance(o->getPosition());
        if (d >= limit) continue;
        // The strict comparison keeps the first object found when two are equally near.
        if (!best || d < bestDist) {
            best = o;
            bestDist = d;
        }
    }
    return best;
}

bool HelloEvents::towerTouch(const eng::Touch* touch) {
    GameObj* o = getTowerTouch(touch);
    if (!o) return false;
    BattleSeams& s = battleSeams();
    if (o->objType() == KindTower) {
        if (s.openTowerMenu) s.openTowerMenu(o);
    } else if (s.collectGem) {
        s.collectGem(o);
    }
    // True means that something was hit, even if its hook is empty.
    return true;
}

void HelloEvents::keyBackClicked() {
    BattleSeams& s = battleSeams();
    // Help takes the back key first, so skipping a page does not open the pause menu as well.
    if (s.helpShowing && s.helpShowing()) {
        if (s.skipHelp) s.skipHelp();
        return;
    }
    DlgMng& dm = DlgMng::getInstance();
    // One pause per pause menu shown, and none without a menu to take it back.
    if (dm.isShow(DlgGameMenu) || !dm.getDialog(DlgGameMenu)) return;
    GamePaused(this);
    dm.show(DlgGameMenu);
}
