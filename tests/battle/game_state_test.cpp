// The player's values and the level in play: announcements, castle damage through the bus,
// the level index and survival values, and their saved state.
#include "battle/GameTestSupport.h"
#include "data/Xml.h"
#include "support/TestPackage.h"
#include <functional>
#include <string>
#include <vector>

namespace {

// A player and a game info of their own, registered on the bus like the game's.
struct OwnState {
    PlayerInfo* player = new PlayerInfo;
    GameInfo* info = new GameInfo;
    // Both leave the bus before their references are dropped, so no later event can reach a
    // listener that has been freed.
    ~OwnState() {
        player->detach();
        info->detach();
        player->release();
        info->release();
    }
};

} // namespace

TEST_F(GameRulesTest, PlayerAnnouncesOnlyRealChanges) {
    OwnState s;
    PlayerInfo& p = *s.player;
    // Listening starts after the objects exist; take() hands over what was logged since the last
    // call and empties the log, so each step sees its own events.
    BusLog& log = listen();
    // The steps share one player and run in order, so a row's result builds on those before it.
    // Event 16 carries the money, 15 the score, 21 the shield and 1 the lives left: 20 - 5 gives
    // "1=15;".
    struct Step {
        const char* what;
        std::function<void()> run;
        const char* events;
    } steps[] = {
        {"setMoney", [&] { p.setMoney(30); }, "16=30;"},
        {"subMoney below 0", [&] { p.subMoney(50); }, "16=0;"},
        {"subMoney 0", [&] { p.subMoney(0); }, ""},
        {"addMoney 0", [&] { p.addMoney(0); }, ""},
        {"addMoney", [&] { p.addMoney(12.5); }, "16=12.5;"},
        {"addScore 0", [&] { p.addScore(0); }, ""},
        {"addScore", [&] { p.addScore(40); }, "15=40;"},
        {"setScore", [&] { p.setScore(7); }, "15=7;"},
        {"setShild 0: no shield to show", [&] { p.setShild(0); }, ""},
        {"setShild", [&] { p.setShild(20); }, "21=20;"},
        {"addDamage 0", [&] { p.addDamage(0); }, ""},
        {"addDamage", [&] { p.addDamage(5); }, "1=15;"},
        {"resetValue", [&] { p.resetValue(); }, "15=0;21=20;"},
    };
    for (const Step& st : steps) {
        st.run();
        EXPECT_EQ(log.take(), st.events) << st.what;
    }
    // resetValue clears the score and the damage taken but leaves the money at 12.5.
    EXPECT_EQ(p.money(), 12.5);
    EXPECT_EQ(p.scores(), 0);
    EXPECT_EQ(p.shield(), 20);
    EXPECT_EQ(p.continues(), 0);
}

TEST_F(GameRulesTest, CastleDamageCountsDownToTheLostBattle) {
    OwnState s;
    PlayerInfo& p = *s.player;
    // Set before listening, so event 21 does not show up in the log below.
    p.setShild(20);
    EXPECT_FLOAT_EQ(p.shildInPercent(), 100.f);
    BusLog& log = listen();
    // Damage is summed and set against the shield: 15 of 20 leaves 5, which is 25 percent.
    EXPECT_FALSE(p.addDamage(15));
    EXPECT_FLOAT_EQ(p.shildInPercent(), 25.f);
    EXPECT_FALSE(p.addDamage(5)) << "20 of 20 taken does not exceed the shield";
    EXPECT_EQ(p.shield(), 0);
    // The result is true once the damage taken is greater than the shield: 21 > 20 here, while 20
    // > 20 above was not.
    EXPECT_TRUE(p.addDamage(1));
    EXPECT_EQ(p.shield(), 0) << "lives left never go below 0";
    EXPECT_FLOAT_EQ(p.shildInPercent(), 0.f);
    // The third hit still announces, again with 0, because the damage did change even though the
    // lives shown could not fall further.
    EXPECT_EQ(log.take(), "1=5;1=0;1=0;");
    p.setShild(0);
    EXPECT_FLOAT_EQ(p.shildInPercent(), 0.f) << "no shield: no division by zero";
}

