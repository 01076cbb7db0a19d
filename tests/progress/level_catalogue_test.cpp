// The level catalogue: the levels the "game" document declares, their progress keys, the
// unlock chain, stars, waves and the levels tied to shop items.
#include "ProgressTest.h"

namespace {
// Checks how LevelMng combines the declared levels with the stored progress into locks, passes,
// stars, wave counts and availability. The fixture writes small level files, one item and a game
// document, and start() then builds the catalogue from them. A test that changes a document or a
// stored flag calls start() again to see what a new run makes of it. LevelMng takes indexes from
// 0, while the stored keys carry the declared ids, so index 0 is found under lvl_1. The last test
// swaps the small documents for the shipped assets.
std::string levelDoc(int waves, bool byMode) {
    std::string w;
    for (int i = 0; i < waves; ++i)
        w += "<Wave money='0'/>";
    return byMode ? "<Level><Waves><Campaign>" + w + "</Campaign><Survival><Wave/></Survival></Waves></Level>"
                  : "<Level><Waves>" + w + "</Waves></Level>";
}
} // namespace

class LevelCatalogueTest : public ProgressTest {
protected:
    // The documents must exist before start(), which reads them. Levels a and c split their waves
    // by mode and b does not, the third level is tied to item 50, which begins locked, and the
    // fourth names a level file that is not there.
    void SetUp() override {
        ProgressTest::SetUp();
        package("Levels/a", levelDoc(10, true));
        package("Levels/b", levelDoc(12, false));
        package("Levels/c", levelDoc(15, true));
        package("items", "<items><item><id>50</id><locked>1</locked><price>3</price></item></items>");
        game("<game><Levels>"
             "<Level id='1' ofID='first'><Title>t1</Title><Category>cat1</Category><File>a</File></Level>"
             "<Level id='2'><File>b</File></Level>"
             "<Level id='3' item='50'><File>c</File></Level>"
             "<Level id='4'><File>missing</File></Level>"
             "</Levels></game>");
        start();
    }
    LevelMng* levels() { return LevelMng::getInstance(); }
};

TEST_F(LevelCatalogueTest, AFreshPlayerHasOnlyTheFirstLevelOpen) {
    EXPECT_EQ(levels()->levelsCount(), 4);
    EXPECT_FALSE(levels()->isLocked(0));
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(levels()->isLocked(i)) << i;
    EXPECT_EQ(levels()->lastUnlocked(), 0);
    EXPECT_EQ(levels()->file(0), "a");
    EXPECT_EQ(levels()->category(0), "cat1");
    EXPECT_EQ(levels()->title(0), "t1");
    EXPECT_EQ(levels()->getInfo(0)->ofID(), "first");
    // Ids and indexes differ by one in this catalogue: id 3 is index 2.
    EXPECT_EQ(levels()->getInfoByID(3), levels()->getInfo(2));
    // Out of range: locked, not passed, nothing to load.
    for (int i : {-1, 4, 99}) {
        EXPECT_TRUE(levels()->isLocked(i));
        EXPECT_FALSE(levels()->isPassed(i));
        EXPECT_FALSE(levels()->isAvailable(i));
        EXPECT_EQ(levels()->file(i), "");
        EXPECT_EQ(levels()->getEarnedStars(i), 0);
        EXPECT_EQ(levels()->getInfo(i), nullptr);
    }
    EXPECT_EQ(levels()->getInfoByID(99), nullptr);
    // The test never asked for a save, so the open first level was written during the start
    // itself.
    EXPECT_NE(plain(ud()).find("<lvl_1_locked>0</lvl_1_locked>"), std::string::npos);
}

TEST_F(LevelCatalogueTest, WinningALevelOpensTheNextAndTheChainFollowsIdsAtTheNextStart) {
    levels()->levelComplete(0);
    EXPECT_TRUE(levels()->isPassed(0));
    EXPECT_FALSE(levels()->isLocked(1));
    EXPECT_EQ(levels()->lastUnlocked(), 1);
    // levelComplete writes both changes to disk itself, the pass under the id of the level won and
    // the unlock under the id of the next one.
    std::string text = plain(ud());
    EXPECT_NE(text.find("<lvl_1_passed>1</lvl_1_passed>"), std::string::npos);
    EXPECT_NE(text.find("<lvl_2_locked>0</lvl_2_locked>"), std::string::npos);

    // Level 2 passed but level 3's unlock never stored: the next start opens it.
    ud_set_bool(true, "lvl_2_passed");
    // The flag has to reach the file, because the next start reads its progress from there.
    ASSERT_TRUE(ud_serialize());
    start();
    EXPECT_FALSE(levels()->isLocked(2));
    // The chain goes one step past the last pass: level 2 is passed and opens 3, but 3 is not
    // passed, so 4 stays locked.
    EXPECT_TRUE(levels()->isLocked(3));
    EXPECT_FALSE(levels()->isAllPassed());

    levels()->reset();
    EXPECT_FALSE(levels()->isLocked(0));
    EXPECT_TRUE(levels()->isLocked(1));
    EXPECT_TRUE(levels()->isPassed(0)) << "a reset keeps passed and stars";
}

