// Waves and groups: the release schedule, when a wave is cleared, the survival loop with its
// bonuses, bad content, the spawn arrows and the saved counters.
#include "EnemyWorld.h"
#include "enemies/SpawnPointers.h"
#include "enemies/WaveMng.h"

namespace {

// Lays a straight road before each test and owns the XML its managers are built from. Most tests
// drive a WaveMng by hand with updater(seconds), so release times follow from the steps given and
// not from frames.
class Waves : public EnemyWorldTest {
protected:
    void SetUp() override {
        EnemyWorldTest::SetUp();
        straightRoad();
    }
    void TearDown() override {
        // Parsed documents stay alive until the test body is over. The managers held in local
        // RefPtrs have been let go by then, so no document is freed while a test still works with
        // its manager.
        for (XmlNode d : docs_)
            xml_free(d);
        EnemyWorldTest::TearDown();
    }
    XmlNode doc(const std::string& xml) {
        XmlNode d = xml_parse_buffer(xml.data(), xml.size());
        docs_.push_back(d);
        return d;
    }
    eng::RefPtr<WaveMng> mng(const std::string& xml) {
        return eng::RefPtr<WaveMng>(WaveMng::create(doc(xml)));
    }
    // n waves, each of one Walker paying money = 10 × its number (1-based).
    static std::string numbered(int n, int begin, int end) {
        // The loop bounds are written as given, 1-based and unchecked, so a test can pass ones
        // outside the list: numbered(5, 9, 3) writes beginSurvival 9 for five waves.
        std::string s = "<Survival beginSurvival=\"" + std::to_string(begin) + "\" endSurvival=\"" +
                        std::to_string(end) + "\">";
        for (int i = 1; i <= n; ++i)
            s += "<Wave money=\"" + std::to_string(10 * i) +
                 "\"><Group mob=\"Walker\" way=\"1\" count=\"1\"/></Wave>";
        return s + "</Survival>";
    }
    // Every enemy of the world killed.
    void killAll() {
        // The damage is far above a Walker's base health of 100, so the modifiers and difficulty
        // used here cannot keep one alive.
        for (GameObj* o : world()->enemies())
            static_cast<Enemy*>(o)->setDamage(1e6f);
    }
    std::vector<XmlNode> docs_;
};

TEST_F(Waves, AGroupReleasesOnItsScheduleAtMostOncePerStep) {
    // "activate" is the delay before the first release and "rate" the seconds between releases, so
    // the three Walkers are due at 5, 5 + 2 = 7 and 7 + 2 = 9 s.
    auto m = mng("<Campaign><Wave><Group mob=\"Walker\" way=\"1\" count=\"3\" activate=\"5\" "
                 "rate=\"2\"/></Wave></Campaign>");
    m->setState(WaveRunning);
    Spawn* g = m->current()->groups()[0];
    std::vector<float> at;
    // 96 steps of 0.125 s cover 12 s, well past the last release. An eighth is exact in binary, so
    // the times can be compared for equality.
    for (int i = 1; i <= 12 * 8; ++i) {
        int before = g->released();
        m->updater(0.125f);
        EXPECT_LE(g->released() - before, 1);
        if (g->released() > before) at.push_back(float(i) * 0.125f);
    }
    EXPECT_EQ(at, (std::vector<float>{5, 7, 9}));
    // A long step releases one, the next one at least the interval later.
    auto n =
        mng("<Campaign><Wave><Group mob=\"Walker\" way=\"1\" count=\"3\" rate=\"2\"/></Wave></Campaign>");
    n->setState(WaveRunning);
    // Releases at 0, 2 and 4 s would all fit into this step, but only one comes out. The interval
    // then counts from that release at 10 s: 11 s is too early and 12 s brings the second.
    n->updater(10);
    EXPECT_EQ(n->current()->groups()[0]->released(), 1);
    n->updater(1);
    EXPECT_EQ(n->current()->groups()[0]->released(), 1);
    n->updater(1);
    EXPECT_EQ(n->current()->groups()[0]->released(), 2);
}

TEST_F(Waves, ReleasedEnemiesStandAtTheRoadStartWithTheGroupsHealth) {
    game().setDifficulty(DifficultyHard);
    auto m = mng("<Campaign><Wave><Group mob=\"Walker\" way=\"1\" count=\"1\" "
                 "healthModifier=\"1.5\"/></Wave></Campaign>");
    m->setState(WaveRunning);
    // Without "activate" the group is due on the first step. No frame is run after it, so the
    // enemy has not walked yet and its position can be compared exactly.
    m->updater(0.01f);
    ASSERT_EQ(world()->enemies().size(), 1u);
    auto* e = static_cast<Enemy*>(world()->enemies()[0]);
    EXPECT_EQ(e->getPosition(), cellCentre(1, 1));
    EXPECT_EQ(e->dir(), 0);
    EXPECT_FLOAT_EQ(e->getHealthModifier(), 1.5f);
    // Base health 100, times the group's 1.5, times 1.3 for the hard difficulty: 195.
    EXPECT_FLOAT_EQ(e->health(), 100 * 1.5f * 1.3f);
    EXPECT_EQ(e->getZOrder(), Enemy::kWalkLayer + at(1, 1));
    EXPECT_EQ(m->current()->enemies().size(), 1u);
}

TEST_F(Waves, AWaveClearsOnlyWhenReleasedAndNoEnemyOfAnyWaveLives) {
    Enemy* older = spawn("Walker"); // left over from an earlier wave
    auto m = mng("<Campaign><Wave><Group mob=\"Walker\" way=\"1\" count=\"2\" rate=\"1\"/>"
                 "<Group mob=\"Flyer\" way=\"1\" count=\"1\" activate=\"3\"/></Wave><Wave/></Campaign>");
    EXPECT_EQ(m->updater(1), WaveWaiting); // not stepped while waiting
    EXPECT_EQ(world()->enemies().size(), 1u);
    m->setState(WaveRunning);
    // The Walkers come at 1 s and 2 s and the Flyer at 3 s, and all that live are killed after
    // each step. After the second kill the world has no living enemy, yet the wave runs on because
    // the Flyer is still due.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m->updater(1), WaveRunning);
        killAll();
    }
    EXPECT_EQ(m->current()->groups()[1]->released(), 1);
    EXPECT_TRUE(older->isDead());
    // The last kill came after the third update, so clearing shows only in the next one. A further
    // update leaves the state as it is; moving on takes a call of advance().
    EXPECT_EQ(m->updater(0.1f), WaveCleared);
    EXPECT_EQ(m->updater(0.1f), WaveCleared);
}

