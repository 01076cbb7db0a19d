// Tuning from the "game" document, the rule setters, the game clock and the seams Game reads.
#include "battle/Difficulty.h"
#include "battle/GameTestSupport.h"
#include "data/Xml.h"
#include "progress/Statistics.h"
#include "progress/UserData.h"
#include "support/TestPackage.h"
#include <cstdint>
#include <cmath>
#include <functional>
#include <map>

namespace {

// The caller owns the returned document and must free it. The tests check it for null before use.
XmlNode parseFixture(const char* rel) {
    std::string p = std::string(BH_FIXTURES_DIR) + "/" + rel;
    return xml_parse_file(p.c_str());
}

// One tuning value with the way to read it. The getter returns a double so that floats, whole
// numbers and flags can share one table and one comparison.
struct TuningRow {
    const char* field;
    std::function<double(const GameTuning&)> get;
    double absent;  // no document at all: the defaults
    double partial; // game_partial.xml
};

const std::vector<TuningRow>& tuningRows() {
    // Built on first use and kept for the whole run, because two tests go through the same rows.
    // The defaults stand here once, so changing one means changing this table as well as the
    // shipped document. In the row marked empty, an element without text reads as 0 and does not
    // take the default of 1.3.
    static const std::vector<TuningRow> rows = {
        {"Speed/Slow", [](const GameTuning& t) { return t.speed[0]; }, 0.5, 0.5},
        {"Speed/Normal", [](const GameTuning& t) { return t.speed[1]; }, 1, 1},
        {"Speed/Fast", [](const GameTuning& t) { return t.speed[2]; }, 2, 3},
        {"Difficulty/Easy", [](const GameTuning& t) { return t.difficulty[0]; }, 0.7, 0.5},
        {"Difficulty/Normal", [](const GameTuning& t) { return t.difficulty[1]; }, 1, 1},
        {"Difficulty/Hard (empty)", [](const GameTuning& t) { return t.difficulty[2]; }, 1.3, 0},
        {"ScoreModifiers/Easy", [](const GameTuning& t) { return t.scoreModifier[0]; }, 1, 1},
        {"ScoreModifiers/Normal", [](const GameTuning& t) { return t.scoreModifier[1]; }, 2, 2},
        {"ScoreModifiers/Hard", [](const GameTuning& t) { return t.scoreModifier[2]; }, 4, 4},
        {"RestartCost", [](const GameTuning& t) { return t.restartCost; }, 12, 20},
        {"TowerClickZone", [](const GameTuning& t) { return t.options.towerClickZone; }, 16, 16},
        {"Scale/Factor", [](const GameTuning& t) { return t.options.scaleFactor; }, 1, 1},
        {"Scale/Inverse", [](const GameTuning& t) { return t.options.scaleInverse; }, 0, 1},
        {"Scale/Max", [](const GameTuning& t) { return t.options.scaleMax; }, 1, 2.5},
        {"Scroll/Factor", [](const GameTuning& t) { return t.options.scrollFactor; }, 1, 1},
        {"Scroll/Inverse", [](const GameTuning& t) { return t.options.scrollInverse; }, 0, 0},
        {"SellPercent", [](const GameTuning& t) { return t.options.sellPercent; }, 50, 50},
        {"TowerOffset.x", [](const GameTuning& t) { return t.options.towerOffset.x; }, 0, 4},
        {"TowerOffset.y", [](const GameTuning& t) { return t.options.towerOffset.y; }, 48, -8},
    };
    return rows;
}

} // namespace

TEST(GameTuning, MissingElementsTakeTheDefaultsOfTheTable) {
    XmlNode partial = parseFixture("battle/game_partial.xml");
    ASSERT_NE(partial, nullptr);
    // A null document is valid input and gives the full set of defaults.
    GameTuning none = readGameTuning(nullptr);
    GameTuning some = readGameTuning(partial);
    for (const TuningRow& r : tuningRows()) {
        // The tolerance covers the step from float to double: 0.7f differs from 0.7 by about 1e-8,
        // which an exact comparison would reject.
        EXPECT_NEAR(r.get(none), r.absent, 1e-6) << r.field << " without a document";
        EXPECT_NEAR(r.get(some), r.partial, 1e-6) << r.field << " from the partial document";
    }
    xml_free(partial);
}

