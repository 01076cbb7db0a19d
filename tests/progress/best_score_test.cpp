// Battle statistics, best scores with their file, and the rank stars.
#include "ProgressTest.h"
#include "gui/Label.h"
#include "gui/Widgets.h"
#include "progress/BestScoreMng.h"
#include "progress/Statistics.h"
#include "progress/UserRank.h"

// Checks how battles turn into statistics and best scores, how the score lists are ordered,
// capped, stored and recovered, and how the shield kept turns into rank stars. A battle runs
// through StatisticsCollection, whose finish passes the outcome on to StatisticsMng and
// BestScoreMng; the list tests skip the battle and hand entries straight to BestScoreMng. These
// objects are shared between tests, so SetUp empties them first. Calling restartScores again
// inside a test stands for a new run, where the lists hold what the score file gives back.
class BestScoreTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        restartScores();
    }
    // The reload comes last, so whatever the finish above it adds to the score lists is replaced
    // by what is on disk.
    static void restartScores() {
        StatisticsMng::getInstance().clear();
        StatisticsCollection::getInstance().start();
        StatisticsCollection::getInstance().finish({}); // drops any record left over
        BestScoreMng::getInstance()->reload();
    }
    // Level comes first and mode last here, while the lookups take mode first: entry(2, 77.25, 3,
    // 0) is read back with getBestScore(0, 2, 0). The entry is autoreleased, so a list that keeps
    // it must hold its own reference.
    static BestScore* entry(int level, double score, int waves = 1, int mode = 1) {
        auto* b = new BestScore(level, score, waves, mode, 0, "p");
        b->autorelease();
        return b;
    }
    // Copies the values in list order. A level with no list gives an empty vector, the same as an
    // empty list.
    static std::vector<double> scores(int mode, int level) {
        std::vector<double> out;
        if (const BestScoreList* l = BestScoreMng::getInstance()->getScore(mode, level))
            for (auto& b : *l)
                out.push_back(b->score());
        return out;
    }
    static double best(int mode, int level) {
        BestScore* b = BestScoreMng::getInstance()->getBestScore(mode, level, 0);
        return b ? b->score() : -1;
    }
    // The argument goes after the build's own file ending, which gives the backup (.bak) and the
    // file set aside (.corrupt).
    static std::string bestFile(const std::string& suffix = "") {
        return "home/files/bestscore" + std::string(FS::suffix()) + suffix;
    }
};

TEST_F(BestScoreTest, ABattleCountsKillsEscapesAndMoneyAndEndsInOneEntry) {
    StatisticsCollection& s = StatisticsCollection::getInstance();
    s.start();
    for (int i = 0; i < 30; ++i)
        s.killEnemy();
    for (int i = 0; i < 5; ++i)
        s.missingEnemy();
    s.killBoss();
    s.addMoney(40);
    s.addMoney(2.5);
    LevelStatistics* r = s.current();
    ASSERT_NE(r, nullptr);
    // A boss counts as a kill too: 30 enemies and 1 boss make 31.
    EXPECT_EQ(r->killed, 31);
    EXPECT_EQ(r->bossesKilled, 1);
    // Escaped enemies are finished but not killed, so 31 kills and 5 escapes make 36.
    EXPECT_EQ(r->finished, 36);
    EXPECT_DOUBLE_EQ(r->money, 42.5);

    Profile::getInstance()->setUserName("Ann");
    BattleOutcome o;
    o.level = 2;
    o.score = 512.5;
    o.shieldPercent = 80;
    o.waveNum = 7;
    o.mode = 0;
    o.difficulty = 2;
    s.finish(o);
    s.finish(o); // the record is gone: no second entry
    EXPECT_EQ(s.current(), nullptr);
    LevelStatistics* kept = StatisticsMng::getInstance().getStatistics(0, 2, 2);
    ASSERT_NE(kept, nullptr);
    // The battle ended with waveNum 7 and is kept with 6 waves, one fewer. The score entry below
    // follows the same rule.
    EXPECT_EQ(kept->waves, 6);
    EXPECT_EQ(kept->playerName, "Ann");
    EXPECT_EQ(kept->killed, 31);
    // The mode is part of the key: the same level and difficulty in mode 1 have no record.
    EXPECT_EQ(StatisticsMng::getInstance().getStatistics(1, 2, 2), nullptr);
    // One value shows that the second finish added nothing, and the ASSERT guards the entry
    // pointer used below.
    ASSERT_EQ(scores(0, 2), std::vector<double>{512.5});
    BestScore* b = BestScoreMng::getInstance()->getBestScore(0, 2, 0);
    EXPECT_EQ(b->waves(), 6);
    EXPECT_EQ(b->difficulty(), 2);
    EXPECT_EQ(b->name(), "Ann");
    EXPECT_FALSE(b->isSubmit());

    // A resumed battle starts counting from zero.
    s.start();
    s.killEnemy();
    EXPECT_EQ(s.current()->killed, 1);
}

