// Build scripts: what is read from a good script, and where a bad one is refused.
#include "SimBatch.h"
#include "SimScript.h"
#include <gtest/gtest.h>

TEST(SimScript, ReadsEveryMoveWithItsTiming) {
    Script s;
    std::string err;
    ASSERT_TRUE(parseScript(R"({"note": "x", "actions": [
        {"wave": 1, "build": "ligth", "cell": [12, 6]},
        {"wave": 2, "after": 3.5, "upgrade": [12, 6]},
        {"at": 95.25, "sell": [12, 6]},
        {"wave": 3, "ability": "megabomb", "point": [640.5, 300]},
        {"at": 0, "hero": [30, 10], "note": "to the gate"}
    ]})",
                            s, err))
        << err;
    // The note keys, on the script and on a move, are accepted and add no move of their own.
    ASSERT_EQ(s.actions.size(), 5u);
    const ScriptAction& b = s.actions[0];
    EXPECT_EQ(b.kind, ScriptAction::Build);
    EXPECT_EQ(b.tower, "ligth");
    EXPECT_EQ(b.wave, 1);
    EXPECT_EQ(b.at, 0);
    EXPECT_EQ(b.cellX, 12);
    EXPECT_EQ(b.cellY, 6);
    EXPECT_EQ(s.actions[1].kind, ScriptAction::Upgrade);
    EXPECT_EQ(s.actions[1].wave, 2);
    // With a wave, at holds the value of after, or 0 if none is given; with wave 0, as in the sell
    // below, it holds the script's own at.
    EXPECT_DOUBLE_EQ(s.actions[1].at, 3.5);
    EXPECT_EQ(s.actions[2].kind, ScriptAction::Sell);
    EXPECT_EQ(s.actions[2].wave, 0);
    EXPECT_DOUBLE_EQ(s.actions[2].at, 95.25);
    EXPECT_EQ(s.actions[3].ability, "megabomb");
    EXPECT_FLOAT_EQ(s.actions[3].x, 640.5f);
    EXPECT_EQ(s.actions[4].kind, ScriptAction::Hero);
    EXPECT_EQ(s.actions[4].index, 4u);
    // A bare list is a script too.
    ASSERT_TRUE(parseScript(R"([{"at": 1, "sell": [0, 0]}])", s, err)) << err;
    // s still held five moves, so a size of 1 shows that parsing replaces the list and does not
    // add to it.
    EXPECT_EQ(s.actions.size(), 1u);
}

TEST(SimScript, RefusesBadTextWithLineAndColumnAndBadMovesWithTheirIndex) {
    // Broken JSON is reported by line and column, counted from 1: in the first row a comma is
    // missing after the 2, so the message points at the quote that opens sell, column 12. A move
    // that parses but breaks a rule is reported by its index, counted from 0. Waves start at 1, so
    // wave 0 is refused.
    struct Case {
        const char* text;
        const char* error; // the start of the message
    } cases[] = {
        {"{\"actions\": [\n  {\"at\": 1, \"sell\": [1, 2]},\n  {\"at\": 2 \"sell\": [1, 2]}\n]}",
         "line 3, column 12:"},
        {"{\"actions\": [\n", "line 2, column 1:"},
        {"", "line 1, column 1:"},
        {"{\"actions\": [{\"at\": 1, \"sell\": [1, 2]}]} x", "line 1, column 42:"},
        {R"({"actions": [{"at": 1, "sell": [1, 2]}, {"wave": 0, "sell": [1, 2]}]})", "action 1: \"wave\""},
        {R"({"actions": [{"at": 1, "build": "ligth"}]})", "action 0: \"cell\""},
        {R"({"actions": [{"at": 1, "build": "ligth", "cell": [1, -2]}]})", "action 0: \"cell\""},
        {R"({"actions": [{"at": -1, "sell": [1, 2]}]})", "action 0: \"at\""},
        {R"({"actions": [{"at": 1, "wave": 2, "sell": [1, 2]}]})", "action 0: give either"},
        {R"({"actions": [{"at": 1, "sell": [1, 2], "upgrade": [1, 2]}]})", "action 0: both"},
        {R"({"actions": [{"at": 1, "sel": [1, 2]}]})", "action 0: no move"},
        {R"({"actions": [{"at": 1, "sell": [1, 2], "color": 3}]})", "action 0: unknown key \"color\""},
        {R"({"actions": [{"at": 1, "ability": "bomb"}]})", "action 0: \"point\""},
        {R"({"moves": []})", "unknown key \"moves\""},
        {R"({"actions": {}})", "\"actions\" is a list"},
    };
    for (const Case& c : cases) {
        Script s;
        std::string err;
        EXPECT_FALSE(parseScript(c.text, s, err)) << c.text;
        // Compares just the start, so the rest of a message can be reworded without breaking the
        // test.
        EXPECT_EQ(err.rfind(c.error, 0), 0u) << c.text << "\n -> " << err;
    }
}

TEST(SimBatch, SummaryCountsWinsAndLivesPerDifficultyAndCommandLinesQuote) {
    // For normal, lives 12 and 0 give a mean of 6, with one win in two. For hard, 3 + 5 + 7 = 15
    // over three runs gives 5, and 2 / 3 wins is rounded to 0.667. The time_limit run counts as a
    // run but not as a win; the line that is not JSON goes to unreadable and not to runs.
    std::vector<std::string> lines = {
        R"({"type":"run","run":0,"seed":1,"difficulty":"normal","result":"victory","lives":12})",
        R"({"type":"run","run":1,"seed":2,"difficulty":"normal","result":"defeat","lives":0})",
        R"({"type":"run","run":2,"seed":1,"difficulty":"hard","result":"time_limit","lives":3})",
        R"({"type":"run","run":3,"seed":2,"difficulty":"hard","result":"victory","lives":5})",
        R"({"type":"run","run":4,"seed":3,"difficulty":"hard","result":"victory","lives":7})",
        "not json",
    };
    EXPECT_EQ(summarize(lines), R"({"type":"summary","runs":5,"unreadable":1,"difficulties":{)"
                                R"("normal":{"runs":2,"wins":1,"win_rate":0.5,"mean_lives":6},)"
                                R"("hard":{"runs":3,"wins":2,"win_rate":0.667,"mean_lives":5}}})");
    // An argument with a space or quote is wrapped in single quotes. A single quote cannot be
    // escaped inside them, so the text closes them, adds an escaped quote and opens them again.
    // Plain arguments stay bare.
    EXPECT_EQ(shellLine({"bramble-sim", "campaign01", "--script", "my script's.json"}),
              "bramble-sim campaign01 --script 'my script'\\''s.json'");
}
