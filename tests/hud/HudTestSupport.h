/*
 * Gives a test a playable battle on top of process-wide singletons and puts those back afterwards.
 * setUp() points the file layer at a temporary folder, reloads the stores from it and swaps the
 * seams for hooks that hand out test objects. start() then steps the director until a level has
 * loaded and returns its battle screen, which the static helpers reach through the singletons.
 * tearDown() must follow setUp(), because it writes back the values saved there.
 */
#pragma once
// A battle on the sample level with the real HUD in its registry slot, the profile's gems and
// ability charges held in the test, and a scripted wave manager. Shared by the HUD tests and
// the offscreen screenshots.
#include "gui/DlgMng.h"
#include "base/EventMng.h"
#include "base/GamePause.h"
#include "battle/Level.h"
#include "battle/LevelTestSupport.h"
#include "gui/SceneMng.h"
#include "battle/BattleScene.h"
#include "battle/BattleSeams.h"
#include "battle/Field.h"
#include "battle/Game.h"
#include "battle/LevelSeams.h"
#include "battle/World.h"
#include "data/AtlasMng.h"
#include "data/XmlDB.h"
#include "files/FileUtils.h"
#include "data/FS.h"
#include "hero/PlayerSeams.h"
#include "progress/LevelMng.h"
#include "progress/Profile.h"
#include "progress/SaveGameMng.h"
#include "progress/UserData.h"
#include "shop/ItemMng.h"
#include "towers/TowerRange.h"
#include "hud/GameHUD.h"
#include "hud/HelpPages.h"
#include "hud/TowerMenu.h"
#include "hud/TowerUpMenu.h"
#include "towers/Tower.h"
#include "paths/Road.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <sys/stat.h>

// The test writes the fields directly and the battle reads them back through the interface. No
// time is counted: updater() ignores its argument, so a wave changes only when something calls
// nextWave() or sets the fields. With count at 12, the level counts as completed once active
// reaches 12.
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

// The item catalogue of the tests: the hero (234) and the three ability offers.
inline const char* hudTestItems() {
    return "<items>"
           "<item><id>230</id><name>bloodlust</name><price>10</price></item>"
           "<item><id>231</id><name>towerup</name><price>10</price></item>"
           "<item><id>232</id><name>megabomb</name><price>10</price></item>"
           "<item><id>234</id><name>hero</name><price>50</price><consumable>false</consumable></item>"
           "</items>";
}

// The helpers work on singletons, so only one environment can be in use at a time.
struct HudBattleEnv {
    static constexpr float kFrame = 1.f / 30;
    std::string log;
    eng::RefPtr<HudWaves> waves;
    // Borrowed from the running scene, and null until start() has found the battle screen.
    HelloEvents* battle = nullptr;
    std::string dir;

    void setUp() {
        GameResume(nullptr, true);
        // A writable array, since mkdtemp fills in the X characters in place.
        char tmpl[] = "/tmp/bh-hud-XXXXXX";
        const char* d = mkdtemp(tmpl);
        dir = d ? d : "/tmp";
        // Parents come before their children, because mkdir creates one level at a time.
        for (const char* sub : {"/pkg", "/pkg/Xml", "/home", "/home/files"})
            ::mkdir((dir + sub).c_str(), 0755);
        XmlNode items = xml_parse_buffer(hudTestItems(), std::strlen(hudTestItems()));
        FS::encodeXmlFile(dir + "/pkg/Xml/items", items);
        xml_free(items);
        savedPaths_ = eng::FileUtils::instance().getSearchPaths();
        savedWritable_ = eng::FileUtils::instance().getWritablePath();
        // The temporary package folder is listed ahead of the assets, so the items file written
        // above is the one meant to be found. The caches and stores are refreshed only after both
        // paths have changed, as they read from the current folders.
        eng::FileUtils::instance().setSearchPaths({dir + "/pkg/", std::string(BH_ASSETS_DIR) + "/"});
        eng::FileUtils::instance().setWritablePath(dir + "/home/files/");
        resetCaches();
        reloadStores();
        // A player who has read the tutorials; the tests of the pages ask for them again.
        GameHelpMng::getInstance()->reset(false);
        // The seams are copied whole before being reset to their defaults, so hooks left by
        // earlier code do not act in this test. A test that needs other hooks must install them
        // after setUp().
        savedLevel_ = levelSeams();
        savedBattle_ = battleSeams();
        savedPlayer_ = playerSeams();
        levelSeams() = LevelSeams{};
        battleSeams() = BattleSeams{};
        playerSeams() = PlayerSeams{};
        DlgMng::getInstance().clear();
        Game& g = Game::getInstance();
        g.setTuning(GameTuning{});
        g.resetGameValue();
        g.playerInfo()->setMoney(0);
        waves = eng::autoreleased(new HudWaves);
        // The hook captures this environment, which must therefore stay alive until tearDown()
        // restores the seams. Each level gets the same manager, so its counters carry over if a
        // test loads a second one.
        levelSeams().newWaveMng = [this](XmlNode) -> LevelWaves* { return waves.get(); };
        levelSeams().newTowerRange = [](XmlNode e) -> eng::Node* { return TowerRange::createFromXml(e); };
        // Only these two slots get a real dialog; any other slot gets null.
        battleSeams().newDialog = [](int slot) -> Dialog* {
            if (slot == DlgHud) return GameHUD::create();
            if (slot == DlgUpgradeMenu) return TowerUpMenu::create();
            return nullptr;
        };
        battleSeams().openTowerMenu = [](GameObj* t) {
            DlgMng::getInstance().showUpgradeMenu(dynamic_cast<Tower*>(t));
        };
        battleSeams().tryUseAbility = [](eng::Touch* t) {
            if (TowerMenu* m = battleTowerMenu()) m->tryUseAbility(t);
        };
    }