TEST_F(BestScoreTest, ListsRunFromTheHighestWholeScoreAndKeepTen) {
    BestScoreMng* m = BestScoreMng::getInstance();
    for (double v : {100.7, 250.2, 100.1})
        m->setScore(entry(0, v));
    // Order goes by the whole part of the score. 100.7 and 100.1 both count as 100, and of two
    // equal entries the later one stands first, so 100.1 comes before 100.7.
    EXPECT_EQ(scores(1, 0), (std::vector<double>{250.2, 100.1, 100.7}));
    for (int i = 0; i < 12; ++i)
        m->setScore(entry(3, 10.0 * i));
    // Twelve scores from 0 to 110 went in, and the two lowest, 0 and 10, fell off the end. The
    // last place, index 9, therefore holds 20, and index 10 is past the end.
    std::vector<double> s = scores(1, 3);
    ASSERT_EQ(s.size(), 10u);
    EXPECT_EQ(s.front(), 110);
    EXPECT_EQ(s.back(), 20);
    EXPECT_EQ(m->getBestScore(1, 3, 9)->score(), 20);
    EXPECT_EQ(m->getBestScore(1, 3, 10), nullptr);
    EXPECT_EQ(m->getBestScore(1, 8, 0), nullptr) << "never played";
    EXPECT_EQ(m->getBestScore(0, 3, 0), nullptr) << "other mode";

    // Scores fall while waves rise, so a lookup that followed score order would give the wrong
    // answer. By waves the order is 9, then 4, and the entry with 0 waves takes no place.
    m->setScore(entry(5, 50, 0));
    m->setScore(entry(5, 40, 4));
    m->setScore(entry(5, 30, 9));
    EXPECT_EQ(m->getBestWave(1, 5, 0)->waves(), 9);
    EXPECT_EQ(m->getBestWave(1, 5, 1)->waves(), 4);
    EXPECT_EQ(m->getBestWave(1, 5, 2), nullptr) << "an entry of no waves is skipped";
}

