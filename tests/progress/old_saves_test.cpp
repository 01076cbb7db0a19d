// Player files written by an earlier build (tests/fixtures/saves, never regenerated) still
// load with everything they hold, and a player can go on from them.
#include "ProgressTest.h"
#include "progress/BestScoreMng.h"
#include "progress/Statistics.h"
#include <fstream>
#include <sstream>

namespace {
// Loads stored user data, profile and score files and checks that their contents come back, then
// that a player can go on from them without losing anything. The fixture puts the files in the
// player's folder first, because start() and reload() read them from there. One test just looks at
// what was loaded; the other buys, wins and saves, then starts again and reads its own result from
// disk. Both are skipped in a build that reads plain XML, since the stored files are scrambled.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(BH_FIXTURES_DIR) + "/saves/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

class OldSavesTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        // A skip inside SetUp returns from it at once and also keeps the test body from running.
        if (scramble::kPlainXml) GTEST_SKIP() << "the saves are scrambled; this build reads plain files";
        // The catalogue the saves were made with: four levels, the third tied to a map item.
        writeFile("pkg/Xml/items" + std::string(FS::suffix()),
                  readAbsolute(std::string(BH_ASSETS_DIR) + "/Xml/items" + FS::suffix()));
        // The ids have to match the old files, because progress is stored under keys built from
        // them. Item 501 comes from the shipped item list copied just above.
        game("<game><Levels><Level id='1'><File>a</File></Level><Level id='2'><File>b</File></Level>"
             "<Level id='3' item='501'><File>c</File></Level><Level "
             "id='4'><File>d</File></Level></Levels></game>");
        // A file that cannot be opened reads as an empty string. Stopping here keeps a missing
        // fixture from looking like a new player's empty save.
        for (const char* f : {"userdata.dat", "profile.dat", "bestscore.dat"})
            ASSERT_FALSE(fixture(f).empty()) << f;
        writeFile(ud(), fixture("userdata.dat"));
        writeFile(profileFile(), fixture("profile.dat"));
        writeFile(bestFile(), fixture("bestscore.dat"));
        start();
        // The score lists outlive a single test, so they are read again now that the old file is
        // in place.
        BestScoreMng::getInstance()->reload();
    }
    static std::string readAbsolute(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::string bestFile() { return "home/files/bestscore" + std::string(FS::suffix()); }
    // A level without an entry gives -1, which differs from each score expected here.
    static double best(int mode, int level) {
        BestScore* b = BestScoreMng::getInstance()->getBestScore(mode, level, 0);
        return b ? b->score() : -1;
    }
};

TEST_F(OldSavesTest, EverythingTheFilesHoldIsBack) {
    Profile* p = Profile::getInstance();
    EXPECT_EQ(p->getGear(), 180);
    EXPECT_EQ(p->getAbility(0), 9);
    EXPECT_EQ(p->getAbility(1), 10);
    EXPECT_EQ(p->getAbility(2), 8);
    EXPECT_EQ(p->getUserName(), "Player");
    ItemMng* items = ItemMng::getInstance();
    EXPECT_TRUE(items->isOwned(ItemHero));
    EXPECT_TRUE(items->isOwned(ItemStartMoney));
    EXPECT_GT(items->ownedModifier(ItemStartMoney), 1.0);
    EXPECT_FALSE(items->isOwned(ItemGemDrops));
    EXPECT_FALSE(items->getItemByID(501)->isLocked());

    LevelMng* levels = LevelMng::getInstance();
    EXPECT_TRUE(levels->isPassed(0));
    EXPECT_TRUE(levels->isPassed(1));
    EXPECT_EQ(levels->getEarnedStars(0), 3);
    EXPECT_EQ(levels->getEarnedStars(1), 2);
    // The item's unlock and the level's unlock are both stored, but availability also needs the
    // purchase, so the level is open and still not playable.
    EXPECT_FALSE(levels->isLocked(2));
    EXPECT_FALSE(levels->isAvailable(2)) << "its map is unlocked but not bought";
    EXPECT_TRUE(levels->isLocked(3));
    EXPECT_EQ(levels->lastUnlocked(), 2);

    // Each default differs from the stored value, so a key that was lost makes the check fail
    // instead of passing by chance.
    EXPECT_TRUE(ud_get_bool("shownHeroTutor", false));
    EXPECT_EQ(ud_get_int("lvl_win1", 0), 3);
    EXPECT_EQ(ud_get_int("lvl_defeat2", 0), 1);
    EXPECT_EQ(ud_get_int("askReviewCount", 0), 7);
    EXPECT_FALSE(ud_get_bool("saveGame00", true));

    // Mode comes first, then level: modes 0 and 1 keep separate bests for level 0.
    EXPECT_DOUBLE_EQ(best(0, 0), 1234.5);
    EXPECT_DOUBLE_EQ(best(0, 1), 812);
    EXPECT_DOUBLE_EQ(best(1, 0), 5012.25);
    EXPECT_EQ(BestScoreMng::getInstance()->getBestScore(1, 0, 0)->waves(), 17);
    EXPECT_EQ(BestScoreMng::getInstance()->getBestScore(0, 1, 0)->difficulty(), 2);
}

TEST_F(OldSavesTest, APlayerGoesOnFromThemAndKeepsWhatWasThere) {
    // Buy the map, win the third level, finish a battle, go to the background.
    ASSERT_TRUE(ItemMng::getInstance()->purchase(501));
    LevelMng* levels = LevelMng::getInstance();
    EXPECT_TRUE(levels->isAvailable(2));
    StatisticsCollection::getInstance().start();
    StatisticsCollection::getInstance().killEnemy();
    // Mode is left at its default, and the entry is found under mode 0 below.
    BattleOutcome o;
    o.level = 2;
    o.score = 640;
    o.shieldPercent = 40;
    o.waveNum = 9;
    StatisticsCollection::getInstance().finish(o);
    levels->levelComplete(2);
    levels->getInfo(2)->setEarnedStars(1);
    Profile::getInstance()->addAbility(0, -1);
    // Asks the listeners to write their files, so that the restart below has the new state to
    // read.
    Event save = CreateEvent(EventSaveAll);
    SendEvent(&save);

    start();
    BestScoreMng::getInstance()->reload();
    Profile* p = Profile::getInstance();
    // The price is the whole difference from the old 180, so neither the battle nor the win added
    // gems.
    EXPECT_EQ(p->getGear(), 180 - ItemMng::getInstance()->getItemByID(501)->getGemPrice());
    EXPECT_EQ(p->getAbility(0), 8);
    EXPECT_TRUE(ItemMng::getInstance()->isOwned(ItemHero));
    EXPECT_EQ(levels->getEarnedStars(0), 3);
    EXPECT_EQ(levels->getEarnedStars(2), 1);
    // Winning index 2 opened index 3, and the unlock survived the restart.
    EXPECT_FALSE(levels->isLocked(3));
    // Writing the new score of 640 must not cost the older bests in either mode.
    EXPECT_DOUBLE_EQ(best(0, 0), 1234.5);
    EXPECT_DOUBLE_EQ(best(1, 0), 5012.25);
    EXPECT_DOUBLE_EQ(best(0, 2), 640);
    // The help flags the old profile held are written back with it.
    EXPECT_NE(plain(profileFile()).find("<Page id=\"5\">1</Page>"), std::string::npos);
}
