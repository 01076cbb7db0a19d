#pragma once
// A battle of the sample campaign loaded through the level loader with the game's own hooks,
// and what a kill of the process leaves: the files. Shared by the saved-battle tests.
#include "app/Hooks.h"
#include "battle/BattleSaves.h"
#include "hud/EndLevel.h"
#include "hud/HudTestSupport.h"
#include "progress/SaveGameMng.h"
#include <gtest/gtest.h>
#include <map>

class SavedBattleTest : public ::testing::Test {
public:
    void SetUp() override {
        eng::Director::reset();
        env.setUp();
        installHooks();
        SaveGameMng::getInstance()->reload();
        HudBattleEnv::setGems(100);
        Game::getInstance().setGameMode(ModeCampaign);
        // Rated already: no rating dialog over the end dialogs the tests press.
        ud_set_bool(true, "neverShow");
    }
    void TearDown() override {
        SaveGameMng::getInstance()->setSource(nullptr);
        env.tearDown();
        SaveGameMng::getInstance()->reload();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            HudBattleEnv::step(HudBattleEnv::kFrame);
    }
    // The battle screen once the loader has handed over: a new battle (slot -1) or a slot.
    static HelloEvents* load(int slot) {
        Game::getInstance().gameInfo()->setLevel(0);
        if (slot < 0) {
            eng::Director::instance().runWithScene(eng::Scene::create());
            SceneMng::goLoaderLevel();
        } else {
            SceneMng::goResumeGame(slot);
        }
        return waitBattle();
    }
    static HelloEvents* waitBattle() {
        for (int i = 0; i < 300; ++i) {
            frames(1);
            if (HelloEvents* b = battle()) return b;
        }
        return nullptr;
    }
    static HelloEvents* battle() {
        eng::Scene* running = eng::Director::instance().getRunningScene();
        auto* mux = running && !running->getChildren().empty()
                        ? dynamic_cast<eng::LayerMultiplex*>(running->getChildren()[0])
                        : nullptr;
        return mux && mux->getPageCount() ? dynamic_cast<HelloEvents*>(mux->getPage(0)) : nullptr;
    }
    static World* world() {
        Level* l = dynamic_cast<Level*>(Game::getInstance().gameInfo()->getLoadedLevel());
        return l ? l->world() : nullptr;
    }
    // Kind -> count of the live objects of the world.
    static std::map<int, int> census() {
        std::map<int, int> n;
        if (World* w = world())
            for (eng::Node* c : w->getChildren())
                if (auto* o = dynamic_cast<GameObj*>(c))
                    if (!o->isDead() && !o->isNeedDel()) ++n[o->objType()];
        return n;
    }
    // What a kill leaves: the files. Every object of the old run is gone and the save
    // manager reads its slots again.
    static void kill() {
        eng::Director::reset();
        DlgMng::getInstance().clear();
        Game::getInstance().gameInfo()->setLoadedLevel(nullptr);
        Game::getInstance().setWorld(nullptr);
        SaveGameMng::getInstance()->setSource(nullptr);
        SaveGameMng::getInstance()->reload();
        GameResume(nullptr, true);
    }
    static void skipWait() {
        Event e = CreateEvent(EventSkipWait);
        SendEvent(&e);
    }
    static void castleFalls() {
        skipWait();
        frames(2);
        // What the castle's last life lost does to the level.
        if (ILevelState* s = Game::getInstance().gameInfo()->loadedLevelState()) s->setState(3);
        frames(5);
    }
    static void tapItem(eng::Node* item) {
        eng::Vec2 p = item->getParent()->convertToWorldSpace(item->getPosition());
        HudBattleEnv::touch(eng::TouchPhase::Began, p.x, p.y);
        HudBattleEnv::touch(eng::TouchPhase::Ended, p.x, p.y);
    }
    static DefeatRestart* restartDialog() {
        return dynamic_cast<DefeatRestart*>(DlgMng::getInstance().getDialog(DlgDefeatRestart));
    }

    HudBattleEnv env;
};