TEST_F(Waves, CampaignPaysEveryWaveOnceWhenItBecomesCurrentAndEndsAfterTheLast) {
    auto m =
        mng("<Campaign><Wave money=\"5\"/><Wave money=\"20\"><Msg><Text>two</Text></Msg></Wave></Campaign>");
    AddEventListener(EventShowMessage, log_);
    // The current wave is paid even while it waits, and only once: the second call below adds
    // nothing.
    EXPECT_EQ(m->updater(0), WaveWaiting);
    EXPECT_DOUBLE_EQ(money(), 5); // the first wave too
    m->updater(0);
    EXPECT_DOUBLE_EQ(money(), 5);
    m->setState(WaveRunning);
    // A wave without groups has nothing to release or to kill, so its first running step clears
    // it.
    EXPECT_EQ(m->updater(1), WaveCleared);
    EXPECT_EQ(m->advance(), std::make_pair(true, int(WaveWaiting)));
    // advance() pays the new wave itself: 5 + 20 = 25 with no update in between.
    EXPECT_DOUBLE_EQ(money(), 25);
    EXPECT_EQ(log_->take().substr(0, 3), "20=");
    EXPECT_FALSE(m->levelCompleted());
    m->setState(WaveRunning);
    EXPECT_EQ(m->updater(1), WaveCleared);
    EXPECT_FALSE(m->advance().first);
    EXPECT_TRUE(m->levelCompleted());
    // Asking again past the end neither counts another wave nor pays again.
    EXPECT_FALSE(m->advance().first);
    EXPECT_EQ(m->waveNum(), 2);
    EXPECT_DOUBLE_EQ(money(), 25);
}

