#include <gtest/gtest.h>
#include "ProgressTest.h"
#include "progress/Achieve.h"
#include "progress/AchieveMng.h"

namespace {

class AchieveTest : public ProgressTest {
protected:
    void SetUp() override {
        AchieveMng::getInstance(); // its document exists before the count is taken
        ProgressTest::SetUp();
    }
    void TearDown() override {
        AchieveLossless::setShieldSource(nullptr);
        ProgressTest::TearDown();
        AchieveMng::getInstance()->reload();
        EventMng::getInstance().clear();
    }
    // The achievements document, and the manager built from it and the player file.
    void define(const std::string& body) {
        package("achieve", "<achieve>" + body + "</achieve>");
        XmlDB::getInstance()->clear();
        AchieveMng::getInstance()->reload();
    }
    static void send(int id, void* data = nullptr) {
        Event e{id, nullptr, data};
        EventMng::getInstance().sendEvent(&e);
    }
    static void ints(int id, int a, int b = 0) {
        int v[2] = {a, b};
        send(id, v);
    }
    static void level(int id, int lvl, int mode, int dif, int wave = 0) {
        EventLevelRecord r{lvl, mode, dif, wave};
        send(id, &r);
    }
    static Achieve* at(size_t i) { return AchieveMng::getInstance()->getAchieves().at(i); }
    static int val(size_t i) { return static_cast<AchieveCount*>(at(i))->val(); }
    std::string achievesFile() { return plain("home/files/achieves" + std::string(FS::suffix())); }
};

} // namespace

TEST_F(AchieveTest, CountingKindsCountOnlyThePayloadsTheyName) {
    define("<enemyDead><eventType>101</eventType><maxVal>2</maxVal><enemyType>3</enemyType></enemyDead>"
           "<enemyDead><eventType>101</eventType><maxVal>9</maxVal></enemyDead>"
           "<enemyDead><eventType>101</eventType><maxVal>9</maxVal><filter>1</filter></enemyDead>"
           "<enemyKill><eventType>100</eventType><maxVal>9</maxVal><bulletType>1</bulletType></enemyKill>"
           "<attachDOT><eventType>106</eventType><maxVal>9</maxVal><dotType>0</dotType></attachDOT>"
           "<build><eventType>102</eventType><maxVal>9</maxVal><towerType>4</towerType></build>"
           "<upgrade><eventType>103</eventType><maxVal>9</maxVal></upgrade>"
           "<victory><eventType>104</eventType><maxVal>1</maxVal><level>2</level><dif>1</dif></victory>"
           "<friends><eventType>101</eventType><maxVal>1</maxVal></friends>"
           "<unknownKind><eventType>101</eventType></unknownKind>");
    ASSERT_EQ(9u, AchieveMng::getInstance()->getAchieves().size());

    ints(EventEnemyKilled, 2, 0); // another kind, walking
    ints(EventEnemyKilled, 3, 1); // the named kind, flying
    int bullet = 0, dot = 1, tower = 4;
    send(EventEnemyKilledByProjectile, &bullet);
    bullet = 1;
    send(EventEnemyKilledByProjectile, &bullet);
    send(EventEffectAttached, &dot);
    send(EventTowerBuilt, &tower);
    ints(EventTowerUpgraded, 0, 1); // below the default level 2
    ints(EventTowerUpgraded, 0, 3); // above it counts too
    level(EventLevelWon, 1, 0, 1);
    level(EventLevelWon, 2, 0, 0);

    EXPECT_EQ(1, val(0));
    EXPECT_EQ(2, val(1));
    EXPECT_EQ(1, val(2));
    EXPECT_EQ(1, val(3));
    EXPECT_EQ(0, val(4));
    EXPECT_EQ(1, val(5));
    EXPECT_EQ(1, val(6));
    EXPECT_EQ(0, val(7));
    EXPECT_FALSE(at(7)->isPerformed());
    level(EventLevelWon, 2, 0, 1);
    EXPECT_TRUE(at(7)->isPerformed());
    EXPECT_EQ(100, int(at(7)->openInPercent()));
    EXPECT_EQ(0, val(8)); // friends never count
    EXPECT_EQ(50, int(at(0)->openInPercent()));

    ints(EventEnemyKilled, 3, 0);
    EXPECT_TRUE(at(0)->isPerformed());
    ints(EventEnemyKilled, 3, 0); // an earned one counts no more
    EXPECT_EQ(2, val(0));
}

TEST_F(AchieveTest, ManiacOpensOnlyWhenTheLastHitLeftTheCastleLow) {
    define("<maniac><eventType>104</eventType><maxVal>1</maxVal><shild>3</shild></maniac>");
    auto* m = static_cast<AchieveManiac*>(at(0));
    const struct {
        std::vector<int> hits; // shield left after each hit
        bool leaveFirst;
        bool opens;
    } cases[] = {
        {{5, 2}, false, true},  // last hit left 2
        {{2, 5}, false, false}, // a later hit left more
        {{1}, false, true},     // the lowest that still stands
        {{0}, false, false},    // the castle fell
        {{4}, false, false},    // never low enough
        {{3}, true, false},     // leaving the battle clears it
    };
    for (auto& c : cases) {
        AchieveMng::getInstance()->resetLocal();
        for (int h : c.hits)
            send(EventCastleDamaged, &h);
        if (c.leaveFirst) send(EventBattleLeft);
        level(EventLevelWon, 1, 0, 0);
        EXPECT_EQ(c.opens, m->isPerformed()) << c.hits.back();
        EXPECT_FALSE(m->isActive());
    }
}

