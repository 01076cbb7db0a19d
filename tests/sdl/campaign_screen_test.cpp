// The campaign map drawn offscreen from the shipped content: castles, stars, flag and axe for
// the progress in the user data, taps and drags through the engine's input, the back key, the
// buy question for a level that is not owned, and every label inside its button.
#include "MenuScreenSupport.h"
#include "app/Hooks.h"
#include "base/PlatformHost.h"
#include "battle/Game.h"
#include "battle/GameInfo.h"
#include "gui/SceneMng.h"
#include "hud/HelpPages.h"
#include "menus/CampaignScreen.h"
#include "menus/DifficultyDlg.h"
#include "menus/MenuLayout.h"
#include "progress/LevelMng.h"
#include "progress/Profile.h"
#include "progress/UserData.h"
#include "progress/UserRank.h"
#include "shop/ItemMng.h"
#include "ui/MenuItem.h"
#include "ui/ScrollView.h"
#include <cstdlib>
#include <sys/stat.h>

namespace {

class AlertHost : public PlatformHost {
public:
    HostResult call(const char*, const char* method, const char*, const std::vector<HostArg>& args) override {
        if (std::string(method) == "showAlert") alerts.push_back(args);
        return {};
    }
    std::vector<std::vector<HostArg>> alerts;
};

class CampaignMap : public MenuScreens {
protected:
    void SetUp() override {
        MenuScreens::SetUp();
        char tmpl[] = "/tmp/bh-map-XXXXXX";
        const char* d = mkdtemp(tmpl);
        ASSERT_NE(d, nullptr);
        dir_ = d;
        ::mkdir((dir_ + "/files").c_str(), 0755);
        savedWritable_ = eng::FileUtils::instance().getWritablePath();
        eng::FileUtils::instance().setWritablePath(dir_ + "/files/");
        Stringss::getInstance().setLanguage("en");
        reload();
        installHooks();
        CampaignScreen::resetLastSelectedLevel();
        previousHost_ = setPlatformHost(&host_);
    }
    void TearDown() override {
        setPlatformHost(previousHost_);
        eng::Director::reset();
        clearHooks();
        Stringss::getInstance().setLanguage("en");
        eng::FileUtils::instance().setWritablePath(savedWritable_);
        XmlDB::getInstance()->clear();
        reload();
        std::string cmd = "rm -rf '" + dir_ + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
        MenuScreens::TearDown();
    }
    static void reload() {
        UserData::getInstance().reload();
        ItemMng::getInstance()->createItems();
        ItemMng::getInstance()->attach();
        LevelMng::getInstance()->reload();
        Profile::getInstance()->reload();
    }
    static void win(int level, int stars) {
        LevelMng::getInstance()->levelComplete(level);
        LevelMng::getInstance()->getInfo(level)->setEarnedStars(stars);
    }
    CampaignScreen* open() {
        SceneMng::goCampaign();
        frames(20);
        CampaignScreen* m = screen<CampaignScreen>();
        return m && m->isLoaded() ? m : nullptr;
    }
    // Frame pixels of a point in design points (what the nodes' world positions are in).
    Pixel atWorld(eng::Vec2 p) const { return pixel(int(p.x * scale()), kH - 1 - int(p.y * scale())); }
    static eng::Vec2 world(eng::Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }
    // Pixels near the colour in a square of `half` design points around p.
    int countNear(eng::Vec2 p, float half, int r, int g, int b, int tol) const {
        int n = 0;
        for (float x = p.x - half; x < p.x + half; x += 2)
            for (float y = p.y - half; y < p.y + half; y += 2)
                if (x >= 0 && y >= 0 && x * scale() < kW && y * scale() < kH)
                    n += near(atWorld({x, y}), r, g, b, tol);
        return n;
    }
    static void touchAt(eng::TouchPhase ph, eng::Vec2 designPoint) {
        eng::Director::instance().handleTouch(
            ph, 1, eng::Vec2(designPoint.x * scale(), (768 - designPoint.y) * scale()));
    }
    static void tapAt(eng::Vec2 p) {
        touchAt(eng::TouchPhase::Began, p);
        touchAt(eng::TouchPhase::Ended, p);
    }
    static UserRank* rankOf(eng::Node* castle) {
        for (eng::Node* c : castle->getChildren())
            if (auto* r = dynamic_cast<UserRank*>(c)) return r;
        return nullptr;
    }