// Only the best entry of each list is stored, so a read-back would cut every list to one:
// the lists in memory stay whole after a write.
TEST_F(BestScoreTest, SaveAllWritesTheBestOfEachListAndKeepsTheListsWhole) {
    BestScoreMng* m = BestScoreMng::getInstance();
    m->setScore(entry(0, 300, 5, 1));
    m->setScore(entry(0, 200, 4, 1));
    m->setScore(entry(2, 77.25, 3, 0));
    // The save is requested through the event, so this also covers the manager's reaction to it.
    Event save = CreateEvent(EventSaveAll);
    SendEvent(&save);

    std::string text = plain(bestFile());
    EXPECT_NE(text.find("<Best path="), std::string::npos) << text;
    EXPECT_NE(text.find("<score>300</score>"), std::string::npos);
    EXPECT_EQ(text.find("<score>200</score>"), std::string::npos);
    // The mode 0 entry was added last but is written first. If 77.25 were missing, find would
    // return npos, the largest value, and the comparison would fail as well.
    EXPECT_LT(text.find("<score>77.25</score>"), text.find("<score>300</score>")) << "mode by mode";
    EXPECT_EQ(scores(1, 0), (std::vector<double>{300, 200}));
    // A third entry joins the two already there, which shows that the save did not shorten the
    // list in memory.
    m->setScore(entry(0, 100, 1, 1));
    EXPECT_EQ(scores(1, 0).size(), 3u);

    // From here the lists come from the file, which never received the 200 and was written before
    // the 100 was added.
    restartScores();
    EXPECT_EQ(scores(1, 0), std::vector<double>{300});
    BestScore* b = m->getBestScore(0, 2, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_DOUBLE_EQ(b->score(), 77.25);
    EXPECT_EQ(b->waves(), 3);
    EXPECT_EQ(b->name(), "p");
}

TEST_F(BestScoreTest, ABrokenScoreFileIsSetAsideNotWrittenOver) {
    // The main file breaks off inside a tag while its backup is whole. Both must be in place
    // before restartScores, which reads them.
    playerFile(bestFile(), "<Best><Score><level>1</le");
    playerFile(bestFile(".bak"),
               "<Best><Score><level>1</level><score>42</score><mode>1</mode></Score></Best>");
    restartScores();
    EXPECT_EQ(scores(1, 1), std::vector<double>{42});
    BestScoreMng::getInstance()->setScore(entry(1, 43));
    ASSERT_TRUE(BestScoreMng::getInstance()->serialize());
    // The torn text survives unchanged under the .corrupt name, while the new best, 43, goes into
    // the main file.
    EXPECT_EQ(plain(bestFile(".corrupt")), "<Best><Score><level>1</le");
    EXPECT_NE(plain(bestFile()).find("<score>43</score>"), std::string::npos);
}

TEST_F(BestScoreTest, StarsFollowTheLivesKeptAndNameTheRank) {
    struct Case {
        float shield;
        int stars;
    };
    // One star covers 0 up to and including 50, two stars go on up to and including 85, and more
    // than that earns three. A value above 100 still gives three.
    for (Case c :
         {Case{0, 1}, Case{50, 1}, Case{50.5f, 2}, Case{85, 2}, Case{86, 3}, Case{100, 3}, Case{140, 3}})
        EXPECT_EQ(UserRank::calcEarnedStars(c.shield), c.stars) << c.shield;
    EXPECT_STREQ(UserRank::titleKey(1, 2), "skilledForeman");
    EXPECT_STREQ(UserRank::titleKey(0, 0), "noviceWorker");
    EXPECT_STREQ(UserRank::titleKey(2, 3), "diehardEngineer");
    // An unknown first argument gives an empty string, not a null pointer.
    EXPECT_STREQ(UserRank::titleKey(3, 1), "");

    std::string xml =
        "<Rank><Star pos='300 200' offset='60 0'/><Label pos='300 120'><Text>-</Text></Label></Rank>";
    XmlNode rank = xml_parse_buffer(xml.data(), xml.size());
    UserRank* r = UserRank::create(rank);
    // The node is freed right after create, so the rank must already have taken from it all it
    // needs.
    xml_free(rank);
    ASSERT_NE(r, nullptr);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(r->star(i), nullptr);
        // The row is centred on pos: with x 300 and an offset of 60, the stars stand at 240, 300
        // and 360.
        EXPECT_EQ(r->star(i)->getPosition(), eng::Vec2(240.f + 60.f * float(i), 200.f));
    }
    // 70 lies between the limits 50 and 85 and so lights two stars. With 1 as the second argument
    // that gives the title of titleKey(1, 2).
    r->show(70, 1, eng::Color3B{252, 229, 29});
    EXPECT_EQ(r->starsOn(), 2);
    EXPECT_TRUE(r->isVisible());
    Label* t = r->title();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getString(), "skilledForeman");
    EXPECT_EQ(t->getColor(), (eng::Color3B{252, 229, 29}));
    r->hide();
    EXPECT_FALSE(r->isVisible());
}