TEST_F(AchieveTest, SurvivalKeepsTheBestWaveOfEachDifficulty) {
    define("<survival><eventType>105</eventType><mode>1</mode><level>1</level>"
           "<def><easy>30</easy><normal>20</normal><hard>10</hard></def></survival>");
    auto* s = static_cast<AchieveSurvival*>(at(0));
    level(EventWaveStarted, 1, 0, 2, 9); // campaign mode
    level(EventWaveStarted, 2, 1, 2, 9); // another level
    level(EventWaveStarted, 1, 1, 7, 9); // no such difficulty
    EXPECT_EQ(0, s->record(2));
    level(EventWaveStarted, 1, 1, 0, 15);
    level(EventWaveStarted, 1, 1, 0, 3); // a shorter run later
    level(EventWaveStarted, 1, 1, 1, 10);
    EXPECT_EQ(15, s->record(0));
    EXPECT_EQ(10, s->record(1));
    EXPECT_EQ(50, int(s->openInPercent())); // the best of 15/30 and 10/20
    EXPECT_FALSE(s->isPerformed());
    level(EventWaveStarted, 1, 1, 2, 10);
    EXPECT_TRUE(s->isPerformed());
}

TEST_F(AchieveTest, ProgressIsSavedPerPlayerAndReadBack) {
    define("<build><id>ach_builder</id><eventType>102</eventType><maxVal>5</maxVal></build>"
           "<build><name>ach_local</name><eventType>102</eventType><maxVal>5</maxVal></build>"
           "<build><eventType>102</eventType><maxVal>5</maxVal></build>"
           "<maniac><eventType>104</eventType><maxVal>1</maxVal></maniac>");
    auto* mng = AchieveMng::getInstance();
    mng->setPlayer("anna");
    int tower = 0;
    for (int i = 0; i < 3; ++i)
        send(EventTowerBuilt, &tower);
    send(EventSaveAll);
    std::string file = achievesFile();
    EXPECT_NE(std::string::npos, file.find("<lastPlayer>anna</lastPlayer>"));
    // Achievements without a platform id are saved too, under keys that do not depend on
    // how many were built before them in this run.
    EXPECT_NE(std::string::npos, file.find("id=\"ach_builder\""));
    EXPECT_NE(std::string::npos, file.find("id=\"local_ach_local\""));
    EXPECT_NE(std::string::npos, file.find("id=\"id3\""));
    EXPECT_EQ(std::string::npos, file.find("<maniac")); // not earned: not kept
    EXPECT_EQ(std::string::npos, file.find("id=\"id4\""));

    // Another player starts from nothing; switching back restores the first.
    mng->setPlayer("ben");
    EXPECT_EQ(0, val(0));
    send(EventTowerBuilt, &tower);
    mng->setPlayer("anna");
    EXPECT_EQ(3, val(0));
    EXPECT_EQ(3, val(1));
    EXPECT_EQ(3, val(2));
    mng->setPlayer("ben");
    EXPECT_EQ(1, val(0));
    send(EventSaveAll);

    // A new start of the program reads the last player's progress.
    define("<build><id>ach_builder</id><eventType>102</eventType><maxVal>5</maxVal></build>"
           "<build><name>ach_local</name><eventType>102</eventType><maxVal>5</maxVal></build>"
           "<build><eventType>102</eventType><maxVal>5</maxVal></build>"
           "<maniac><eventType>104</eventType><maxVal>1</maxVal></maniac>");
    EXPECT_EQ("ben", mng->currentPlayer());
    EXPECT_EQ(1, val(0));
    EXPECT_EQ(1, val(1));
    mng->setPlayer("anna");
    EXPECT_EQ(3, val(2));
}

TEST_F(AchieveTest, ProgressIsWrittenEveryTwentyStepsAndAtOnceWhenEarned) {
    define("<build><id>a</id><eventType>102</eventType><maxVal>100</maxVal></build>"
           "<upgrade><id>b</id><eventType>103</eventType><maxVal>1</maxVal><upgradeLevel>-1</upgradeLevel></"
           "upgrade>");
    auto* mng = AchieveMng::getInstance();
    int before = mng->fileWrites();
    int tower = 0;
    for (int i = 0; i < 19; ++i)
        send(EventTowerBuilt, &tower);
    EXPECT_EQ(before, mng->fileWrites());
    send(EventTowerBuilt, &tower);
    EXPECT_EQ(before + 1, mng->fileWrites());
    ints(EventTowerUpgraded, 0, 0);
    EXPECT_TRUE(at(1)->isPerformed());
    // Earned: written at once (the progress event of the same step does not write again).
    EXPECT_EQ(before + 2, mng->fileWrites());
    EXPECT_NE(std::string::npos, achievesFile().find("<performed>1</performed>"));
}

TEST_F(AchieveTest, CollectorAndLosslessFollowTheOthers) {
    define("<victory><eventType>104</eventType><maxVal>1</maxVal></victory>"
           "<lossless><eventType>104</eventType><maxVal>1</maxVal><dif>2</dif></lossless>"
           "<collector><eventType>107</eventType><percent>50</percent></collector>"
           "<friends/>");
    static float shield = 90;
    AchieveLossless::setShieldSource([] { return shield; });
    level(EventLevelWon, 1, 0, 2);
    EXPECT_TRUE(at(0)->isPerformed());
    EXPECT_FALSE(at(1)->isPerformed()); // the castle was hit
    EXPECT_FALSE(at(2)->isPerformed()); // one of four is 25 %
    shield = 100;
    level(EventLevelWon, 1, 0, 1); // another difficulty
    EXPECT_FALSE(at(1)->isPerformed());
    level(EventLevelWon, 1, 0, 2);
    EXPECT_TRUE(at(1)->isPerformed());
    EXPECT_TRUE(at(2)->isPerformed()); // two of four reach its half
    EXPECT_EQ(75, int(AchieveMng::getInstance()->openInPercent()));
}
