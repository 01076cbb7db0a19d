// The whole game loop by touches through the engine's input, from a new player's first start:
// splash, main menu, play mode, campaign map, the first level won with its winning script,
// the victory dialog, and back on the map, where the next level is open and the won one shows
// its stars, on the screen and in the player's file. Then the same level lost, bought back with
// gems, left by the pause menu in a process killed outright, and resumed from the files.
#include "SdlTestSupport.h"
#include "SimMoves.h"
#include "SimScript.h"
#include "app/AppDelegate.h"
#include "backend/sdl/SdlFont.h"
#include "base/EventMng.h"
#include "base/GamePause.h"
#include "battle/BattleScene.h"
#include "battle/Game.h"
#include "battle/Level.h"
#include "core/Random.h"
#include "data/AtlasMng.h"
#include "data/Stringss.h"
#include "data/XmlDB.h"
#include "files/FileUtils.h"
#include "gui/DlgMng.h"
#include "gui/SceneMng.h"
#include "hud/HelpPages.h"
#include "hud/EndLevel.h"
#include "menus/CampaignScreen.h"
#include "menus/DifficultyDlg.h"
#include "menus/MainMenu.h"
#include "menus/PlayModeSelectorMenu.h"
#include "battle/BattleSaves.h"
#include "hud/GameHUD.h"
#include "hud/WaitNextWave.h"
#include "progress/SaveGameMng.h"
#include "progress/LevelMng.h"
#include "progress/Profile.h"
#include "progress/UserData.h"
#include "progress/UserRank.h"
#include "render/TextureCache.h"
#include "scene/Layer.h"
#include "shop/ItemMng.h"
#include "gui/UIMenu.h"
#include "ui/MenuItem.h"
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the battle announces: the waits between waves and its end.
class BattleEar : public eng::Ref, public EventObject {
public:
    int waits = 0, ended = -1;
    bool processEvent(Event* e) override {
        if (e->id == EventWaveWaitStarted) ++waits;
        if (e->id == EventBattleEnded) ended = IntFromEventData(e);
        return false;
    }
};

// A window as wide as the sample fields, as the simulator uses, so every cell the script names
// is on screen.
class WholeGame : public ::testing::Test {
protected:
    static constexpr int kW = 1408, kH = 768;
    static constexpr float kFrame = 1.f / 30;