// The shipped document holds exactly the table's values, so the two cannot drift apart.
TEST(GameTuning, ShippedDocumentMatchesTheDefaults) {
    // The path climbs two folders out of the fixtures to the document the game itself loads.
    std::string p = std::string(BH_FIXTURES_DIR) + "/../../content/Xml/game.xml";
    XmlNode doc = xml_parse_file(p.c_str());
    // This must stop the test: a null document reads as the defaults, so every row below would
    // pass without the file having been read.
    ASSERT_NE(doc, nullptr);
    GameTuning shipped = readGameTuning(doc);
    for (const TuningRow& r : tuningRows())
        EXPECT_NEAR(r.get(shipped), r.absent, 1e-6) << r.field;
    xml_free(doc);
}

TEST_F(GameRulesTest, SettersIgnoreValuesOutsideTheirEnumeration) {
    Game& g = game();
    // The rows run in order on one game. Each lists all three settings afterwards, so a rejected
    // value must leave its own setting as it was, and an accepted one must not touch the other
    // two.
    struct Step {
        // A pointer to the setter, so one loop can drive three different methods.
        void (Game::*set)(int);
        int value;
        int speed, difficulty, mode;
    } steps[] = {
        {&Game::setDifficulty, 2, SpeedNormal, DifficultyHard, ModeCampaign},
        {&Game::setDifficulty, 3, SpeedNormal, DifficultyHard, ModeCampaign},
        {&Game::setDifficulty, -1, SpeedNormal, DifficultyHard, ModeCampaign},
        {&Game::setGameSpeed, SpeedFast, SpeedFast, DifficultyHard, ModeCampaign},
        {&Game::setGameSpeed, 3, SpeedFast, DifficultyHard, ModeCampaign},
        {&Game::setGameSpeed, SpeedSlow, SpeedSlow, DifficultyHard, ModeCampaign},
        {&Game::setGameMode, ModeSurvival, SpeedSlow, DifficultyHard, ModeSurvival},
        {&Game::setGameMode, 2, SpeedSlow, DifficultyHard, ModeSurvival},
        {&Game::setDifficulty, DifficultyEasy, SpeedSlow, DifficultyEasy, ModeSurvival},
    };
    for (const Step& s : steps) {
        (g.*s.set)(s.value);
        // Adds the value to the failure messages, since the row itself is not printed.
        SCOPED_TRACE(s.value);
        EXPECT_EQ(g.getGameSpeed(), s.speed);
        EXPECT_EQ(g.difficulty(), s.difficulty);
        EXPECT_EQ(g.gameMode(), s.mode);
    }
}

TEST_F(GameRulesTest, CurrentValuesFollowDifficultyAndSpeed) {
    Game& g = game();
    const char* names[] = {"Easy", "Normal", "Hard"};
    const float values[] = {0.7f, 1.f, 1.3f}, modifiers[] = {1, 2, 4}, speeds[] = {0.5f, 1, 2};
    // The same index picks both the difficulty and the speed, which works because both
    // enumerations run from 0 to 2.
    for (int i = 0; i < 3; ++i) {
        g.setDifficulty(i);
        g.setGameSpeed(i);
        EXPECT_STREQ(g.difficultyName(), names[i]);
        EXPECT_FLOAT_EQ(g.difficultyVal(), values[i]);
        EXPECT_FLOAT_EQ(g.scoreModifier(), modifiers[i]);
        // With an argument the modifier is that of the given difficulty, not of the current one.
        EXPECT_FLOAT_EQ(g.scoreModifier(i), modifiers[i]);
        EXPECT_FLOAT_EQ(g.getGameSpeedVal(), speeds[i]);
    }
    // An index outside the table gives the neutral factor 1.
    EXPECT_FLOAT_EQ(g.scoreModifier(5), 1.f);
    EXPECT_STREQ(g.gameModeName(), "Campaign");
    g.setGameMode(ModeSurvival);
    EXPECT_STREQ(g.gameModeName(), "Survival");
}