// Event 2 reaches the player, whose event 1 with 0 lives reaches the game info, which marks
// the loaded level lost.
TEST_F(GameRulesTest, EnemyAtTheCastleEndsTheBattleThroughTheBus) {
    OwnState s;
    auto* level = new FakeLevel;
    s.info->setLoadedLevel(level);
    // The game info retains the level, so this leaves it as the owner. The bare pointer stays
    // valid until setLoadedLevel(nullptr) below.
    level->release();
    s.player->setShild(5);
    BusLog& log = listen();

    // The payload is the road and then the damage. With a shield of 5, three hits of 2 leave 3, 1
    // and 0; the last is held at 0 instead of -1.
    int hit[2] = {3, 2};
    Event e = CreateEvent(EventEnemyReachedCastle, nullptr, hit);
    SendEvent(&e);
    EXPECT_EQ(log.take(), "1=3;");
    EXPECT_EQ(level->state, 0);
    Event bare = CreateEvent(EventEnemyReachedCastle);
    SendEvent(&bare);
    EXPECT_EQ(log.take(), "") << "no payload, no damage";
    SendEvent(&e);
    EXPECT_EQ(log.take(), "1=1;");
    EXPECT_EQ(level->state, 0);
    SendEvent(&e);
    EXPECT_EQ(log.take(), "1=0;");
    EXPECT_EQ(level->state, 3);

    // Put back to 0 so that a wrongly marked loss would be seen again.
    level->state = 0;
    Event noLives = CreateEvent(EventCastleDamaged);
    SendEvent(&noLives);
    EXPECT_EQ(level->state, 0) << "an event 1 without a payload says nothing about the lives";
    // This drops the last reference to the level, so its state must not be read from here on.
    s.info->setLoadedLevel(nullptr);
    int zero = 0;
    Event lost = CreateEvent(EventCastleDamaged, nullptr, &zero);
    SendEvent(&lost); // no level: nothing to mark
    EXPECT_EQ(s.info->getLoadedLevel(), nullptr);
}

TEST_F(GameRulesTest, LevelIndexStaysInsideTheCatalogue) {
    OwnState s;
    GameInfo& gi = *s.info;
    TestPackage pkg;
    // Each row sets the size of the catalogue and then asks for an index. The result is held
    // between 0 and count - 1, and an empty catalogue gives 0, which also counts as the last
    // level.
    struct Row {
        int count, set, expected;
        bool last;
    } rows[] = {
        {20, 99, 19, true}, {20, 5, 5, false}, {20, -3, 0, false},
        {20, 19, 19, true}, {0, 4, 0, true},   {1, 0, 0, true},
    };
    for (const Row& r : rows) {
        // The catalogue must be replaced before setLevel, which is checked against the size in
        // force at that moment.
        pkg.levels(std::vector<std::string>(size_t(r.count), "level"));
        gi.setLevel(r.set);
        EXPECT_EQ(gi.level(), r.expected) << r.set << " of " << r.count;
        EXPECT_EQ(gi.lastLevel(), r.last) << r.set << " of " << r.count;
    }
}

TEST_F(GameRulesTest, SurvivalModifierRisesWithTheIteration) {
    OwnState s;
    GameInfo& gi = *s.info;
    // The base is raised to the power of the iteration: at iteration 0 it gives 1, whatever the
    // base, and after two steps 1.5 * 1.5 = 2.25.
    gi.setSurvivalModifier(1.5f);
    EXPECT_FLOAT_EQ(gi.survivalModifier(), 1.f);
    gi.incIteration();
    gi.incIteration();
    EXPECT_EQ(gi.iteration(), 2);
    EXPECT_FLOAT_EQ(gi.survivalModifier(), 2.25f);
    gi.resetIteration();
    EXPECT_FLOAT_EQ(gi.survivalModifier(), 1.f);

    // The number is the level's wave plus one, so wave 4 gives 5 below; without a level it falls
    // back to 1.
    EXPECT_EQ(gi.waveNum(), 1) << "no level loaded";
    auto* level = new FakeLevel;
    level->wave = 4;
    gi.setLoadedLevel(level);
    EXPECT_EQ(level->refCount(), 2u) << "the loaded level is retained";
    level->release();
    EXPECT_EQ(gi.waveNum(), 5);
    EXPECT_EQ(gi.getLoadedLevel(), level);
    gi.setLoadedLevel(nullptr);
    EXPECT_EQ(gi.loadedLevelState(), nullptr);
}

