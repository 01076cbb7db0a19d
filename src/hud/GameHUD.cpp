/*
 * Turns battle events into refreshes of the on-screen numbers. init wraps the layout's tagged
 * labels in updaters and adds the build menu, the shield and the next-wave node as children.
 * onEnter registers for the events, then pushes every value once; onExit takes the registrations
 * away. A refresh reads the current value from the game or the profile, not from the event, so a
 * repeated event just gives the same number again.
 */
#include "hud/GameHUD.h"
#include "base/CALog.h"
#include "base/EventMng.h"
#include "gui/DlgMng.h"
#include "gui/Scene.h"
#include "battle/Game.h"
#include "data/AtlasMng.h"
#include "gui/HUDValUpdate.h"
#include "gui/WaveValUpdate.h"
#include "hero/Shield.h"
#include "hud/TowerMenu.h"
#include "hud/WaitNextWave.h"
#include "progress/Profile.h"
#include "text/LabelTTF.h"
#include <algorithm>

namespace {

const int kEvents[] = {EventCastleDamaged, EventShieldChanged, EventScoreChanged,     EventMoneyChanged,
                       EventWaveStarted,   EventGemsChanged,   EventDefeatDialogShown};

eng::LabelTTF* labelOf(eng::Node* host, int tag) {
    return host ? dynamic_cast<eng::LabelTTF*>(host->getChildByTag(tag)) : nullptr;
}

// Null when the layout lacks the label. The update methods test for that, so a missing read-out is
// logged and then skipped.
template <class U> eng::RefPtr<U> bind(eng::Node* host, int tag) {
    eng::LabelTTF* l = labelOf(host, tag);
    if (!l) {
        CALog("GameHUD: no label with tag %d", tag);
        return nullptr;
    }
    return eng::RefPtr<U>(U::create(l, "%i", false));
}

} // namespace

GameHUD* GameHUD::create() {
    return eng::createNode<GameHUD>();
}

XmlNode GameHUD::xmlRoot() {
    return menuLayout("HUD");
}

void GameHUD::loadAssets(XmlNode elem) {
    for (XmlNode a = xml_child(elem, "Atlas"); a; a = xml_next(a)) {
        std::string name = xml_txt_str(a);
        if (name.empty()) continue;
        if (name.find('/') == std::string::npos) name = "Images/" + name;
        AtlasMng::getInstance().addSpriteFramesWithFile(name);
    }
}

bool GameHUD::init() {
    if (!Dialog::init()) return false;
    score_ = bind<HUDValUpdate>(this, TagScore);
    money_ = bind<HUDValUpdate>(this, TagMoney);
    shield_val_ = bind<HUDValUpdate>(this, TagShield);
    wave_ = bind<WaveValUpdate>(this, TagWave);
    gems_ = bind<HUDValUpdate>(this, TagGems);

    towerMenu_ = TowerMenu::create();
    if (towerMenu_) {
        towerMenu_->setPosition(eng::Vec2(0, 0));
        addChild(towerMenu_, kTowerMenuZ);
    }
    XmlNode root = xmlRoot();
    // The shield is handed an icon that lives in the build menu, so the menu has to be created
    // first; without a menu the icon is null.
    eng::Node* icon = towerMenu_ ? towerMenu_->getChildByTag(TowerMenu::TagShield) : nullptr;
    shield_ = Shield::create(xml_child(root, "Shield"), icon);
    if (shield_) addChild(shield_);
    waitNextWave_ = WaitNextWave::create();
    if (waitNextWave_) addChild(waitNextWave_, kWaitNextWaveZ);
    return true;
}

void GameHUD::onEnter() {
    for (int id : kEvents)
        AddEventListener(id, this);
    Dialog::onEnter();
    // Changes made while the HUD was off the scene reached it by no event, so everything is read
    // afresh here.
    updateAllVal();
}

void GameHUD::onExit() {
    CALog("GameHUD::onExit");
    RemoveAllEventListener(this);
    Dialog::onExit();
}

void GameHUD::updateScores() {
    if (score_) score_->update(float(Game::getInstance().playerInfo()->scores()));
}

void GameHUD::updateMoney() {
    if (money_) money_->update(float(Game::getInstance().playerInfo()->money()));
    // The build menu is checked again on every money change, even when there is no money label.
    if (towerMenu_) towerMenu_->verifyAvailabilityTowers();
}

void GameHUD::updateShield() {
    // A shield below zero is shown as 0, so -3 reads as 0.
    if (shield_val_) shield_val_->update(float(std::max(0, Game::getInstance().playerInfo()->shield())));
}

void GameHUD::updateWaves() {
    if (wave_) wave_->update(float(Game::getInstance().gameInfo()->waveNum()));
}

void GameHUD::updateGear(float dt) {
    (void)dt;
    if (gems_) gems_->update(float(Profile::getInstance()->getGear()));
}

void GameHUD::updateAllVal() {
    updateScores();
    updateMoney();
    updateShield();
    updateWaves();
    updateGear(0);
}

bool GameHUD::processEvent(Event* e) {
    if (!e) return false;
    switch (e->id) {
    case EventCastleDamaged:
    case EventShieldChanged:
        updateShield();
        break;
    case EventScoreChanged:
        updateScores();
        break;
    case EventMoneyChanged:
        updateMoney();
        break;
    case EventGemsChanged:
        // The gem count is read 0.01 seconds after the event, so the label shows what the profile
        // holds by then.
        scheduleOnce(ENG_SCHEDULE(GameHUD::updateGear), 0.01f);
        break;
    case EventWaveStarted:
        updateWaves();
        break;
    case EventDefeatDialogShown: {
        auto* host = dynamic_cast<eng::Node*>(e->sender);
        eng::LabelTTF* gem = gems_ ? gems_->getLabel() : nullptr;
        // The parent test lets the label move only once: on a second event it already hangs on the
        // other dialog. The updater still refers to it, so later gem changes show there too.
        if (host && gem && gem->getParent() == this) {
            // Holds the label between the two parents, since removeChild gives up the old parent's
            // reference.
            eng::RefPtr<eng::LabelTTF> keep(gem);
            int z = gem->getZOrder();
            removeChild(gem, false);
            host->addChild(gem, z, TagGemsOnDefeat);
        }
        break;
    }
    default:
        break;
    }
    return false;
}

TowerMenu* battleTowerMenu() {
    auto* hud = dynamic_cast<GameHUD*>(DlgMng::getInstance().getDialog(DlgHud));
    return hud ? hud->getTowerMenu() : nullptr;
}
