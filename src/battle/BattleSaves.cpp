#include "battle/BattleSaves.h"
#include "base/EventMng.h"
#include "battle/Game.h"
#include "battle/GameObj.h"
#include "battle/Level.h"
#include "battle/World.h"
#include "gui/DlgMng.h"
#include "progress/Profile.h"
#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

BattleSaves& BattleSaves::getInstance() {
    // Never destroyed: the event bus may still reach it at exit.
    static BattleSaves* s = new BattleSaves();
    return *s;
}

Level* BattleSaves::loadedLevel() {
    return dynamic_cast<Level*>(Game::getInstance().gameInfo()->getLoadedLevel());
}

void BattleSaves::battleEntered() {
    ended_ = false;
    refreshDue_ = false;
    gems_ = Profile::getInstance()->getGear();
    SaveGameMng::getInstance()->setSource(this);
    if (EventMng::getInstance().registrationCount(this) == 0) {
        AddEventListener(EventBattleEnded, this);
        AddEventListener(EventGemsChanged, this);
    }
}

void BattleSaves::battleStarted(XmlNode saved) {
    std::string id = xml_attr_str(saved, "battle");
    if (id.empty()) {
        static unsigned counter = 0;
        auto now = std::chrono::system_clock::now().time_since_epoch();
        char buf[48];
        std::snprintf(buf, sizeof buf, "%llx-%x",
                      (unsigned long long)std::chrono::duration_cast<std::chrono::microseconds>(now).count(),
                      ++counter);
        id = buf;
    }
    battleId_ = id;
    battleEntered();
    SaveGameMng* m = SaveGameMng::getInstance();
    if (!m->slotHoldsBattle(1, level(), mode(), battleId_)) m->saveGame(1);
}

bool BattleSaves::running() const {
    Level* l = loadedLevel();
    return !ended_ && l && l->world();
}

bool BattleSaves::savable() const {
    DlgMng& dm = DlgMng::getInstance();
    for (int id : {DlgVictory, DlgDefeat, DlgGameOver, DlgDefeatRestart})
        if (dm.isShow(id)) return false;
    return true;
}

int BattleSaves::level() const {
    return Game::getInstance().gameInfo()->level();
}

int BattleSaves::mode() const {
    return Game::getInstance().gameMode();
}

void BattleSaves::write(XmlNode root) {
    Game& g = Game::getInstance();
    Level* level = loadedLevel();
    if (!root || !level) return;
    ExactFloats exact;
    g.gameInfo()->serialize(root);
    g.playerInfo()->serialize(root);
    level->serialize(root);
    XmlNode info = xml_add_child(root, "GameInfo");
    xml_set_txt_int(xml_add_child(info, "gameMode"), g.gameMode());
    xml_set_txt_int(xml_add_child(info, "difficulty"), g.difficulty());
    XmlNode objs = xml_add_child(root, "GameObjects");
    World* world = level->world();
    if (!world) return;
    std::vector<std::pair<GameObj*, XmlNode>> saved;
    for (eng::Node* n : world->getChildren()) {
        auto* o = dynamic_cast<GameObj*>(n);
        if (!o || o->isDead() || o->isNeedDel()) continue;
        int kind = o->objType();
        if (kind < KindProjectile || kind > KindHero) continue;
        // A tower still under the finger was neither placed nor paid for.
        if (kind == KindTower && !o->isActive()) continue;
        // Objects that are not saved (flames, lightning) leave no empty element behind.
        XmlNode e = xml_add_child(objs, "Obj");
        if (o->serialize(e))
            saved.push_back({o, e});
        else
            xml_remove(e);
    }
    // A shot or a tower aims on after a restore at the same enemy, and a shot keeps its
    // shooter: "target" and "owner" are the places of their elements among the saved objects.
    auto place = [&saved](GameObj* x) {
        for (size_t i = 0; x && i < saved.size(); ++i)
            if (saved[i].first == x) return int(i);
        return -1;
    };
    for (auto& [o, e] : saved) {
        std::string targets;
        bool any = false;
        for (GameObj* t : o->savedTargets()) {
            int i = place(t);
            any |= i >= 0;
            targets += (targets.empty() ? "" : " ") + std::to_string(i);
        }
        if (any) xml_set_attr(e, "target", targets.c_str());
        if (int w = place(o->savedOwner()); w >= 0) xml_set_attr_int(e, "owner", w);
    }
}

void BattleSaves::update() {
    if (!refreshDue_) return;
    refreshDue_ = false;
    // What the gems bought (an upgrade, ability charges) is not lost to a restart from an
    // older checkpoint: the checkpoint moves to now.
    SaveGameMng* m = SaveGameMng::getInstance();
    if (!battleId_.empty() && m->slotHoldsBattle(1, level(), mode(), battleId_)) m->saveGame(1);
}

bool BattleSaves::processEvent(Event* e) {
    if (!e) return false;
    if (e->id == EventBattleEnded) ended_ = true;
    if (e->id == EventGemsChanged && e->data) {
        int gems = IntFromEventData(e);
        if (gems < gems_ && running() && savable()) refreshDue_ = true;
        gems_ = gems;
    }
    return false;
}
