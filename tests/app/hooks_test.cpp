// The start-up file that fills the hook tables: it names every hook, the filled ones reach
// their owners, and the launch logs each empty one once.
#include "AppTestSupport.h"
#include "app/AppDelegate.h"
#include "app/Hooks.h"
#include "battle/BattleSeams.h"
#include "battle/LevelSeams.h"
#include "enemies/EnemyInfo.h"
#include "hero/PlayerSeams.h"
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// Every member of a table is a std::function, and they all have one size.
template <class Table> size_t membersOf() {
    static_assert(sizeof(Table) % sizeof(std::function<void()>) == 0, "a table holds only functions");
    return sizeof(Table) / sizeof(std::function<void()>);
}

size_t namedIn(const std::string& table) {
    size_t n = 0;
    for (const HookState& h : hookStates())
        n += std::string(h.name).rfind(table + ".", 0) == 0;
    return n;
}

// Keeps the process-wide tables as they were.
struct SavedTables {
    LevelSeams level = levelSeams();
    BattleSeams battle = battleSeams();
    PlayerSeams player = playerSeams();
    ~SavedTables() {
        playerSeams() = player;
        levelSeams() = level;
        battleSeams() = battle;
    }
};

} // namespace

TEST(Hooks, EveryHookOfEveryTableIsNamed) {
    EXPECT_EQ(membersOf<LevelSeams>(), namedIn("level"));
    EXPECT_EQ(membersOf<BattleSeams>(), namedIn("battle"));
    EXPECT_EQ(membersOf<PlayerSeams>(), namedIn("player"));
    std::map<std::string, int> seen;
    for (const HookState& h : hookStates())
        EXPECT_EQ(1, ++seen[h.name]) << h.name;
}

// A hook table of any folder (a header "*Seams.h" with an accessor "XSeams& xSeams();") is
// cleared and listed by the start-up file, so none is left out of the launch's log.
TEST(Hooks, EveryTableOfTheTreeIsInTheStartUpFile) {
    namespace fs = std::filesystem;
    const fs::path src = fs::path(BH_FIXTURES_DIR).parent_path().parent_path() / "src";
    auto text = [](const fs::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    const std::string hooks = text(src / "app/Hooks.cpp");
    std::set<std::string> listed; // the tables the start-up file names hooks of
    for (const HookState& h : hookStates())
        listed.insert(std::string(h.name).substr(0, std::string(h.name).find('.')));
    size_t tables = 0;
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        const std::string file = e.path().filename().string();
        if (file.size() < 9 || file.compare(file.size() - 7, 7, "Seams.h") != 0) continue;
        std::istringstream in(text(e.path()));
        for (std::string line; std::getline(in, line);) {
            size_t amp = line.find("Seams& ");
            size_t call = line.find("Seams();");
            if (amp == std::string::npos || call == std::string::npos || line.rfind("//", 0) == 0) continue;
            std::string accessor = line.substr(amp + 7, call + 5 - (amp + 7)) + "()";
            ++tables;
            EXPECT_NE(std::string::npos, hooks.find(accessor + " = ")) << accessor << " is not cleared";
            EXPECT_NE(std::string::npos, hooks.find("= " + accessor + ";")) << accessor << " is not listed";
        }
    }
    EXPECT_EQ(listed.size(), tables) << "every table the start-up file names is found here";
}

using HooksAtLaunch = AppFrameTest;

TEST_F(HooksAtLaunch, TheLaunchLogsEachEmptyHookOnce) {
    SavedTables saved;
    std::map<std::string, int> logged;
    size_t lines = 0;
    AppDelegate app;
    eng::LogSink sink = eng::setLogSink([&](const std::string& l) {
        if (l.rfind("hook empty: ", 0) == 0) ++lines, ++logged[l.substr(12)];
    });
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    eng::setLogSink(sink);

    size_t empty = 0;
    for (const HookState& h : hookStates()) {
        EXPECT_EQ(h.filled ? 0 : 1, logged[h.name]) << h.name;
        empty += !h.filled;
    }
    EXPECT_EQ(empty, lines);                  // and no line for a name outside the tables
    EXPECT_EQ(0, logged["level.newWaveMng"]); // filled by the application object
}
