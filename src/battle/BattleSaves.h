#pragma once
// The running battle as the saved games see it: what is written into a slot, whether the
// battle may be saved now, and the id that ties a checkpoint to the battle it was taken in.
#include "base/Event.h"
#include "core/Ref.h"
#include "progress/SaveGameMng.h"

class Level;

class BattleSaves : public eng::Ref, public SavedBattleSource, public EventObject {
public:
    static BattleSaves& getInstance();
    // A battle screen was built: running until event 50, the save manager pointed here.
    void battleEntered();
    // The loader has handed over the level, restored from `saved` or new (null): a new
    // battle gets a new id, a restored one keeps its own. Slot 1 is written now unless it
    // already holds a checkpoint of this battle.
    void battleStarted(XmlNode saved);

    bool running() const override;
    bool savable() const override;
    int level() const override;
    int mode() const override;
    std::string battleId() const override { return battleId_; }
    void write(XmlNode root) override;

    // Each battle tick: a checkpoint refresh that a gem payment made due is written now,
    // once what the gems bought is in place.
    void update();

    bool processEvent(Event* e) override;

private:
    BattleSaves() = default;
    static Level* loadedLevel();
    std::string battleId_;
    bool ended_ = true;
    bool refreshDue_ = false;
    int gems_ = 0;
};