TEST_F(LevelCatalogueTest, StarsOnlyGrowAndAreStoredAtOnce) {
    LevelInfo* l = levels()->getInfo(1);
    l->setEarnedStars(3);
    ASSERT_NE(plain(ud()).find("<lvl_2_stars>3</lvl_2_stars>"), std::string::npos);
    {
        // The log is captured inside this block alone, after the first write. The 2 is lower than
        // the stored 3, and the 7 leaves 3 in place too, so neither call may save.
        CapturedLog log;
        l->setEarnedStars(2);
        l->setEarnedStars(7);
        EXPECT_FALSE(log.contains("Saving file")) << "nothing changed, nothing written";
    }
    EXPECT_EQ(l->getEarnedStars(), 3);
    start();
    EXPECT_EQ(levels()->getEarnedStars(1), 3);
}

TEST_F(LevelCatalogueTest, WavesAreCountedPerLevelAndSummedBeforeALevel) {
    // Level a also has a survival wave, yet its count is 10, so with modes the campaign waves are
    // what counts. The level whose file cannot be found has 0 waves.
    const int expected[] = {10, 12, 15, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(levels()->getInfo(i)->getWavesCount(), expected[i]) << i;
    struct Case {
        int n, sum;
    };
    // The argument is how many levels come before: 2 gives 10 + 12 = 22. A number past the end
    // sums the whole catalogue, 10 + 12 + 15 + 0 = 37.
    for (Case c : {Case{0, 0}, Case{1, 10}, Case{2, 22}, Case{3, 37}, Case{50, 37}})
        EXPECT_EQ(levels()->globalWaveIndex(c.n), c.sum) << c.n;
}

TEST_F(LevelCatalogueTest, ALevelTiedToAnItemIsPlayableOnlyWhenTheItemIsOwned) {
    // The result is the level's id, 3, not its index, 2. Asking for item -1 gives -1 and does not
    // match a level that has no item.
    EXPECT_EQ(levels()->levelFromItemId(50), 3);
    EXPECT_EQ(levels()->levelFromItemId(-1), -1);
    EXPECT_TRUE(levels()->isAvailable(0));
    EXPECT_FALSE(levels()->isAvailable(2));
    ItemMng::getInstance()->getItemByID(50)->buy();
    // Owning the item is not enough: item and level must both be unlocked as well, and the next
    // call does both.
    EXPECT_FALSE(levels()->isAvailable(2)) << "bought but still locked";
    levels()->unlockLevel(2); // unlocking the level unlocks its map item
    EXPECT_FALSE(ItemMng::getInstance()->getItemByID(50)->isLocked());
    EXPECT_TRUE(levels()->isAvailable(2));
}

TEST_F(LevelCatalogueTest, ALevelWithoutIdKeepsNoProgress) {
    game("<game><Levels><Level><File>a</File></Level><Level id='-3'/></Levels></game>");
    start();
    EXPECT_FALSE(levels()->isLocked(0)) << "index 0 is opened in memory at every start";
    levels()->levelComplete(0);
    EXPECT_FALSE(levels()->isLocked(1));
    // Neither the missing id nor -3 may become part of a key, so nothing like lvl_-3_locked is
    // written.
    EXPECT_EQ(plain(ud()).find("lvl_-"), std::string::npos);
    // The win was held in memory alone, so a new start forgets both the pass and the unlock.
    start();
    EXPECT_TRUE(levels()->isLocked(1));
    EXPECT_FALSE(levels()->isPassed(0));
}

TEST_F(LevelCatalogueTest, TheShippedCatalogueListsEveryDeclaredLevelWithItsWaves) {
    // The search path must change before start(), so that the catalogue is built from the shipped
    // documents.
    eng::FileUtils::instance().setSearchPaths({std::string(BH_ASSETS_DIR) + "/"});
    start();
    XmlNode game = FS::parseXmlFile("game");
    int declared = 0;
    // Counts the Level elements straight from the document, so the expected number does not depend
    // on LevelMng.
    for (XmlNode l = xml_child(xml_child(game, "Levels"), "Level"); l; l = xml_next(l))
        ++declared;
    xml_free(game);
    // Without this, a document that failed to load would compare 0 with 0, and the loop below
    // would check nothing.
    ASSERT_GT(declared, 0);
    EXPECT_EQ(levels()->levelsCount(), declared);
    for (int i = 0; i < levels()->levelsCount(); ++i) {
        EXPECT_FALSE(levels()->file(i).empty()) << i;
        EXPECT_GT(levels()->getInfo(i)->getWavesCount(), 0) << levels()->file(i);
    }
}