    void SetUp() override {
        eng::Director::reset();
        EventMng::getInstance().clear();
        GameResume(nullptr, true);
        setCurScene(SceneNone);
        setCurScene(SceneNone);
        ASSERT_TRUE(backend_.openOffscreen(kW, kH)) << backend_.error();
        eng::Director::instance().setBackend(&backend_);
        ASSERT_TRUE(fonts_.ok());
        eng::setFontRasterizer(&fonts_);
        char tmpl[] = "/tmp/bh-game-XXXXXX";
        const char* d = mkdtemp(tmpl);
        ASSERT_NE(d, nullptr);
        dir_ = d;
        ::mkdir((dir_ + "/files").c_str(), 0755);
        savedPaths_ = eng::FileUtils::instance().getSearchPaths();
        savedWritable_ = eng::FileUtils::instance().getWritablePath();
        eng::FileUtils::instance().setSearchPaths({std::string(BH_ASSETS_DIR) + "/"});
        eng::FileUtils::instance().setWritablePath(dir_ + "/files/");
        XmlDB::getInstance()->clear();
        Stringss::getInstance().setLanguage("en");
        reloadStores();
        CampaignScreen::resetLastSelectedLevel();
        std::filesystem::create_directories(BH_ARTIFACTS_DIR);
    }
    void TearDown() override {
        eng::Director::reset();
        DlgMng::getInstance().clear();
        Game& g = Game::getInstance();
        g.gameInfo()->setLoadedLevel(nullptr);
        g.setWorld(nullptr);
        g.setGameStart(GameStartNone);
        EventMng::getInstance().clear();
        GameResume(nullptr, true);
        AtlasMng::getInstance().clearCache();
        eng::TextureCache::instance().removeAllTextures();
        eng::setFontRasterizer(nullptr);
        eng::FileUtils::instance().setSearchPaths(savedPaths_);
        eng::FileUtils::instance().setWritablePath(savedWritable_);
        XmlDB::getInstance()->clear();
        reloadStores();
        eng::Director::reset();
        std::string cmd = "rm -rf '" + dir_ + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
    }
    static void reloadStores() {
        UserData::getInstance().reload();
        ItemMng::getInstance()->createItems();
        ItemMng::getInstance()->attach();
        LevelMng::getInstance()->reload();
        Profile::getInstance()->reload();
        Profile::getInstance()->attach();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            eng::Director::instance().step(kFrame);
    }
    // A tap at a point in design points (origin bottom left), as the window reports it.
    static void tap(eng::Vec2 p) {
        eng::Director& d = eng::Director::instance();
        eng::Vec2 v(p.x, d.getWinSize().height - p.y);
        d.handleTouch(eng::TouchPhase::Began, 1, v);
        d.handleTouch(eng::TouchPhase::Ended, 1, v);
    }
    // A point of the 1024-wide layouts, which sit in the middle of the screen.
    static eng::Vec2 layout(float x, float y) {
        return eng::Vec2(x + (eng::Director::instance().getWinSize().width - 1024) / 2, y);
    }
    static eng::Vec2 world(eng::Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }
    template <class T> static T* screen() {
        eng::Scene* scene = eng::Director::instance().getRunningScene();
        if (!scene) return nullptr;
        for (eng::Node* c : scene->getChildren()) {
            if (auto* t = dynamic_cast<T*>(c)) return t;
            if (auto* pages = dynamic_cast<eng::LayerMultiplex*>(c))
                for (unsigned i = 0; i < pages->getPageCount(); ++i)
                    if (auto* t = dynamic_cast<T*>(pages->getPage(i))) return t;
        }
        return nullptr;
    }
    // Frames until the screen of that class runs and is loaded (at most `limit`).
    template <class T> T* waitFor(int limit = 300) {
        for (int i = 0; i < limit; ++i) {
            T* s = screen<T>();
            if (s && s->isLoaded()) return s;
            frames(1);
        }
        return nullptr;
    }
    Pixel at(eng::Vec2 p) {
        const uint8_t* px = &pixels_[(size_t(kH - 1 - int(p.y)) * kW + size_t(p.x)) * 4];
        return {px[0], px[1], px[2], px[3]};
    }
    void shoot(const std::string& name) {
        int w = 0, h = 0;
        ASSERT_TRUE(backend_.readPixels(pixels_, w, h));
        ASSERT_EQ(w, kW);
        EXPECT_TRUE(backend_.saveScreenshot(std::string(BH_ARTIFACTS_DIR) + "/" + name));
    }
    static UserRank* rankOf(eng::Node* castle) {
        for (eng::Node* c : castle->getChildren())
            if (auto* r = dynamic_cast<UserRank*>(c)) return r;
        return nullptr;
    }

    eng::SdlBackend backend_;
    eng::SdlFontRasterizer fonts_;
    std::vector<uint8_t> pixels_;
    std::string dir_, savedWritable_;
    std::vector<std::string> savedPaths_;
};

} // namespace