TEST_F(GameRulesTest, GameClockClampsScalesAndStopsWhilePaused) {
    // The frame time is held between 0.001 and 1 first and multiplied by the speed afterwards: 2 s
    // at fast speed becomes 1 and then 2. Zero, negative and NaN times all take the lower limit,
    // so battle time still advances unless the game is paused, when the result is exactly 0.
    struct Row {
        float dt;
        int speed;
        bool paused;
        float expected;
    } rows[] = {
        {0.25f, SpeedNormal, false, 0.25f},  {0.25f, SpeedFast, false, 0.5f},
        {0.25f, SpeedSlow, false, 0.125f},   {0.f, SpeedNormal, false, 0.001f},
        {-0.5f, SpeedNormal, false, 0.001f}, {NAN, SpeedNormal, false, 0.001f},
        {2.f, SpeedNormal, false, 1.f},      {2.f, SpeedFast, false, 2.f},
        {0.25f, SpeedFast, true, 0.f},       {2.f, SpeedNormal, true, 0.f},
    };
    for (const Row& r : rows) {
        game().setGameSpeed(r.speed);
        if (r.paused) GamePaused(nullptr);
        EXPECT_FLOAT_EQ(Game::gameDt(r.dt), r.expected) << r.dt << " speed " << r.speed;
        // Called for the rows that did not pause as well, so each row starts with the game
        // running.
        GameResume(nullptr, true);
    }
    // 64 frames of 1/64 s at fast speed make two seconds of battle time.
    game().setGameSpeed(SpeedFast);
    // 1/64 has an exact binary form, so the sum gathers no rounding error: 64 * 1/64 * 2 = 2.
    float t = 0;
    for (int i = 0; i < 64; ++i)
        t += Game::gameDt(0.015625f);
    EXPECT_FLOAT_EQ(t, 2.f);
}

TEST_F(GameRulesTest, ResetGameValueRestoresTheStartOfAGame) {
    Game& g = game();
    TestPackage pkg;
    // Five levels are needed for setLevel(3) to be kept; a smaller catalogue would cut the index
    // down and weaken the check for 0 below.
    pkg.levels({"a", "b", "c", "d", "e"});
    g.setGameSpeed(SpeedFast);
    g.setGameMode(ModeSurvival);
    g.setDifficulty(DifficultyHard);
    g.gameInfo()->setLevel(3);
    g.playerInfo()->setShild(20);
    g.playerInfo()->addDamage(4);
    g.addPlayerScore(70);
    g.addPlayerMoney(300);
    // Pausing twice raises the counter to 2, so the test shows that a reset clears it whole
    // instead of taking one step back.
    GamePaused(nullptr);
    GamePaused(nullptr);
    // Listening begins after the set-up, so the log holds the events of the reset alone.
    BusLog& log = listen();

    g.resetGameValue();
    EXPECT_FALSE(IsGamePaused());
    EXPECT_EQ(GamePause::getInstance().getCounter(), 0);
    EXPECT_EQ(g.getGameSpeed(), SpeedNormal);
    EXPECT_EQ(g.gameMode(), ModeCampaign);
    EXPECT_EQ(g.difficulty(), DifficultyNormal);
    EXPECT_EQ(g.gameInfo()->level(), 0);
    EXPECT_EQ(g.playerInfo()->scores(), 0);
    // The damage of 4 is forgotten but the shield value stays, so it is back at its full 20.
    EXPECT_EQ(g.playerInfo()->shield(), 20);
    EXPECT_EQ(g.playerInfo()->money(), 300) << "the money keeps its value";
    EXPECT_EQ(log.take(), "15=0;21=20;");
}

