#include "SimMoves.h"
#include "battle/BattleSeams.h"
#include "battle/Field.h"
#include "battle/Level.h"
#include "battle/World.h"

std::string SimMoves::apply(const ScriptAction& a) {
    switch (a.kind) {
    case ScriptAction::Build:
        return build(a);
    case ScriptAction::Upgrade:
        return upgrade(a);
    case ScriptAction::Sell:
        return sell(a);
    case ScriptAction::Ability:
        return ability(a);
    case ScriptAction::Hero:
        return hero(a);
    }
    return "unknown move";
}

bool SimMoves::cellCenter(int x, int y, eng::Vec2& out) const {
    Field& f = Field::getInstance();
    int idx = f.XYToIdx(eng::Vec2(float(x), float(y)));
    if (idx < 0) return false;
    out = f.indexToCenterCell(idx);
    return true;
}

GameObj* SimMoves::towerAt(int x, int y) const {
    Field& f = Field::getInstance();
    int want = f.XYToIdx(eng::Vec2(float(x), float(y)));
    if (want < 0 || !level_->world()) return nullptr;
    const auto& objs = level_->world()->gameObjects();
    for (size_t i = 0; i < objs.size(); ++i) {
        GameObj* o = objs[i];
        if (o->objType() == KindTower && !o->isDead() && f.screenToIndexCell(o->getPosition()) == want)
            return o;
    }
    return nullptr;
}

std::string SimMoves::build(const ScriptAction& a) {
    eng::Vec2 at;
    if (!cellCenter(a.cellX, a.cellY, at)) return "cell off the field";
    return "this build has no towers to place";
}

std::string SimMoves::upgrade(const ScriptAction& a) {
    eng::Vec2 at;
    if (!cellCenter(a.cellX, a.cellY, at)) return "cell off the field";
    if (!towerAt(a.cellX, a.cellY)) return "no tower there";
    return "this build cannot upgrade towers";
}

std::string SimMoves::sell(const ScriptAction& a) {
    eng::Vec2 at;
    if (!cellCenter(a.cellX, a.cellY, at)) return "cell off the field";
    if (!towerAt(a.cellX, a.cellY)) return "no tower there";
    return "this build cannot sell towers";
}

std::string SimMoves::ability(const ScriptAction& a) {
    (void)a;
    return "this build has no abilities";
}

std::string SimMoves::hero(const ScriptAction& a) {
    eng::Vec2 at;
    if (!cellCenter(a.cellX, a.cellY, at)) return "cell off the field";
    auto* h = dynamic_cast<IBattleHero*>(level_->getHero());
    if (!h) return "no hero in this battle";
    h->moveToPosition(at);
    return "";
}