TEST_F(Waves, SurvivalLoopsOverItsRangeAndPaysEachPlayedWaveOnce) {
    game().setGameMode(ModeSurvival);
    // Ten waves, the loop over 4 … 10 (1-based).
    auto m = mng(numbered(10, 4, 10));
    EXPECT_EQ(m->begin(), 3);
    EXPECT_EQ(m->end(), 9);
    std::vector<int> played, shown, bonus;
    double before = money();
    m->updater(0); // the first wave is paid when it is first current
    bonus.push_back(int(money() - before));
    for (int run = 0; run < 14; ++run) {
        played.push_back(m->index() + 1);
        shown.push_back(m->waveNum() + 1);
        m->setState(WaveRunning);
        while (m->updater(1) != WaveCleared)
            killAll();
        // Read after the kills, so the difference holds the wave's bonus and nothing that a killed
        // enemy may have paid.
        before = money();
        EXPECT_TRUE(m->advance().first);
        m->updater(0);
        bonus.push_back(int(money() - before));
    }
    EXPECT_EQ(played, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 4, 5, 6, 7}));
    // index() jumps back to the start of the loop, while waveNum() counts every wave played, so
    // the eleventh shown is the fourth of the list.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    // Each wave's own bonus as it becomes current: the restarted fourth pays again.
    EXPECT_EQ(bonus, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 40, 50, 60, 70, 80}));
    // Fourteen runs are the ten waves and four of the second round, so the loop has gone round
    // once.
    EXPECT_EQ(game().gameInfo()->iteration(), 1);
    EXPECT_FALSE(m->levelCompleted());
}

TEST_F(Waves, SurvivalLoopAtTheEndOfAShortRangeNeverPaysTheWaveAfterIt) {
    game().setGameMode(ModeSurvival);
    // Loop over 2 … 3 of 5: wave 4 is never played, so never paid.
    auto m = mng(numbered(5, 2, 3));
    std::vector<int> played;
    double bonus = 0;
    for (int run = 0; run < 6; ++run) {
        double before = money();
        m->updater(0);
        bonus += money() - before;
        played.push_back(m->index() + 1);
        m->setState(WaveRunning);
        while (m->updater(1) != WaveCleared)
            killAll();
        before = money();
        m->advance();
        bonus += money() - before;
    }
    EXPECT_EQ(played, (std::vector<int>{1, 2, 3, 2, 3, 2}));
    // Seven payments for six waves played: the last advance() makes wave 3 current and pays its
    // 30. A payment for wave 4 would show up as an extra 40.
    EXPECT_DOUBLE_EQ(bonus, 10 + 20 + 30 + 20 + 30 + 20 + 30);
}

TEST_F(Waves, SurvivalRangeOutOfBoundsFallsBackToTheWholeList) {
    struct Case {
        int begin, end, wantBegin, wantEnd;
    } cases[] = {{0, 0, 0, 4}, {9, 3, 0, 2}, {-2, 9, 0, 4}, {3, 2, 2, 4}, {2, 4, 1, 3}};
    for (const Case& c : cases) {
        auto m = mng(numbered(5, c.begin, c.end));
        EXPECT_EQ(m->begin(), c.wantBegin) << c.begin << " " << c.end;
        EXPECT_EQ(m->end(), c.wantEnd) << c.begin << " " << c.end;
    }
}

TEST_F(Waves, BadGroupsAreLoggedAndSkippedSoTheWaveStillClears) {
    writeEnemies(testEnemyDefs());
    // Capturing has to start before the manager is made, because the first four groups are
    // reported while it is being built, before any step.
    CapturedLog log;
    auto m = mng("<Campaign><Wave>"
                 "<Group mob=\"Dragon\" way=\"1\" count=\"3\"/>"
                 "<Group mob=\"Walker\" way=\"1\" count=\"-2\"/>"
                 "<Group mob=\"Walker\" way=\"1\" count=\"3\" rate=\"0\"/>"
                 "<Group mob=\"Walker\" way=\"7\" count=\"3\"/>"
                 "<Group mob=\"NoPictures\" way=\"1\" count=\"3\"/>"
                 "</Wave></Campaign>");
    EXPECT_TRUE(log.contains("group of 'Dragon' on road '1' has an unknown enemy; skipped"));
    EXPECT_TRUE(log.contains("has a negative count; skipped"));
    EXPECT_TRUE(log.contains("has an interval that is not above 0; skipped"));
    EXPECT_TRUE(log.contains("group of 'Walker' on road '7' has a road the map does not have; skipped"));
    m->setState(WaveRunning);
    // The fifth group has a known enemy and fails only when one is to be made. It gives up its
    // whole count in that step; otherwise the wave would wait for ever for three enemies that
    // cannot come.
    EXPECT_EQ(m->updater(1), WaveCleared);
    EXPECT_TRUE(log.contains("'NoPictures' has no Run animation"));
    EXPECT_TRUE(log.contains("'NoPictures' could not be made; the rest of its group is skipped"));
    EXPECT_TRUE(world()->enemies().empty());
}