    AlertHost host_;
    PlatformHost* previousHost_ = nullptr;
    std::string dir_, savedWritable_;
};

} // namespace

TEST_F(CampaignMap, WonCastleShowsItsStarsAndTheNextWaitsEmptyUnderTheFlagInEachLanguage) {
    win(0, 2);
    for (const char* lang : {"en", "de", "ru"}) {
        Stringss::getInstance().setLanguage(lang);
        CampaignScreen* map = open();
        ASSERT_NE(map, nullptr) << lang;
        ASSERT_EQ(map->castles().size(), 2u);
        EXPECT_EQ(map->selectedLevel(), 1u);
        UserRank* rank = rankOf(map->castles()[0]);
        ASSERT_NE(rank, nullptr);
        EXPECT_EQ(rank->starsOn(), 2);
        EXPECT_EQ(rankOf(map->castles()[1]), nullptr);
        ASSERT_TRUE(map->flag() && map->axe() && map->needBuy());
        EXPECT_TRUE(map->flag()->isVisible());
        EXPECT_FALSE(map->needBuy()->isVisible());
        EXPECT_FALSE(map->promoButton()->isVisible());
        EXPECT_EQ(map->axe()->getPosition(), map->castles()[1]->getPosition());
        frames(2);
        shoot(std::string("campaign_") + lang + ".png");

        // The won castle's red roofs and two gold stars under it; the empty one has neither;
        // the flag's red cloth beside it; the map's meadow between them.
        eng::Vec2 won = world(map->castles()[0]), reached = world(map->castles()[1]);
        EXPECT_GT(countNear(won + eng::Vec2(0, 20), 50, 170, 60, 50, 40), 20) << lang;
        EXPECT_EQ(countNear(reached + eng::Vec2(-15, 5), 30, 170, 60, 50, 40), 0) << lang;
        int gold = 0;
        for (float x = won.x - 60; x < won.x + 60; x += 2)
            for (float y = won.y - 62; y < won.y - 36; y += 2) {
                Pixel p = atWorld({x, y});
                gold += p.r > 200 && p.g > 150 && p.b < 110;
            }
        EXPECT_GT(gold, 30) << lang;
        EXPECT_GT(countNear(world(map->flag()), 16, 210, 50, 50, 40), 10) << lang;
        // The third level is not reached: a padlock stands on its clearing.
        ASSERT_EQ(map->locks().size(), 1u);
        EXPECT_GT(countNear(world(map->locks()[0]) + eng::Vec2(0, -8), 16, 236, 196, 92, 30), 20) << lang;
        EXPECT_GT(countNear((won + reached) * 0.5f + eng::Vec2(0, -120), 20, 100, 150, 80, 50), 50) << lang;
        // The title on its dark band and the four green buttons of the bar.
        EXPECT_GT(count(400, 705, 624, 740, 246, 236, 206, 30), 20) << lang;
        for (float x : {120.0f, 340.0f, 560.0f, 800.0f})
            EXPECT_GT(count(x - 80, 40, x + 80, 80, 70, 150, 90, 40), 100) << lang << " " << x;
        for (const std::string& wide : labelsWiderThanButtons(map, 8))
            ADD_FAILURE() << lang << ": " << wide;
    }
}