TEST_F(GameRulesTest, SavedStateRoundTrip) {
    TestPackage pkg;
    pkg.levels(std::vector<std::string>(10, "level"));
    XmlNode root = xml_new("Save");
    {
        // The saving pair lives in its own block, so it has left the bus before the restoring pair
        // is made and nothing can be carried over except through the document.
        OwnState s;
        s.player->setShild(20);
        s.player->addDamage(3);
        s.player->setMoney(412.5);
        s.player->setScore(1234567); // more digits than the six of a written number
        s.info->setLevel(6);
        s.info->setSurvivalModifier(1.25f);
        s.info->incIteration();
        s.info->incIteration();
        s.info->serialize(root);
        s.player->serialize(root);
    }
    // The fallback of -1 cannot be mistaken for a saved index.
    EXPECT_EQ(xml_attr_int(root, "level", -1), 6);
    XmlNode pi = xml_child(root, "PlayerInfo");
    EXPECT_EQ(xml_attr_str(pi, "shild"), "20");
    EXPECT_EQ(xml_attr_str(pi, "takeDamage"), "3");
    EXPECT_EQ(xml_attr_str(pi, "scores"), "1234567");

    // The saved text is what comes back: parse it again.
    std::string text = xml_toxml_string(root);
    // The text is a separate copy, so the first tree can go before the text is parsed.
    xml_free(root);
    XmlNode again = xml_parse_buffer(text.data(), text.size());
    ASSERT_NE(again, nullptr);
    OwnState r;
    BusLog& log = listen();
    // Restoring announces the values too, in the order money, score, shield.
    r.player->deserialize(again);
    r.info->deserialize(again);
    // The log writes the score with six digits, which is why it reads 1.23457e+06 here; the stored
    // value is compared exactly on the next line. The shield event carries what is left, 20 - 3 =
    // 17.
    EXPECT_EQ(log.take(), "16=412.5;15=1.23457e+06;21=17;") << "money, score, shield";
    EXPECT_EQ(r.player->scores(), 1234567);
    EXPECT_EQ(r.player->money(), 412.5);
    EXPECT_EQ(r.player->maxShield(), 20);
    EXPECT_EQ(r.player->damageTaken(), 3);
    EXPECT_EQ(r.player->shield(), 17);
    EXPECT_EQ(r.player->continues(), 0);
    EXPECT_EQ(r.info->iteration(), 2);
    EXPECT_FLOAT_EQ(r.info->baseSurvivalModifier(), 1.25f);
    EXPECT_EQ(r.info->level(), 0) << "the level index is the loader's to restore";
    xml_free(again);
}

TEST_F(GameRulesTest, RestoringFromAnEmptyRootReadsZeros) {
    XmlNode root = xml_new("Save");
    OwnState r;
    // Values other than zero come first, so the test can tell a field that was overwritten from
    // one that was left alone.
    r.player->setMoney(50);
    r.player->setShild(20);
    r.info->incIteration();
    BusLog& log = listen();
    r.player->deserialize(root);
    r.info->deserialize(root);
    EXPECT_EQ(log.take(), "16=0;15=0;") << "no shield: no event 21";
    EXPECT_EQ(r.player->money(), 0);
    EXPECT_EQ(r.player->maxShield(), 0);
    EXPECT_EQ(r.info->iteration(), 0);
    // With the iteration at 0 the modifier is 1 for any base that was read.
    EXPECT_FLOAT_EQ(r.info->survivalModifier(), 1.f);
    // There is nothing to compare here; the calls just have to return.
    r.player->deserialize(nullptr); // no document at all
    r.info->deserialize(nullptr);
    xml_free(root);
}

// The game's own player and game info are on the bus from the start.
TEST_F(GameRulesTest, GameStateListensFromItsCreation) {
    Game& g = game();
    g.playerInfo()->attach();
    g.gameInfo()->attach();
    g.gameInfo()->attach(); // once is enough
    // Counted per listener: a second registration would make the game info handle each event
    // twice.
    EXPECT_EQ(EventMng::getInstance().registrationCount(g.gameInfo()), 1u);
    auto* level = new FakeLevel;
    g.gameInfo()->setLoadedLevel(level);
    level->release();
    g.playerInfo()->setShild(2);
    // Road -1 is passed as it is; the player takes the damage without regard to the road.
    int hit[2] = {-1, 2};
    Event e = CreateEvent(EventEnemyReachedCastle, nullptr, hit);
    SendEvent(&e);
    EXPECT_EQ(g.playerInfo()->shield(), 0);
    // The damage of 2 equals the shield of 2, a case in which addDamage returns false. The level
    // is lost all the same, because the game info goes by the 0 lives in event 1 and not by that
    // result.
    EXPECT_EQ(level->state, 3);
}
