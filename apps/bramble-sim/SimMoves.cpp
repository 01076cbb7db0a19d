/*
 * Turns one script action into synthetic touches on the Director and reports how it went. apply
 * picks the handler; build, upgradeOrSell and ability first look for a reason to refuse, then play
 * the gesture, then read the field, the tower or the profile again to learn whether it worked.
 * hero is the exception: it orders the hero directly, with no touch. Cells are looked up through
 * Field, and world points pass through worldToScreen before they are touched.
 */
#include "SimMoves.h"
#include "battle/BattleSeams.h"
#include "battle/Field.h"
#include "battle/Game.h"
#include "battle/Level.h"
#include "battle/PlayerInfo.h"
#include "battle/World.h"
#include "gui/Buttons.h"
#include "gui/DlgMng.h"
#include "hero/AbilityBtn.h"
#include "hero/Abilities.h"
#include "hud/GameHUD.h"
#include "hud/TowerMenu.h"
#include "hud/TowerUpMenu.h"
#include "progress/Profile.h"
#include "scene/Director.h"
#include "towers/CanBuildTower.h"
#include "towers/Tower.h"
#include "towers/TowerFactory.h"
#include <cmath>
#include <cstdio>

namespace {

// Touches in design points (origin bottom left), as the platform reports them.
void touch(eng::TouchPhase ph, eng::Vec2 p) {
    eng::Director& d = eng::Director::instance();
    // Scales by height and turns y over, since the frame counts from the top: with both heights at
    // 768, k is 1 and y = 100 is sent as 668. A window height of zero falls back to a scale of 1.
    float k = d.getWinSize().height > 0 ? d.getFrameSize().height / d.getWinSize().height : 1;
    d.handleTouch(ph, 1, eng::Vec2(p.x * k, (d.getWinSize().height - p.y) * k));
}

void tap(eng::Vec2 p) {
    touch(eng::TouchPhase::Began, p);
    touch(eng::TouchPhase::Ended, p);
}

eng::Vec2 screenCentre(eng::Node* n) {
    // A node's position is given in its parent's space, so the parent does the conversion; a node
    // without a parent is taken as already placed in world space.
    return n->getParent() ? n->getParent()->convertToWorldSpace(n->getPosition()) : n->getPosition();
}

std::string money(double v) {
    char buf[32];
    // Rounds down, so that 99.7 held reads as 99 and not as the 100 that was needed.
    std::snprintf(buf, sizeof buf, "%.0f", std::floor(v));
    return buf;
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

TowerUpMenu* upgradeMenu() {
    return dynamic_cast<TowerUpMenu*>(DlgMng::getInstance().getDialog(DlgUpgradeMenu));
}

} // namespace

std::string SimMoves::apply(const ScriptAction& a) {
    switch (a.kind) {
    case ScriptAction::Build:
        return build(a);
    case ScriptAction::Upgrade:
        return upgradeOrSell(a, false);
    case ScriptAction::Sell:
        return upgradeOrSell(a, true);
    case ScriptAction::Ability:
        return ability(a);
    case ScriptAction::Hero:
        return hero(a);
    }
    return "unknown move";
}

bool SimMoves::cellCenter(int x, int y, eng::Vec2& out) const {
    Field& f = Field::getInstance();
    // Only the upper bounds are tested here; a negative column or row is refused only if XYToIdx
    // answers with a negative index.
    if (x >= f.getWidth() || y >= f.getHeight()) return false;
    int idx = f.XYToIdx(eng::Vec2(float(x), float(y)));
    if (idx < 0) return false;
    out = f.indexToCenterCell(idx);
    return true;
}

Tower* SimMoves::towerAt(int x, int y) const {
    Field& f = Field::getInstance();
    int want = f.XYToIdx(eng::Vec2(float(x), float(y)));
    if (want < 0 || !level_->world()) return nullptr;
    const auto& objs = level_->world()->gameObjects();
    for (size_t i = 0; i < objs.size(); ++i) {
        auto* t = dynamic_cast<Tower*>(objs[i]);
        // A tower that is dead or waiting to be deleted no longer counts, so a sale shows as an
        // empty cell even while the object is still in the list.
        if (t && t->isActive() && !t->isDead() && !t->isNeedDel() &&
            f.screenToIndexCell(t->getPosition()) == want)
            return t;
    }
    return nullptr;
}

TowerMenu* SimMoves::buildMenu() const {
    auto* hud = dynamic_cast<GameHUD*>(DlgMng::getInstance().getDialog(DlgHud));
    return hud ? hud->getTowerMenu() : nullptr;
}

std::string SimMoves::build(const ScriptAction& a) {
    eng::Vec2 at;
    // The checks run from the cell to the tower kind, the button, the money and the ground, and
    // the first that fails gives the reason. Nothing is touched until all have passed.
    if (!cellCenter(a.cellX, a.cellY, at)) return "cell off the field";
    int kind = TowerFactory::nameToType(a.tower);
    if (kind < 0) return "no tower kind \"" + a.tower + "\"";
    TowerMenu* menu = buildMenu();
    if (!menu) return "no build menu in this battle";
    TowerBtn* button = nullptr;
    for (size_t i = 0; i < menu->towerButtons().size(); ++i)
        if (menu->towerButtons()[i]->towerId() == kind) button = menu->towerButtons()[i];
    if (!button) return "tower kind \"" + a.tower + "\" is not built on this level";
    Game& g = Game::getInstance();
    double price = menu->getPriceInId(kind), have = g.playerInfo()->money();
    if (price > have) return "not enough money (" + money(price) + " needed, " + money(have) + " held)";
    Field& f = Field::getInstance();
    int idx = f.XYToIdx(eng::Vec2(float(a.cellX), float(a.cellY)));
    if (!f.isCanSetTower(idx)) return "no tower may stand on this cell";
    if (!f.isEmptyCellOfIdx(idx)) return "a tower stands there already";
    eng::RefPtr<CanBuildTower> check(CanBuildTower::create());
    if (!check->isCanBuildTower(at)) return "a tower there would close the enemies' way";
    // Drag the button onto the cell: the tower stands one offset above the finger.
    eng::Vec2 from = screenCentre(button->item());
    // The button's point is already in screen space, but the cell's centre is a world point, so it
    // is shifted by the offset first and converted afterwards.
    eng::Vec2 to = g.worldToScreen(at - g.options().towerOffset);
    touch(eng::TouchPhase::Began, from);
    touch(eng::TouchPhase::Moved, from + eng::Vec2(0, 60));
    touch(eng::TouchPhase::Moved, to);
    touch(eng::TouchPhase::Ended, to);
    // The touches return nothing, so success is judged by a tower now standing on the cell.
    if (!towerAt(a.cellX, a.cellY)) return "the build menu did not place the tower";
    return "";
}

std::string SimMoves::upgradeOrSell(const ScriptAction& a, bool sell) {
    eng::Vec2 at;
    if (!cellCenter(a.cellX, a.cellY, at)) return "cell off the field";
    Tower* t = towerAt(a.cellX, a.cellY);
    if (!t) return "no tower there";
    // Holds a reference across the taps: a sale may remove the tower from the world, yet t is
    // still compared with the menu's tower and read afterwards.
    eng::RefPtr<Tower> keep(t);
    Game& g = Game::getInstance();
    int level = t->getUpgradeIndex();
    double before = g.playerInfo()->money();
    // These checks concern upgrades alone; a sale needs only a tower on the cell.
    if (!sell) {
        if (!t->isCanUpgrade()) return "the tower is at its top level";
        if (t->getTowerUpTime() >= 0) return "the tower is boosted by Tower Up";
        if (!TowerUpMenu::unlookNextUpgrade(t)) return "the next level must be bought in the shop first";
        const TowerInfo* next = t->getNextInfo();
        double price = next ? next->price : 0;
        if (price > before)
            return "not enough money (" + money(price) + " needed, " + money(before) + " held)";
        // Gems come from the player's profile, apart from the battle money checked above.
        if (next && next->gearPrice > Profile::getInstance()->getGear()) return "not enough gems";
    }
    // Tap the tower, then the menu's button.
    tap(g.worldToScreen(t->getPosition()));
    TowerUpMenu* menu = upgradeMenu();
    // The menu must belong to this very tower, or the next tap could sell or upgrade another one.
    if (!menu || !menu->isVisible() || menu->tower() != t) return "tapping the tower did not open its menu";
    UIScaleLabelButton* button = sell ? menu->sellButton() : menu->upButton();
    if (!button || !button->isVisible()) {
        // Closed on refusal too, so that an open menu does not stand in the way of the next move.
        menu->hide();
        return sell ? "the menu shows no sell button" : "the menu shows no upgrade button";
    }
    tap(screenCentre(button));
    if (menu->isVisible()) menu->hide();
    if (sell) return towerAt(a.cellX, a.cellY) ? "the tower was not sold" : "";
    // The level read before the tap is the yardstick: an index that has not risen above it means
    // the upgrade did not happen.
    return t->getUpgradeIndex() > level ? "" : "the upgrade menu did not upgrade the tower";
}

std::string SimMoves::ability(const ScriptAction& a) {
    std::string name = lower(a.ability);
    // Compared in lower case, so "TowerUp" and "tower up" both match; the refusal quotes the name
    // as the script wrote it.
    int id = name == "bloodlust"                         ? AbilityTypeBloodlust
             : name == "towerup" || name == "tower up"   ? AbilityTypeTowerUp
             : name == "megabomb" || name == "mega bomb" ? AbilityTypeMegaBomb
                                                         : -1;
    if (id < 0) return "no ability \"" + a.ability + "\" (bloodlust, towerup, megabomb)";
    TowerMenu* menu = buildMenu();
    if (!menu) return "no build menu in this battle";
    AbilityBtn* button = nullptr;
    for (size_t i = 0; i < menu->abilityButtons().size(); ++i)
        if (menu->abilityButtons()[i]->getAbilityId() == id) button = menu->abilityButtons()[i];
    if (!button || !button->getItem()) return "the ability is not offered in this battle";
    int charges = Profile::getInstance()->getAbility(id);
    if (charges < 1) return "no charges of the ability left";
    // Arm it on its button, then tap the field.
    tap(screenCentre(button->getItem()));
    // Without an armed ability the next tap would be an ordinary tap on the field.
    if (menu->activeAbility() != button) return "the ability button did not arm";
    // x and y are a world point here, not a cell as in the other moves.
    tap(Game::getInstance().worldToScreen(eng::Vec2(a.x, a.y)));
    // A fall in the stored charges is the proof of use; an unchanged count means the tap had no
    // effect.
    if (Profile::getInstance()->getAbility(id) >= charges) return "the ability was not used there";
    return "";
}

std::string SimMoves::hero(const ScriptAction& a) {
    eng::Vec2 at;
    if (!cellCenter(a.cellX, a.cellY, at)) return "cell off the field";
    auto* h = dynamic_cast<IBattleHero*>(level_->getHero());
    if (!h) return "no hero in this battle";
    // An empty answer means that the order was given, not that the hero has arrived.
    h->moveToPosition(at);
    return "";
}