TEST_F(CampaignMap, MarksFollowTheProgress) {
    struct Case {
        const char* what;
        int won;        // levels won, in order
        bool lockFirst; // the first level locked as well
        size_t castles;
        bool flag, promo;
        unsigned selected;
    };
    const Case cases[] = {
        {"first level locked", 0, true, 0, false, false, 0},
        {"new player", 0, false, 1, true, false, 0},
        {"one won", 1, false, 2, true, false, 1},
        {"two won: third reached", 2, false, 3, true, true, 2},
        {"all won", 4, false, 3, false, false, 3},
    };
    for (const Case& c : cases) {
        LevelMng::getInstance()->reset();
        CampaignScreen::resetLastSelectedLevel();
        for (int i = 0; i < c.won; ++i)
            win(i, 3);
        if (c.lockFirst) LevelMng::getInstance()->getInfo(0)->reset();
        CampaignScreen* map = open();
        ASSERT_NE(map, nullptr) << c.what;
        EXPECT_EQ(map->castles().size(), c.castles) << c.what;
        EXPECT_EQ(map->locks().size(), 3 - c.castles) << c.what;
        EXPECT_EQ(map->flag()->isVisible(), c.flag) << c.what;
        EXPECT_FALSE(map->needBuy()->isVisible()) << c.what;
        EXPECT_EQ(map->promoButton()->isVisible(), c.promo) << c.what;
        EXPECT_EQ(map->selectedLevel(), c.selected) << c.what;
        for (size_t i = 0; i < map->castles().size(); ++i)
            EXPECT_EQ(rankOf(map->castles()[i]) != nullptr, int(i) < c.won) << c.what << " " << i;
    }
    // Once all are won the map comes back to the level chosen last.
    CampaignScreen* map = open();
    ASSERT_NE(map, nullptr);
    map->setLevel(1);
    map = open();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->selectedLevel(), 1u);
}

TEST_F(CampaignMap, TapStartsACastleDragOnlyScrollsAndBackGoesToTheMainMenu) {
    win(0, 3);
    CampaignScreen* map = open();
    ASSERT_NE(map, nullptr);
    eng::ScrollView* view = map->mapView();
    ASSERT_NE(view, nullptr);
    DifficultyDlg* dlg = map->difficultyDlg();
    ASSERT_NE(dlg, nullptr);
    eng::Vec2 first = world(map->castles()[0]);

    // A drag that starts and ends on the first castle moves the map, not the game.
    eng::Vec2 before = view->getContentOffset();
    touchAt(eng::TouchPhase::Began, first);
    for (int i = 1; i <= 8; ++i) {
        touchAt(eng::TouchPhase::Moved, first + eng::Vec2(-20.0f * float(i), 0));
        frames(1);
    }
    touchAt(eng::TouchPhase::Ended, first + eng::Vec2(-160, 0));
    frames(4);
    EXPECT_LT(view->getContentOffset().x, before.x - 100);
    EXPECT_FALSE(dlg->isShown());
    // It never scrolls past the map's ends.
    for (float dx : {-3000.0f, 3000.0f}) {
        eng::Vec2 from(600, 400);
        touchAt(eng::TouchPhase::Began, from);
        touchAt(eng::TouchPhase::Moved, from + eng::Vec2(dx / 2, 0));
        touchAt(eng::TouchPhase::Moved, from + eng::Vec2(dx, 0));
        touchAt(eng::TouchPhase::Ended, from + eng::Vec2(dx, 0));
        frames(30);
        float x = view->getContentOffset().x;
        EXPECT_GE(x, view->minContainerOffset().x - 0.5f) << dx;
        EXPECT_LE(x, 0.5f) << dx;
    }
    EXPECT_LT(view->minContainerOffset().x, 0); // wider than the screen: it does scroll

    // A tap on the first castle selects it and asks for the difficulty; a new game shows the
    // tutorial pages again.
    GameHelpMng::getInstance()->reset(false);
    Game::getInstance().setGameStart(GameStartNew);
    tapAt(world(map->castles()[0]));
    ASSERT_NE(GameHelpMng::getInstance()->getPage(1), nullptr);
    EXPECT_TRUE(GameHelpMng::getInstance()->getPage(1)->isNeedShow());
    Game::getInstance().setGameStart(GameStartNone);
    EXPECT_EQ(map->selectedLevel(), 0u);
    EXPECT_TRUE(dlg->isShown());
    EXPECT_EQ(Game::getInstance().gameInfo()->level(), 0);
    frames(2);
    shoot("campaign_difficulty.png");
    // The dialog takes the taps: the castle behind it cannot be chosen now.
    tapAt(world(map->castles()[1]));
    EXPECT_EQ(map->selectedLevel(), 0u);
    // The back key closes the dialog first, then leaves for the main menu.
    pressEscape();
    EXPECT_FALSE(dlg->isShown());
    EXPECT_EQ(SceneMng::curScene(), SceneCampaign);
    pressEscape();
    EXPECT_EQ(SceneMng::curScene(), SceneMainMenu);
}

