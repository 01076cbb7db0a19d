// The buttons of the dialogs that end or pause a battle, pressed by touch on a battle of the
// sample campaign: the events each one raises, the screen it leads to and what it saves.
#include "base/EventMng.h"
#include "hud/SavedBattleSupport.h"
#include "ui/MenuItem.h"
#include <functional>
#include <vector>

namespace {

// The battle events a button may raise, in the order they came.
class Heard : public eng::Ref, public EventObject {
public:
    static constexpr int kWatched[] = {EventBattleEnded, EventBattleLeft, EventGameResumed, EventGemsChanged};
    Heard() {
        for (int id : kWatched)
            AddEventListener(id, this);
    }
    ~Heard() override { RemoveAllEventListener(this); }
    bool processEvent(Event* e) override {
        if (!e) return false;
        std::string s = std::to_string(e->id);
        if (e->id == EventBattleEnded && e->data) s += "(" + std::to_string(IntFromEventData(e)) + ")";
        ids.push_back(s);
        return false;
    }
    std::vector<std::string> ids;
};

// The buttons of a dialog in the layout's order.
void collect(eng::Node* n, std::vector<eng::MenuItem*>& out) {
    if (!n) return;
    if (auto* item = dynamic_cast<eng::MenuItem*>(n)) out.push_back(item);
    for (eng::Node* c : n->getChildren())
        collect(c, out);
}

struct Press {
    const char* name;
    int mode;
    // Brings the battle to the dialog; answers the dialog the button is on.
    std::function<Dialog*()> open;
    size_t button;
    std::vector<std::string> events;
    SceneType goes;  // the screen switched to afterwards
    int shows;       // the dialog on screen afterwards, -1: none of the end dialogs
    bool savesSlot0; // the battle written for resuming
    int gemsAfter;   // of 100
};

class EndDialogButtons : public SavedBattleTest {};

Dialog* dialog(int slot) {
    return DlgMng::getInstance().getDialog(slot);
}
Dialog* showAndGet(int slot) {
    DlgMng::getInstance().show(slot);
    return dialog(slot);
}
Dialog* defeated() {
    SavedBattleTest::castleFalls();
    return dialog(DlgDefeatRestart);
}
Dialog* paused() {
    Event e = CreateEvent(EventSkipWait);
    SendEvent(&e);
    SavedBattleTest::frames(3);
    eng::Director::instance().handleBackKey(); // as the player pauses
    SavedBattleTest::frames(1);
    return dialog(DlgGameMenu);
}

const std::string kEnded1 = std::to_string(EventBattleEnded) + "(1)";
const std::string kEnded2 = std::to_string(EventBattleEnded) + "(2)";
const std::string kLeft = std::to_string(EventBattleLeft);
const std::string kResumed = std::to_string(EventGameResumed);
const std::string kGems = std::to_string(EventGemsChanged);

const Press kPresses[] = {
    {"victory: continue",
     ModeCampaign,
     [] { return showAndGet(DlgVictory); },
     0,
     {kResumed},
     SceneCampaign,
     -1,
     false,
     100},
    {"defeat: continue",
     ModeCampaign,
     [] { return showAndGet(DlgDefeat); },
     0,
     {kResumed},
     SceneCampaign,
     -1,
     false,
     100},
    {"game over: continue",
     ModeSurvival,
     [] { return showAndGet(DlgGameOver); },
     0,
     {kResumed},
     SceneSurvival,
     -1,
     false,
     100},
    {"game over: submit",
     ModeSurvival,
     [] { return showAndGet(DlgGameOver); },
     1,
     {kResumed},
     SceneSurvival,
     -1,
     false,
     100},
    {"paid restart: restart", ModeCampaign, defeated, 0, {kGems, kResumed}, SceneGame, -1, false, 88},
    {"paid restart: give up",
     ModeCampaign,
     defeated,
     1,
     {kResumed, kEnded1, kLeft},
     SceneGame,
     DlgDefeat,
     false,
     100},
    {"paid restart: give up in survival",
     ModeSurvival,
     defeated,
     1,
     {kResumed, kEnded2, kLeft},
     SceneGame,
     DlgGameOver,
     false,
     100},
    {"pause: resume", ModeCampaign, paused, 0, {kResumed}, SceneGame, -1, false, 100},
    {"pause: restart", ModeCampaign, paused, 1, {kResumed}, SceneGame, -1, false, 100},
    {"pause: help", ModeCampaign, paused, 3, {kResumed}, SceneHelp, -1, true, 100},
    {"pause: shop", ModeCampaign, paused, 4, {kResumed}, SceneShop, -1, true, 100},
    {"pause: quit", ModeCampaign, paused, 5, {kResumed}, SceneCampaign, -1, true, 100},
};

TEST_F(EndDialogButtons, EachButtonRaisesItsEventsAndLeadsWhereItShould) {
    for (const Press& p : kPresses) {
        SCOPED_TRACE(p.name);
        HudBattleEnv::setGems(100);
        Game::getInstance().setGameMode(p.mode);
        ASSERT_NE(load(-1), nullptr);
        std::string battle = BattleSaves::getInstance().battleId();
        SaveGameMng::getInstance()->getSlot(0)->clear();
        Dialog* d = p.open();
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->isVisible());
        std::vector<eng::MenuItem*> buttons;
        collect(d, buttons);
        ASSERT_GT(buttons.size(), p.button);

        eng::RefPtr<Heard> heard = eng::RefPtr<Heard>::adopt(new Heard);
        tapItem(buttons[p.button]);
        frames(3);
        EXPECT_EQ(heard->ids, p.events);
        EXPECT_EQ(SceneMng::curScene(), p.goes);
        for (int slot : {DlgVictory, DlgDefeat, DlgGameOver, DlgDefeatRestart, DlgGameMenu})
            EXPECT_EQ(DlgMng::getInstance().isShow(slot), slot == p.shows) << "dialog " << slot;
        EXPECT_EQ(SaveGameMng::getInstance()->getSlot(0)->holdsSave(), p.savesSlot0);
        EXPECT_EQ(Profile::getInstance()->getGear(), p.gemsAfter);
        heard = nullptr;
        if (p.goes == SceneGame && p.shows < 0) {
            // Back in a battle: the paid restart resumes this one, the pause menu's restart
            // starts a new one.
            ASSERT_NE(waitBattle(), nullptr);
            bool same = BattleSaves::getInstance().battleId() == battle;
            EXPECT_EQ(same, std::string(p.name) != "pause: restart");
            EXPECT_FALSE(GamePause::getInstance().isPaused());
        }
        kill();
    }
}

} // namespace