    void tearDown() {
        // The scene goes first, while the hooks and paths it ran with are still in place; the
        // level and world pointers are cleared after it.
        eng::Director::reset();
        DlgMng::getInstance().clear();
        Game& g = Game::getInstance();
        g.gameInfo()->setLoadedLevel(nullptr);
        g.setWorld(nullptr);
        g.setGameStart(GameStartNone);
        levelSeams() = savedLevel_;
        battleSeams() = savedBattle_;
        playerSeams() = savedPlayer_;
        // The paths must be back before the caches and stores are refreshed, or they would read
        // the temporary folder again.
        eng::FileUtils::instance().setSearchPaths(savedPaths_);
        eng::FileUtils::instance().setWritablePath(savedWritable_);
        resetCaches();
        reloadStores();
        EventMng::getInstance().clear();
        Game::getInstance().playerInfo()->attach();
        GameResume(nullptr, true);
        eng::Director::reset(); // drains what the reload autoreleased
        std::string cmd = "rm -rf '" + dir + "'";
        if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir.c_str());
    }

    // The profile, user data, items and saved battles read again from the current folders.
    static void reloadStores() {
        UserData::getInstance().reload();
        SaveGameMng::getInstance()->reload();
        ItemMng::getInstance()->createItems();
        ItemMng::getInstance()->attach();
        LevelMng::getInstance()->reload();
        Profile::getInstance()->reload();
        Profile::getInstance()->attach();
    }
    // The profile is changed by a difference, so the target is turned into one: with 30 held and
    // 100 wanted it adds 70, and with 120 held it adds -20.
    static void setGems(int n) { Profile::getInstance()->addGear(n - Profile::getInstance()->getGear()); }
    static void setCharges(int ability, int n) {
        Profile* p = Profile::getInstance();
        p->addAbility(ability, n - p->getAbility(ability));
    }
    // Needs the catalogue that setUp() loads; without item 234 it does nothing.
    static void ownHero() {
        if (Item* hero = ItemMng::getInstance()->getItemByID(234)) hero->buy();
    }

    static void resetCaches() { resetLevelCaches(); }

    static void step(float dt) { eng::Director::instance().step(dt); }

    // The sample level loaded and handed to the battle screen, which has entered.
    HelloEvents* start(const std::string& file = "sample01") {
        // A plain scene holds the level while it loads, before the battle screen takes over.
        eng::Scene* s = eng::Scene::create();
        eng::Director::instance().runWithScene(s);
        step(0);
        Level* l = Level::create(file, nullptr);
        if (!l) return nullptr;
        s->addChild(l);
        // Loading is spread over frames, so it gets at most 20 of them, about 0.67 seconds of game
        // time, before start() gives up and returns null.
        for (int i = 0; i < 20 && !l->isLoaded(); ++i)
            step(kFrame);
        if (!l->isLoaded()) return nullptr;
        l->createHero(); // as the loader does for a new battle
        Game::getInstance().gameInfo()->setLoadedLevel(l);
        SceneMng::goGame();
        step(0);
        eng::Scene* running = eng::Director::instance().getRunningScene();
        // The battle screen is expected as page 0 of a multiplex that is the scene's first child.
        // Any other layout gives null, so callers should check the result.
        auto* mux = running && !running->getChildren().empty()
                        ? dynamic_cast<eng::LayerMultiplex*>(running->getChildren()[0])
                        : nullptr;
        battle = mux && mux->getPageCount() ? dynamic_cast<HelloEvents*>(mux->getPage(0)) : nullptr;
        return battle;
    }

    static GameHUD* hud() { return dynamic_cast<GameHUD*>(DlgMng::getInstance().getDialog(DlgHud)); }
    static TowerMenu* menu() { return hud() ? hud()->getTowerMenu() : nullptr; }

    // Design points (origin bottom left) as the platform reports them.
    static eng::Vec2 view(float x, float y) {
        eng::Director& d = eng::Director::instance();
        float k = d.getWinSize().height > 0 ? d.getFrameSize().height / d.getWinSize().height : 1;
        return eng::Vec2(x * k, (768 - y) * k);
    }
    // The touch id is always 1, so successive phases belong to the same finger.
    static void touch(eng::TouchPhase ph, float x, float y) {
        eng::Director::instance().handleTouch(ph, 1, view(x, y));
    }

private:
    std::vector<std::string> savedPaths_;
    std::string savedWritable_;
    LevelSeams savedLevel_;
    BattleSeams savedBattle_;
    PlayerSeams savedPlayer_;
};