TEST_F(Waves, GroupsOnOneRoadShareOneArrowUntilBothAreDone) {
    SpawnPointers* arrows = SpawnPointers::create();
    scene_->addChild(arrows);
    auto m = mng("<Campaign><Wave><Group mob=\"Walker\" way=\"1\" count=\"1\"/>"
                 "<Group mob=\"Walker\" way=\"1\" count=\"2\" activate=\"1\" rate=\"1\"/></Wave></Campaign>");
    m->setState(WaveRunning);
    m->updater(0.5f);
    ASSERT_EQ(arrows->pointers().size(), 1u);
    EXPECT_EQ(arrows->pointers()[0]->point(), cellCentre(1, 1));
    // Both groups use the same spawn point, so one pointer counts its users; only the second group
    // is left.
    EXPECT_EQ(arrows->pointers()[0]->getRefCount(), 1); // the first is done and hid its arrow
    m->updater(1);
    EXPECT_EQ(arrows->pointers().size(), 1u);
    // The second group releases at 1.5 s and at this step, 2.5 s. With its last enemy out nobody
    // uses the arrow and it goes.
    m->updater(1);
    EXPECT_TRUE(arrows->pointers().empty());
    // The arrow stays inside the margins and points at its spawn point.
    arrows->show(eng::Vec2(-5000, 100));
    frames(2);
    Pointer* p = arrows->pointers()[0];
    EXPECT_GE(p->arrow()->getPositionX(), p->left() - 1);
    // The target is far to the left, where the angle may come out near 180 or -180, hence the
    // absolute value. The tolerance leaves room for the slope towards the target's height.
    EXPECT_NEAR(std::fabs(p->arrow()->getRotation()), 180.f, 20.f);
}

TEST_F(Waves, SavedCountersRoundTripAndOldCountsReadAsReleased) {
    const char* waves =
        "<Campaign><Wave money=\"5\"><Group mob=\"Walker\" way=\"1\" count=\"4\" rate=\"1\"/></Wave>"
        "<Wave money=\"7\"><Group mob=\"Walker\" way=\"1\" count=\"2\"/></Wave></Campaign>";
    auto m = mng(waves);
    m->updater(0);
    m->setState(WaveRunning);
    m->updater(1);
    // The second Walker was due at 2 s but leaves in this step, so its release is recorded at 2.5
    // s, the time actually reached.
    m->updater(1.5f);
    XmlNode saved = doc("<Waves/>");
    m->serialize(saved);
    EXPECT_EQ(xml_toxml_string(xml_child(xml_child(saved, "Wave"), "Spawn")),
              "<Spawn elapsedTime=\"2.5\" lastSpawn=\"2.5\" released=\"2\"/>");

    auto r = mng(waves);
    r->deserialize(saved);
    EXPECT_EQ(r->index(), 0);
    EXPECT_EQ(r->getState(), WaveRunning);
    Spawn* g = r->current()->groups()[0];
    EXPECT_EQ(g->released(), 2);
    EXPECT_FLOAT_EQ(g->lastSpawn(), 2.5f);
    double before = money();
    r->updater(0.25f); // restored and already paid: nothing paid again
    EXPECT_DOUBLE_EQ(money(), before);
    // 2.5 + 0.25 + 0.5 = 3.25 s is still short of 3.5 s, one interval after the saved release. The
    // next quarter second reaches it.
    r->updater(0.5f);
    EXPECT_EQ(g->released(), 2); // the interval counts from the saved release
    r->updater(0.25f);
    EXPECT_EQ(g->released(), 3);

    // A file of the earlier form: "count" was the number released, waves carry no mark.
    auto old = mng(waves);
    old->deserialize(doc("<Waves active=\"0\" state=\"0\"><Wave><Spawn elapsedTime=\"3\" lastSpawn=\"3\" "
                         "count=\"3\"/></Wave></Waves>"));
    EXPECT_EQ(old->current()->groups()[0]->released(), 3);
    // A wave without a paid mark counts as paid, so loading such a file gives no second bonus.
    old->updater(0);
    EXPECT_DOUBLE_EQ(money(), before);
}

} // namespace
