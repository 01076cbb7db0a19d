// The desktop game as a user runs it: options, the content check, layouts and the run log.
#include "data/FS.h"
#include "data/Xml.h"
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What one run left behind. An rc of -1 means no normal exit code was obtained.
struct Outcome {
    int rc = -1;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string, so a missing log shows up as a failed
// search.
std::string slurp(const std::string& path) {
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Every test gets its own temporary folder, but the runs inside one test share its writable part,
// so files from an earlier run are still there for the next.
class Runner : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a modifiable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/bh-runner-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    // The game with the test's own writable folder; headless unless the arguments say more.
    Outcome run(const std::string& args) {
        // The arguments go to the shell unquoted so that it splits them into words. A test that
        // passes a path has to put quotes around it, as the --assets runs do.
        std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(BH_APP_PATH) +
                          "' --writable '" + dir_ + "/w' " + args + " >'" + dir_ + "/out' 2>'" + dir_ +
                          "/err'";
        Outcome r;
        // system() waits for the game and returns a wait status, not the exit code itself, so the
        // code has to be unpacked before it can be compared with 1 or 2.
        int status = std::system(cmd.c_str());
        r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = slurp(dir_ + "/out");
        r.err = slurp(dir_ + "/err");
        return r;
    }
    // Also serves as the sign that the game got as far as starting: the refusal tests expect it to
    // be absent.
    std::string logFile() const { return dir_ + "/w/files/bramblehold.log"; }

    std::string dir_;
};

} // namespace

TEST_F(Runner, RefusesMalformedValuesBeforeStarting) {
    const char* bad[] = {"--seconds abc",  "--seconds -1", "--frames abc",    "--frames -1",
                         "--window 10x10", "--window 800", "--screen nowhere"};
    for (const char* args : bad) {
        Outcome r = run(std::string("--headless ") + args);
        EXPECT_EQ(r.rc, 2) << args;
        // The message must name the option at fault, which is the text before the first space:
        // "--seconds abc" gives "--seconds".
        EXPECT_NE(r.err.find(std::string(args).substr(0, std::string(args).find(' '))), std::string::npos)
            << args << ": " << r.err;
        struct stat st;
        EXPECT_NE(::stat(logFile().c_str(), &st), 0) << args << ": the game started";
    }
}

TEST_F(Runner, ContentFolderWithoutThePackageIsNamedWithWhatIsMissing) {
    ::mkdir((dir_ + "/empty").c_str(), 0755);
    Outcome r = run("--assets '" + dir_ + "/empty'");
    // Bad content ends with 1, while a malformed option ends with 2.
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find(dir_ + "/empty"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Xml/game"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Xml/gameMenu"), std::string::npos) << r.err;
    struct stat st;
    EXPECT_NE(::stat(logFile().c_str(), &st), 0) << "the game started";

    // A folder that does not exist gets the same exit code as an empty one, and its path must be
    // in the message too.
    r = run("--assets '" + dir_ + "/nowhere'");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find(dir_ + "/nowhere"), std::string::npos) << r.err;
}

TEST_F(Runner, HelpListsTheScreensAndTheLayouts) {
    Outcome r = run("--help");
    EXPECT_EQ(r.rc, 0);
    // The search is case-sensitive, so the screen "about" and the layout "About" must both be
    // listed.
    for (const char* name : {"splash", "about", "level", "shop", "About", "Loader", "LevelLoader", "Wait",
                             "ExitConfirm", "WidgetTest", "--verbose", "--assets"})
        EXPECT_NE(r.out.find(name), std::string::npos) << name;
}

TEST_F(Runner, LayoutIsShownAsItsOwnerBuildsItOrRefusedPlainly) {
    for (const char* name : {"About", "Loader", "Wait", "ExitConfirm", "MsgView", "LevelLoader"}) {
        Outcome r = run(std::string("--headless --frames 4 --layout ") + name);
        EXPECT_EQ(r.rc, 0) << name << ": " << r.err;
    }
    // Two different refusals share exit code 2: a layout that exists but cannot stand alone, and a
    // name that is not found. Only the message tells them apart.
    Outcome game = run("--headless --frames 2 --layout Game");
    EXPECT_EQ(game.rc, 2);
    EXPECT_NE(game.err.find("Game of gameMenu is not a standalone layout"), std::string::npos) << game.err;
    Outcome none = run("--headless --frames 2 --layout Nothing");
    EXPECT_EQ(none.rc, 2);
    EXPECT_NE(none.err.find("no element Nothing"), std::string::npos) << none.err;
}

TEST_F(Runner, GameLogGoesToAFileAndToTheTerminalOnlyWhenVerbose) {
    Outcome quiet = run("--headless --frames 3 --play-sound Sounds/nothing.ogg --seconds 0.01");
    // A missing sound is reported but does not make the run fail.
    EXPECT_EQ(quiet.rc, 0) << quiet.err;
    std::string log = slurp(logFile());
    EXPECT_NE(log.find("_parseXmlFile gameMenu"), std::string::npos) << log;
    EXPECT_EQ(quiet.err.find("_parseXmlFile"), std::string::npos) << quiet.err;
    // The summary names what was missing and where the log is.
    EXPECT_NE(quiet.out.find("1 file missing: Sounds/nothing.ogg"), std::string::npos) << quiet.out;
    EXPECT_NE(quiet.out.find(logFile()), std::string::npos) << quiet.out;

    Outcome loud = run("--headless --frames 3 --verbose");
    EXPECT_NE(loud.err.find("_parseXmlFile gameMenu"), std::string::npos) << loud.err;
    // This run asks for no missing sound, so the summary must not mention one.
    EXPECT_EQ(loud.out.find("missing"), std::string::npos) << loud.out;
}

// Closing the game in the middle of a battle keeps the battle for resuming, as leaving it does.
TEST_F(Runner, ABattleLeftByClosingTheGameIsSavedForResuming) {
    Outcome r = run("--headless --screen level --seconds 20");
    ASSERT_EQ(r.rc, 0) << r.err;
    // The slot path carries no suffix. The FS calls take it like this, while the plain remove
    // below has to add FS::suffix() itself.
    std::string slot = dir_ + "/w/files/saveGame00";
    ASSERT_TRUE(FS::xmlFileExists(slot)) << slurp(logFile());
    XmlNode saved = FS::decodeXmlFile(slot);
    ASSERT_NE(saved, nullptr);
    // The default of -1 keeps a missing attribute from passing as level 0.
    EXPECT_EQ(xml_attr_int(saved, "level", -1), 0);
    EXPECT_NE(xml_child(saved, "GameObjects"), nullptr);
    xml_free(saved);
    // A menu is no battle: closing there writes none.
    for (std::string end : {"", ".bak"})
        std::remove((slot + FS::suffix() + end).c_str());
    Outcome menu = run("--headless --screen main --seconds 5");
    ASSERT_EQ(menu.rc, 0) << menu.err;
    EXPECT_FALSE(FS::xmlFileExists(slot));
}