TEST_F(WholeGame, FromTheSplashThroughAWonLevelBackToTheMapByTouches) {
    Script script;
    std::string error;
    ASSERT_TRUE(loadScript(std::string(BH_FIXTURES_DIR) + "/../../apps/bramble-sim/scripts/campaign01.json",
                           script, error))
        << error;

    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // The splash: each logo is tapped away.
    for (int i = 0; i < 600 && SceneMng::curScene() != SceneMainMenu; ++i) {
        if (i % 10 == 5) tap(layout(512, 384));
        frames(1);
    }
    ASSERT_EQ(SceneMng::curScene(), SceneMainMenu);
    MainMenu* menu = waitFor<MainMenu>();
    ASSERT_NE(menu, nullptr);
    frames(2);
    shoot("game_main_menu.png");

    tap(layout(512, 460)); // Play
    frames(2);
    tap(layout(512, 385)); // Campaign, in the play-mode dialog
    CampaignScreen* map = waitFor<CampaignScreen>();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->castles().size(), 1u); // a new player: only the first level is open
    EXPECT_EQ(rankOf(map->castles()[0]), nullptr);

    tap(world(map->castles()[0]));
    DifficultyDlg* dlg = map->difficultyDlg();
    ASSERT_TRUE(dlg && dlg->isShown());
    eng::MenuItem* normal = nullptr;
    std::function<void(eng::Node*)> find = [&](eng::Node* n) {
        for (eng::Node* c : n->getChildren()) {
            if (c->getTag() == 2 && dynamic_cast<eng::MenuItem*>(c)) normal = static_cast<eng::MenuItem*>(c);
            find(c);
        }
    };
    find(dlg->getContent());
    ASSERT_NE(normal, nullptr);
    frames(2);
    // Listening from before the battle: its first wait starts on its first tick.
    eng::RefPtr<BattleEar> ear(eng::autoreleased(new BattleEar));
    AddEventListener(EventWaveWaitStarted, ear.get());
    AddEventListener(EventBattleEnded, ear.get());
    eng::randomSeed(1); // the seed the script was made with
    tap(world(normal));

    // The loader, then the battle.
    HelloEvents* battle = nullptr;
    for (int i = 0; i < 600 && !battle; ++i) {
        frames(1);
        if (HelloEvents* b = screen<HelloEvents>())
            if (b->level() && b->level()->world() && DlgMng::getInstance().getDialog(DlgHud)) battle = b;
    }
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(Game::getInstance().gameInfo()->level(), 0);
    EXPECT_EQ(Game::getInstance().difficulty(), 1);
    // A new player's first level opens with its tutorial, tapped through as a player would.
    for (int i = 0; i < 10 && GameHelpMng::isShowing(); ++i) {
        tap(layout(512, 100));
        frames(1);
    }
    ASSERT_FALSE(GameHelpMng::isShowing());
    EXPECT_FALSE(IsGamePaused());

    // The script's moves, each when its wave's wait begins (plus its delay), made by touches.
    // The battle is not drawn meanwhile: nothing looks at it, and drawing every frame is slow.
    eng::Director::instance().setBackend(nullptr);
    SimMoves moves(battle->level());
    std::vector<ScriptAction> pending = script.actions;
    std::map<int, double> marks; // wave -> game time its wait began
    double time = 0;
    int seen = 0, done = 0;
    std::string refusals;
    const float tick = 1.f / 60; // the battle's own tick, as the script was timed with
    for (int f = 0; f < 60 * 900 && ear->ended < 0; ++f) {
        while (seen < ear->waits)
            marks.emplace(++seen, time);
        for (auto it = pending.begin(); it != pending.end();) {
            auto m = marks.find(it->wave);
            if (m == marks.end() || m->second + it->at > time + 1e-9) {
                ++it;
                continue;
            }
            // The script counts on some moves being refused for want of money, as they are in
            // the simulator: it never waits for them.
            std::string refused = moves.apply(*it);
            if (refused.empty())
                ++done;
            else
                refusals += "move " + std::to_string(it->index) + ": " + refused + "\n";
            // Anything else means a touch did not do what a player's would.
            if (!refused.empty()) {
                EXPECT_EQ(refused.rfind("not enough money", 0), 0u) << refused;
            }
            it = pending.erase(it);
        }
        eng::Director::instance().step(tick);
        time += double(Game::gameDt(tick));
    }
    eng::Director::instance().setBackend(&backend_);
    ASSERT_EQ(ear->ended, 0) << "game seconds " << time;
    EXPECT_TRUE(pending.empty());
    EXPECT_GE(done, 10) << refusals; // 11 of its 16 moves, as in the simulator
    EXPECT_EQ(Game::getInstance().playerInfo()->shield(), 20);

    // The victory dialog, with three stars for every life kept, and its Continue.
    frames(4);
    auto* victory = dynamic_cast<Victory*>(DlgMng::getInstance().getDialog(DlgVictory));
    ASSERT_TRUE(victory && victory->isShown());
    ASSERT_NE(victory->rank(), nullptr);
    EXPECT_EQ(victory->rank()->starsOn(), 3);
    shoot("game_victory.png");
    ASSERT_NE(victory->content(), nullptr);
    ASSERT_FALSE(victory->content()->getChildren().empty());
    tap(world(victory->content()->getChildren().front()));

    map = waitFor<CampaignScreen>();
    ASSERT_NE(map, nullptr);
    frames(2);
    shoot("game_map_after_win.png");
    ASSERT_EQ(map->castles().size(), 2u);
    EXPECT_EQ(map->selectedLevel(), 1u);
    EXPECT_TRUE(map->flag()->isVisible());
    UserRank* rank = rankOf(map->castles()[0]);
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(rank->starsOn(), 3);
    // On the screen: gold stars under the first castle, the second castle's door open to play.
    eng::Vec2 won = world(map->castles()[0]);
    int gold = 0;
    for (float x = won.x - 60; x < won.x + 60; x += 2)
        for (float y = won.y - 62; y < won.y - 36; y += 2) {
            Pixel p = at({x, y});
            gold += p.r > 200 && p.g > 150 && p.b < 110;
        }
    EXPECT_GT(gold, 60);

    // In the player's file, read back from the disk.
    UserData::getInstance().reload();
    EXPECT_TRUE(ud_get_bool("lvl_1_passed", false));
    EXPECT_EQ(ud_get_int("lvl_1_stars", 0), 3);
    EXPECT_FALSE(ud_get_bool("lvl_2_locked", true));
    EXPECT_FALSE(ud_get_bool("lvl_2_passed", false));

    // Lost: the first level again, without a defence, every wave called at once.
    ud_set_bool(true, "neverShow"); // rated: no rating dialog over the end dialogs
    tap(world(map->castles()[0]));
    dlg = map->difficultyDlg();
    ASSERT_TRUE(dlg && dlg->isShown());
    normal = nullptr;
    find(dlg->getContent());
    ASSERT_NE(normal, nullptr);
    frames(2);
    tap(world(normal));
    battle = nullptr;
    for (int i = 0; i < 600 && !battle; ++i) {
        frames(1);
        if (HelloEvents* b = screen<HelloEvents>())
            if (b->level() && b->level()->world() && DlgMng::getInstance().getDialog(DlgHud)) battle = b;
    }
    ASSERT_NE(battle, nullptr);
    eng::Director::instance().setBackend(nullptr);
    auto callWave = [&] {
        auto* hud = dynamic_cast<GameHUD*>(DlgMng::getInstance().getDialog(DlgHud));
        WaitNextWave* w = hud ? hud->getWaitNextWave() : nullptr;
        if (!w || !w->isShown()) return;
        eng::Node* content = w->getChildByTag(WaitNextWave::TagContent);
        eng::Node* m = content && !content->getChildren().empty() ? content->getChildren()[0] : nullptr;
        if (eng::Node* b = m ? m->getChildByTag(WaitNextWave::TagButton) : nullptr) tap(world(b));
    };
    DlgMng& dm = DlgMng::getInstance();
    for (int f = 0; f < 30 * 400 && !dm.isShow(DlgDefeatRestart); ++f) {
        if (f % 15 == 0) callWave();
        frames(1);
    }
    ASSERT_TRUE(dm.isShow(DlgDefeatRestart));
    EXPECT_EQ(Game::getInstance().playerInfo()->shield(), 0);

    // Restarted for gems: the checkpoint of the wave that was lost, with one continue more.
    auto* offer = dynamic_cast<DefeatRestart*>(dm.getDialog(DlgDefeatRestart));
    ASSERT_NE(offer, nullptr);
    int gems = Profile::getInstance()->getGear(), price = offer->price();
    ASSERT_GE(gems, price);
    std::string id = BattleSaves::getInstance().battleId();
    tap(world(offer->content()->getChildren().at(0)));
    EXPECT_EQ(Profile::getInstance()->getGear(), gems - price);
    HelloEvents* again = nullptr;
    for (int i = 0; i < 600 && !again; ++i) {
        frames(1);
        if (HelloEvents* b = screen<HelloEvents>())
            if (b != battle && b->level() && b->level()->world() && DlgMng::getInstance().getDialog(DlgHud))
                again = b;
    }
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(BattleSaves::getInstance().battleId(), id);
    EXPECT_EQ(Game::getInstance().playerInfo()->continues(), 1);
    EXPECT_GT(Game::getInstance().playerInfo()->shield(), 0);

    // A process that plays on, leaves by the pause menu's Quit, and is killed outright.
    int pipeFd[2];
    ASSERT_EQ(pipe(pipeFd), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(pipeFd[0]);
        for (int f = 0; f < 90; ++f) {
            if (f % 15 == 0) callWave();
            frames(1);
        }
        eng::Director::instance().handleBackKey();
        frames(1);
        std::vector<eng::MenuItem*> items;
        std::function<void(eng::Node*)> collect = [&](eng::Node* n) {
            if (auto* it = dynamic_cast<eng::MenuItem*>(n)) items.push_back(it);
            for (eng::Node* c : n->getChildren())
                collect(c);
        };
        if (Dialog* pause = dm.getDialog(DlgGameMenu)) collect(pause);
        if (items.size() >= 6) tap(world(items[5])); // Quit
        char c = SaveGameMng::getInstance()->getSlot(0)->holdsSave() ? 1 : 0;
        (void)!write(pipeFd[1], &c, 1);
        for (;;)
            pause();
    }
    close(pipeFd[1]);
    pollfd wait = {pipeFd[0], POLLIN, 0};
    char quit = 0;
    ASSERT_EQ(poll(&wait, 1, 60000), 1);
    ASSERT_EQ(read(pipeFd[0], &quit, 1), 1);
    EXPECT_EQ(quit, 1);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    close(pipeFd[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    // Resumed: what the kill left is the files. The game starts again from them and the
    // player resumes the battle from the play-mode dialog.
    eng::Director::reset();
    DlgMng::getInstance().clear();
    Game::getInstance().gameInfo()->setLoadedLevel(nullptr);
    Game::getInstance().setWorld(nullptr);
    EventMng::getInstance().clear();
    GameResume(nullptr, true);
    setCurScene(SceneNone);
    reloadStores();
    SaveGameMng::getInstance()->reload();
    eng::Director::instance().setBackend(&backend_);
    AppDelegate again2;
    ASSERT_TRUE(again2.applicationDidFinishLaunching());
    for (int i = 0; i < 600 && SceneMng::curScene() != SceneMainMenu; ++i) {
        if (i % 10 == 5) tap(layout(512, 384));
        frames(1);
    }
    ASSERT_NE(waitFor<MainMenu>(), nullptr);
    frames(2);
    tap(layout(512, 460)); // Play
    frames(2);
    PlayModeSelectorMenu* modes = nullptr;
    std::function<void(eng::Node*)> findModes = [&](eng::Node* n) {
        for (eng::Node* c : n->getChildren()) {
            if (auto* m = dynamic_cast<PlayModeSelectorMenu*>(c)) modes = m;
            findModes(c);
        }
    };
    findModes(eng::Director::instance().getRunningScene());
    ASSERT_NE(modes, nullptr);
    eng::MenuItem* resume = nullptr;
    std::function<void(eng::Node*)> findResume = [&](eng::Node* n) {
        for (eng::Node* c : n->getChildren()) {
            if (c->getTag() == PlayModeSelectorMenu::kResumeTag && dynamic_cast<eng::MenuItem*>(c))
                resume = static_cast<eng::MenuItem*>(c);
            findResume(c);
        }
    };
    findResume(modes);
    ASSERT_NE(resume, nullptr);
    ASSERT_TRUE(resume->isEnabled());
    shoot("game_resume_offered.png");
    tap(world(resume));
    HelloEvents* resumed = nullptr;
    for (int i = 0; i < 600 && !resumed; ++i) {
        frames(1);
        if (HelloEvents* b = screen<HelloEvents>())
            if (b->level() && b->level()->world() && DlgMng::getInstance().getDialog(DlgHud)) resumed = b;
    }
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(BattleSaves::getInstance().battleId(), id);
    EXPECT_EQ(Game::getInstance().gameInfo()->level(), 0);
    EXPECT_EQ(Game::getInstance().playerInfo()->continues(), 1);
    EXPECT_EQ(Profile::getInstance()->getGear(), gems - price); // paid once, kept through the kill
}