TEST_F(GameRulesTest, MoneyAndScoreGoThroughThePlayerAndTheStatistics) {
    Game& g = game();
    // Collecting must be started first, because current() is read through a pointer below.
    StatisticsCollection::getInstance().start();
    // Set directly on the player, so the 100 does not reach the statistics. The total there is the
    // 25 from addPlayerMoney; the 40 spent is not taken off.
    g.playerInfo()->setMoney(100);
    BusLog& log = listen();
    g.addPlayerMoney(25);
    g.subPlayerMoney(40);
    g.addPlayerScore(0);
    g.addPlayerScore(12.5);
    // The money runs 100 + 25 = 125, then 125 - 40 = 85. Adding a score of 0 leaves no event.
    EXPECT_EQ(log.take(), "16=125;16=85;15=12.5;");
    EXPECT_DOUBLE_EQ(StatisticsCollection::getInstance().current()->money, 25)
        << "only earned money is counted";
    StatisticsCollection::getInstance().clear();
}

TEST_F(GameRulesTest, LevelCountersAreUserDataKeysWrittenAtOnce) {
    Game& g = game();
    EXPECT_EQ(g.victoryCount(7), 0) << "no user data yet";
    // The key is a fixed prefix followed by the level index, so 7 and 12 do not share a counter.
    // The names must stay as they are, or saved counts would no longer be found.
    ud_set_int(3, "lvl_defeat7");
    ud_set_int(2, "lvl_win7");
    ud_set_int(9, "lvl_win12");
    // Levels 5 hold the two extremes: a negative count that cannot be right, and the largest one,
    // where adding 1 would overflow a 32-bit int.
    ud_set_int(-4, "lvl_win5");
    ud_set_int(INT32_MAX, "lvl_defeat5");
    EXPECT_EQ(g.defeatCount(7), 3);
    EXPECT_EQ(g.victoryCount(7), 2);
    EXPECT_EQ(g.victoryCount(12), 9);
    EXPECT_EQ(g.defeatCount(12), 0);
    // A negative index has no stored key and reads as 0.
    EXPECT_EQ(g.victoryCount(-1), 0);

    g.countVictory(7);
    g.countDefeat(3);
    g.countDefeat(3);
    g.countVictory(5);                // a broken negative count starts again at 1
    g.countDefeat(5);                 // a full one stays full
    UserData::getInstance().reload(); // what reached the file
    // 2 wins were stored and one was added. Reading after the reload shows that counting saves by
    // itself, with no separate save call.
    EXPECT_EQ(g.victoryCount(7), 3);
    EXPECT_EQ(g.defeatCount(3), 2);
    EXPECT_EQ(g.defeatCount(7), 3) << "the other counter is untouched";
    EXPECT_EQ(g.victoryCount(5), 1);
    EXPECT_EQ(g.defeatCount(5), INT32_MAX);
}

TEST_F(GameRulesTest, DifficultyColoursAndLocalizedNames) {
    EXPECT_EQ(Difficulty::toColor(DifficultyEasy), eng::Color3B(86, 171, 5));
    EXPECT_EQ(Difficulty::toColor(DifficultyNormal), eng::Color3B(252, 229, 29));
    EXPECT_EQ(Difficulty::toColor(DifficultyHard), eng::Color3B(206, 2, 3));
    // A value outside the enumeration gives white.
    EXPECT_EQ(Difficulty::toColor(3), eng::Color3B(255, 255, 255));
    TestPackage pkg;
    // Makes German the sole and default language, so the lookups below do not depend on the
    // language of the machine.
    pkg.doc("game", "<game><Localization><Languages default=\"de\"><Language>de</Language></Languages>"
                    "</Localization></game>");
    pkg.strings("<key>easy</key><dict><key>de</key><string>Leicht</string></dict>"
                "<key>normal</key><dict><key>de</key><string></string></dict>");
    EXPECT_EQ(Difficulty::toString(DifficultyEasy), "Leicht");
    EXPECT_EQ(Difficulty::toString(DifficultyNormal), "normal") << "empty text: the key";
    EXPECT_EQ(Difficulty::toString(DifficultyHard), "hard") << "not in the table: the key";
    // Out of range there is no key to fall back on, so the text is empty.
    EXPECT_EQ(Difficulty::toString(-1), "");
}
