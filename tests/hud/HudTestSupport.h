#pragma once
// A battle on the sample level with the real HUD in its registry slot, the profile's gems and
// ability charges held in the test, and a scripted wave manager. Shared by the HUD tests and
// the offscreen screenshots.
#include "gui/DlgMng.h"
#include "base/EventMng.h"
#include "base/GamePause.h"
#include "battle/Level.h"
#include "gui/SceneMng.h"
#include "battle/BattleScene.h"
#include "battle/BattleSeams.h"
#include "battle/Field.h"
#include "battle/Game.h"
#include "battle/GameSeams.h"
#include "battle/LevelSeams.h"
#include "battle/World.h"
#include "data/AtlasMng.h"
#include "data/XmlDB.h"
#include "files/FileUtils.h"
#include "hero/PlayerSeams.h"
#include "hud/GameHUD.h"
#include "hud/TowerMenu.h"
#include "paths/Road.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include <map>
#include <string>

class HudWaves : public LevelWaves {
public:
    int state = 0, active = 0, count = 12;
    int updater(float) override { return state; }
    int waveNum() const override { return active; }
    int waveCount() const override { return count; }
    void setState(int s) override { state = s; }
    bool levelCompleted() const override { return active >= count; }
    void nextWave() override { ++active; }
    void serialize(XmlNode) override {}
    void deserialize(XmlNode) override {}
};

struct HudBattleEnv {
    static constexpr float kFrame = 1.f / 30;
    int gems = 0;
    int charges[3] = {0, 0, 0};
    bool heroOwned = false;
    std::string log;
    eng::RefPtr<HudWaves> waves;
    HelloEvents* battle = nullptr;

    void setUp() {
        GameResume(nullptr, true);
        savedPaths_ = eng::FileUtils::instance().getSearchPaths();
        eng::FileUtils::instance().setSearchPaths({std::string(BH_ASSETS_DIR) + "/"});
        resetCaches();
        savedGame_ = gameSeams();
        savedLevel_ = levelSeams();
        savedBattle_ = battleSeams();
        savedPlayer_ = playerSeams();
        gameSeams() = GameSeams{};
        levelSeams() = LevelSeams{};
        battleSeams() = BattleSeams{};
        playerSeams() = PlayerSeams{};
        DlgMng::getInstance().clear();
        Game& g = Game::getInstance();
        g.setTuning(GameTuning{});
        g.resetGameValue();
        g.playerInfo()->setMoney(0);
        waves = eng::autoreleased(new HudWaves);
        levelSeams().newWaveMng = [this](XmlNode) -> LevelWaves* { return waves.get(); };
        levelSeams().heroOwned = [this] { return heroOwned; };
        battleSeams().newDialog = [](int slot) -> Dialog* {
            if (slot == DlgHud) return GameHUD::create();
            return nullptr;
        };
        PlayerSeams& p = playerSeams();
        p.gems = [this] { return gems; };
        p.abilityCount = [this](int id) { return id >= 0 && id < 3 ? charges[id] : 0; };
        p.addAbility = [this](int id, int n) {
            if (id >= 0 && id < 3) charges[id] += n;
        };
        p.itemObject = [](int) -> void* { return nullptr; };
    }

    void tearDown() {
        eng::Director::reset();
        DlgMng::getInstance().clear();
        Game& g = Game::getInstance();
        g.gameInfo()->setLoadedLevel(nullptr);
        g.setWorld(nullptr);
        g.setGameStart(GameStartNone);
        gameSeams() = savedGame_;
        levelSeams() = savedLevel_;
        battleSeams() = savedBattle_;
        playerSeams() = savedPlayer_;
        EventMng::getInstance().clear();
        Game::getInstance().playerInfo()->attach();
        resetCaches();
        eng::FileUtils::instance().setSearchPaths(savedPaths_);
        GameResume(nullptr, true);
    }

    static void resetCaches() {
        XmlDB::getInstance()->clear();
        AtlasMng::getInstance().clearCache();
        eng::SpriteFrameCache::instance().removeSpriteFrames();
        eng::TextureCache::instance().removeAllTextures();
        Field::getInstance().clear();
        RoadMng::getInstance().clear();
    }

    static void step(float dt) { eng::Director::instance().step(dt); }

    // The sample level loaded and handed to the battle screen, which has entered.
    HelloEvents* start(const std::string& file = "sample01") {
        eng::Scene* s = eng::Scene::create();
        eng::Director::instance().runWithScene(s);
        step(0);
        Level* l = Level::create(file, nullptr);
        if (!l) return nullptr;
        s->addChild(l);
        for (int i = 0; i < 20 && !l->isLoaded(); ++i)
            step(kFrame);
        if (!l->isLoaded()) return nullptr;
        Game::getInstance().gameInfo()->setLoadedLevel(l);
        SceneMng::goGame();
        step(0);
        eng::Scene* running = eng::Director::instance().getRunningScene();
        auto* mux = running && !running->getChildren().empty()
                        ? dynamic_cast<eng::LayerMultiplex*>(running->getChildren()[0])
                        : nullptr;
        battle = mux && mux->getPageCount() ? dynamic_cast<HelloEvents*>(mux->getPage(0)) : nullptr;
        return battle;
    }

    static GameHUD* hud() { return dynamic_cast<GameHUD*>(DlgMng::getInstance().getDialog(DlgHud)); }
    static TowerMenu* menu() { return hud() ? hud()->getTowerMenu() : nullptr; }

    // Design points (origin bottom left) as the platform reports them.
    static eng::Vec2 view(float x, float y) { return eng::Vec2(x, 768 - y); }
    static void touch(eng::TouchPhase ph, float x, float y) {
        eng::Director::instance().handleTouch(ph, 1, view(x, y));
    }

private:
    std::vector<std::string> savedPaths_;
    GameSeams savedGame_;
    LevelSeams savedLevel_;
    BattleSeams savedBattle_;
    PlayerSeams savedPlayer_;
};
