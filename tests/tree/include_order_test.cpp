// The folders of src/ depend on each other one way only. This file is the one place that
// writes their order down; a new folder must be given its place here before it can build.
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Bottom to top: a file may include its own folder and any folder before it.
const std::vector<std::string> kFolderOrder = {
    "base",     // log, event bus and ids, pause counter, game clock, step trace, directions
    "data",     // XML access, value formats, files, XmlDB, strings, resources, particles
    "sound",    // sound facade, sound lists, music
    "gui",      // layouts, widgets, animated sprites, scenes and dialogs, scene manager
    "progress", // profile and user data, saved games, level catalogue, achievements, scores
    "shop",     // items and inventory, shop screens, fortune wheel, server time
    "battle",   // battle scene, Game, level loading, world, field, camera, objects, castle
    "paths",    // roads, path search, travelers
    "enemies",  // enemy kinds and classes, waves, damage over time, gem drops
    "towers",   // towers and kinds, projectiles, lightning, placement
    "hero",     // hero and abilities
    "hud",      // battle HUD, build and upgrade menus, battle dialogs, help
    "menus",    // main menu, options, campaign map, level select, achievements screens
    "app",      // application object, start-up and its hooks, screen factories
    "platform", // the host bridge and the exported native methods
};

// Plain tables of kinds that folders below their owner read too. Each may include nothing
// of the game, so reading one never drags its folder's other code along.
const std::vector<std::string> kSharedTables = {"towers/TowerKinds.h"};

int rankOf(const std::string& folder) {
    auto it = std::find(kFolderOrder.begin(), kFolderOrder.end(), folder);
    return it == kFolderOrder.end() ? -1 : int(it - kFolderOrder.begin());
}

bool isSharedTable(const std::string& include) {
    return std::find(kSharedTables.begin(), kSharedTables.end(), include) != kSharedTables.end();
}

struct Include {
    int line;
    std::string path; // as written, e.g. "battle/Game.h"
};

// The quoted name of a line `#include "…"` (spaces allowed around '#'); empty otherwise.
std::string quotedInclude(const std::string& line) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return {};
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return {};
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || line[i] != '"') return {};
    size_t end = line.find('"', i + 1);
    return end == std::string::npos ? std::string() : line.substr(i + 1, end - i - 1);
}

std::vector<Include> quotedIncludes(const std::string& text) {
    std::vector<Include> out;
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n)
        if (std::string path = quotedInclude(line); !path.empty()) out.push_back({n, path});
    return out;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.find('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Every include of a game folder that the order forbids, as "file:line: include". `files`
// maps a path under src/ to its text; `gameFolders` are the folders src/ holds.
std::vector<std::string> orderViolations(const std::map<std::string, std::string>& files,
                                         const std::vector<std::string>& gameFolders) {
    std::vector<std::string> out;
    auto isGameFolder = [&](const std::string& f) {
        return std::find(gameFolders.begin(), gameFolders.end(), f) != gameFolders.end() || rankOf(f) >= 0;
    };
    for (const auto& [path, text] : files) {
        const std::string from = folderOf(path);
        for (const Include& inc : quotedIncludes(text)) {
            const std::string to = folderOf(inc.path);
            if (!isGameFolder(to)) continue; // an engine or system header
            std::string where = path + ":" + std::to_string(inc.line) + ": " + inc.path;
            if (rankOf(from) < 0 || rankOf(to) < 0)
                out.push_back(where + " (folder not in the order)");
            else if (rankOf(to) > rankOf(from) && !isSharedTable(inc.path))
                out.push_back(where + " (points up the order)");
        }
    }
    return out;
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool isSource(const fs::path& p) {
    const std::string e = p.extension().string();
    return e == ".h" || e == ".hpp" || e == ".cpp" || e == ".c";
}

// Path relative to `root` → text, for every source file below it.
std::map<std::string, std::string> sourcesUnder(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file() && isSource(e.path()))
            out[fs::relative(e.path(), root).generic_string()] = readAll(e.path());
    return out;
}

const fs::path kRoot = fs::path(BH_FIXTURES_DIR).parent_path().parent_path();

std::vector<std::string> srcFolders() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(kRoot / "src"))
        if (e.is_directory()) out.push_back(e.path().filename().string());
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines)
        s += l + "\n";
    return s;
}

} // namespace

// The checker itself, on small trees: what it must catch and what it must let through.
TEST(IncludeOrder, CheckerTable) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        size_t violations;
    };
    const Case cases[] = {
        {"down and sideways are fine",
         {{"battle/Game.cpp",
           "#include \"battle/Game.h\"\n#include \"data/Xml.h\"\n#include \"base/CALog.h\"\n"}},
         0},
        {"engine and system headers are not game folders",
         {{"base/Event.h", "#include \"core/Ref.h\"\n#include <string>\n"}},
         0},
        {"up the order", {{"data/GQuadParticleSystem.cpp", "#include \"battle/Game.h\"\n"}}, 1},
        {"each upward line counts",
         {{"gui/A.cpp", "#include \"battle/Game.h\"\n  #  include \"app/AppSeams.h\"\n"}},
         2},
        {"a folder of src/ missing from the order", {{"newroom/A.cpp", "#include \"base/CALog.h\"\n"}}, 1},
        {"an include of a folder missing from the order", {{"base/A.cpp", "#include \"newroom/A.h\"\n"}}, 1},
        {"a shared table may be read from below",
         {{"enemies/EnemyInfo.cpp", "#include \"towers/TowerKinds.h\"\n"}},
         0},
        {"but nothing else of its folder", {{"enemies/EnemyInfo.cpp", "#include \"towers/Tower.h\"\n"}}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.violations, orderViolations(c.files, {"newroom"}).size()) << c.name;
    auto v = orderViolations({{"gui/TCActions.cpp", "\n\n#include \"battle/Game.h\"\n"}}, {});
    ASSERT_EQ(1u, v.size());
    EXPECT_EQ("gui/TCActions.cpp:3: battle/Game.h (points up the order)", v[0]);
}

TEST(IncludeOrder, GameSourcesFollowTheOrder) {
    auto files = sourcesUnder(kRoot / "src");
    ASSERT_GT(files.size(), 100u); // the tree was found
    auto v = orderViolations(files, srcFolders());
    EXPECT_TRUE(v.empty()) << joined(v);
}

TEST(IncludeOrder, EngineIncludesNothingOfTheGame) {
    auto files = sourcesUnder(kRoot / "engine");
    ASSERT_FALSE(files.empty());
    std::vector<std::string> v;
    for (const auto& [path, text] : files)
        for (const Include& inc : quotedIncludes(text))
            if (rankOf(folderOf(inc.path)) >= 0)
                v.push_back(path + ":" + std::to_string(inc.line) + ": " + inc.path);
    EXPECT_TRUE(v.empty()) << joined(v);
}

TEST(IncludeOrder, SharedTablesIncludeNothingOfTheGame) {
    for (const std::string& table : kSharedTables) {
        fs::path p = kRoot / "src" / table;
        ASSERT_TRUE(fs::exists(p)) << table;
        for (const Include& inc : quotedIncludes(readAll(p)))
            EXPECT_LT(rankOf(folderOf(inc.path)), 0) << table << ":" << inc.line << ": " << inc.path;
    }
}