TEST_F(CampaignMap, ALevelNotOwnedAsksToBuyItInsteadOfStarting) {
    // The second level tied to the locked map item.
    XmlNode second = xml_next(xml_child(LevelMng::xmlRoot(), "Level"));
    ASSERT_NE(second, nullptr);
    xml_set_attr_int(second, "item", 501);
    LevelMng::getInstance()->reload();
    win(0, 1);
    CampaignScreen* map = open();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->needBuy()->isVisible());
    EXPECT_FALSE(map->flag()->isVisible());
    EXPECT_EQ(map->needBuy()->getPosition(), map->castles()[1]->getPosition());
    frames(2);
    shoot("campaign_need_buy.png");
    EXPECT_GT(countNear(world(map->needBuy()), 20, 120, 40, 140, 40), 20);

    tapAt(world(map->castles()[1]));
    EXPECT_FALSE(map->difficultyDlg()->isShown());
    ASSERT_EQ(host_.alerts.size(), 1u);
    const std::vector<HostArg>& a = host_.alerts[0];
    ASSERT_EQ(a.size(), 6u);
    EXPECT_EQ(a[0].i, 0);                           // "no" raises nothing
    EXPECT_EQ(a[1].i, EventShopAfterLevelPurchase); // "yes" goes to the shop
    EXPECT_EQ(a[2].s, "Locked level");
    Item* item = ItemMng::getInstance()->getItemByID(501);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(a[3].s, "Buy " + item->getName() + " in the shop to play this level?");
    EXPECT_EQ(a[4].s, "No");
    EXPECT_EQ(a[5].s, "Yes");

    // The host's yes: the shop, a moment later.
    Event e = CreateEvent(EventShopAfterLevelPurchase, nullptr, nullptr);
    SendEvent(&e);
    EXPECT_EQ(SceneMng::curScene(), SceneCampaign);
    frames(5);
    EXPECT_EQ(SceneMng::curScene(), SceneShop);
}

TEST_F(CampaignMap, TheMapCoversScreensWiderThanItself) {
    // 21:9, then the 16:9 the map is wide enough for.
    for (eng::Size frame : {eng::Size(2520, 1080), eng::Size(1136, 640)}) {
        eng::Director::instance().setFrameSize(frame);
        CampaignScreen* map = open();
        ASSERT_NE(map, nullptr);
        eng::ScrollView* view = map->mapView();
        ASSERT_NE(view, nullptr);
        eng::Node* content = view->getContainer();
        float width = content->getContentSize().width * content->getScale();
        float left = view->convertToWorldSpace(content->getPosition()).x;
        float win = eng::Director::instance().getWinSize().width;
        EXPECT_LE(left, 0.5f) << frame.width;
        EXPECT_GE(left + width, win - 0.5f) << frame.width;
        // The axe still marks the selected castle, on screen.
        eng::Vec2 axe = world(map->axe());
        EXPECT_GT(axe.x, 0) << frame.width;
        EXPECT_LT(axe.x, win) << frame.width;
    }
}
