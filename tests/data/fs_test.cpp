// Package documents, the catalogue, scrambling and the player's files.
#include "DataTest.h"
#include "data/FS.h"
#include "data/Scramble.h"
#include "data/XmlDB.h"
#include "support/TestLog.h"
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <memory>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>

namespace {
// Takes the text by value because the XOR works in place; with plain documents configured the text
// comes back unchanged.
std::string scrambled(std::string s) {
    if (!scramble::kPlainXml) FS::xorData(&s[0], s.size());
    return s;
}
std::string datName(const std::string& base) {
    return base + FS::suffix();
}
} // namespace

// Tests of documents read from the package folder. The catalogue is emptied before the base
// teardown runs, because the documents it holds would otherwise be counted there as not freed.
class PackageFiles : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        XmlDB::getInstance()->clear();
    }
    void TearDown() override {
        XmlDB::getInstance()->clear();
        DataTest::TearDown();
    }
    // Leaves the catalogue alone, so a test can add a document behind its back and see whether a
    // later request finds it.
    void package(const std::string& name, const std::string& xml) {
        writeFile("pkg/Xml/" + datName(name), scrambled(xml));
    }
};

TEST_F(PackageFiles, ScramblingIsItsOwnInverseWithANineBytePeriod) {
    // XOR with zero yields the key itself, which makes the key and its period visible: byte 9 uses
    // key byte 9 mod 9 = 0 again.
    std::string zeros(10, '\0');
    FS::xorData(&zeros[0], zeros.size());
    EXPECT_EQ(zeros[0], zeros[9]); // key byte 0 for bytes 0 and 9
    EXPECT_EQ(std::string(zeros.data(), 9), std::string(reinterpret_cast<const char*>(scramble::kKey), 9));
    EXPECT_NE(zeros, std::string(10, '\0'));

    std::string text = "<Cfg><Options><Sfx>0.5</Sfx></Options></Cfg>";
    std::string s = text;
    FS::xorData(&s[0], s.size());
    EXPECT_NE(s, text);
    FS::xorData(&s[0], s.size());
    EXPECT_EQ(s, text);
    // A null buffer must be tolerated even when the length is not zero.
    FS::xorData(nullptr, 5);
}

TEST_F(PackageFiles, PackedContentReadsWithTheGamesKey) {
    // The packer and the game share the key: the documents it built must read here.
    eng::FileUtils::instance().setSearchPaths({std::string(BH_ASSETS_DIR) + "/"});
    XmlNode game = FS::parseXmlFile("game");
    ASSERT_NE(game, nullptr);
    // The fallback 0 differs from the expected 2, so a missing node anywhere along the path fails
    // the check instead of passing by default.
    EXPECT_EQ(xml_txt_float(xml_child(xml_child(xml_child(game, "Cfg"), "Speed"), "Fast"), 0), 2.f);
    EXPECT_EQ(xml_txt_point(xml_child(xml_child(game, "Game"), "TowerOffset"), eng::Vec2()),
              eng::Vec2(0, 48));
    xml_free(game);
    XmlNode menu = FS::parseXmlFile("gameMenu");
    EXPECT_NE(xml_child(menu, "MainMenu"), nullptr);
    xml_free(menu);
}

TEST_F(PackageFiles, WideScreensPreferTheIpadVariant) {
    // The variant is chosen above a width of 480: 481 takes it and 480 does not. A variant that is
    // absent or does not parse falls back to the plain document, as the rows at 960 show.
    struct Case {
        float width;
        bool haveVariant;
        bool variantBroken;
        const char* expected;
    };
    const Case cases[] = {
        {960, true, false, "ipad"},  {960, false, false, "plain"}, {481, true, false, "ipad"},
        {480, true, false, "plain"}, {320, true, false, "plain"},  {960, true, true, "plain"},
    };
    for (const Case& c : cases) {
        // The variant of an earlier row has to go, or a row without one would still find it.
        std::string variant = "pkg/Xml/" + datName("gameMenu-ipad");
        ::unlink(path(variant).c_str());
        package("gameMenu", "<gameMenu kind='plain'/>");
        if (c.haveVariant)
            package("gameMenu-ipad", c.variantBroken ? "<gameMenu kind='ipad'>" : "<gameMenu kind='ipad'/>");
        eng::Director::instance().setFrameSize(eng::Size(c.width, 320));
        XmlNode doc = FS::parseXmlFile("gameMenu");
        EXPECT_EQ(xml_attr_str(doc, "kind"), c.expected) << c.width << " variant " << c.haveVariant;
        xml_free(doc);
    }
    eng::Director::instance().setFrameSize(eng::Size(480, 320));
    // The name depends on the width alone: "game-ipad" is returned although this test never wrote
    // such a file. The fallback to the plain document therefore belongs to the parsing step, not
    // to this function.
    EXPECT_EQ(FS::processXmlPath("game"), "game");
    eng::Director::instance().setFrameSize(eng::Size(481, 320));
    EXPECT_EQ(FS::processXmlPath("game"), "game-ipad");
}

TEST_F(PackageFiles, CatalogueLoadsEachDocumentOnceAndRetriesMissingOnes) {
    // Width 480 keeps the plain name, so the log line counted below is "_parseXmlFile game"
    // without a suffix.
    eng::Director::instance().setFrameSize(eng::Size(480, 320));
    package("game", "<game><Cfg><RestartCost>9</RestartCost></Cfg></game>");
    CapturedLog log;
    XmlNode first = XmlDB::getInstance()->getDoc(XmlDBGame);
    // The same document by its number: index 3 is "game" in the list checked below.
    XmlNode second = XmlDB::getInstance()->getDoc(3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    int loads = 0;
    for (auto& l : log.lines)
        loads += l == "_parseXmlFile game";
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(xml_txt_int(xml_child(xml_child(first, "Cfg"), "RestartCost"), 12), 9);

    // A failed load must not be remembered, since the same request has to succeed once the file
    // exists.
    EXPECT_EQ(XmlDB::getInstance()->getDoc(XmlDBFortune), nullptr);
    package("fortune", "<fortune><dayCount>3</dayCount></fortune>");
    EXPECT_NE(XmlDB::getInstance()->getDoc(XmlDBFortune), nullptr);

    // 5 is the gap inside the list, 11 is one past its end, and the others lie far outside or
    // below it.
    for (int bad : {5, 11, -1, 1000})
        EXPECT_EQ(XmlDB::getInstance()->getDoc(bad), nullptr) << bad;
    const char* names[] = {"bullets",  "enemies", "towers", "game",      "gameMenu", nullptr,
                           "gameHelp", "achieve", "items",  "abilities", "fortune"};
    for (int i = 0; i < 11; ++i)
        EXPECT_STREQ(getList(i), names[i]) << i;

    XmlNode level = XmlDB::parseXmlFile("game");
    EXPECT_NE(level, first); // not cached: the caller owns it
    xml_free(level);
}

TEST_F(PackageFiles, ReadsNeverRaiseTheMissingFileNotice) {
    // The notice is switched on so that the reads have something to suppress; the setting must
    // still be on afterwards.
    eng::FileUtils::instance().setPopupNotify(true);
    CapturedLog log;
    EXPECT_EQ(FS::parseXmlFile("nothing"), nullptr);
    EXPECT_FALSE(FS::fileExistsAtPath("Xml/nothing.dat"));
    EXPECT_FALSE(log.contains("file not found"));
    EXPECT_TRUE(eng::FileUtils::instance().isPopupNotify());
    writeFile("pkg/some.bin", "x");
    EXPECT_TRUE(FS::fileExistsAtPath("some.bin"));
    EXPECT_TRUE(log.contains("fullPath= " + path("pkg/some.bin")));
}

TEST_F(PackageFiles, GameDataFileReadsByAbsolutePath) {
    CapturedLog log;
    XmlNode none = FS::parseGameDataXml(path("gameData.dat"));
    // A missing file gives an empty document here, not null as parseXmlFile does, so callers can
    // read fields and get their fallbacks.
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(xml_child_first(none), nullptr);
    EXPECT_EQ(xml_txt_int(xml_child(none, "TwistTime"), 600), 600);
    EXPECT_TRUE(log.contains("buffer == NULL"));
    xml_free(none);

    writeFile("gameData.dat", scrambled("<data><TwistTime>300</TwistTime></data>"));
    XmlNode data = FS::parseGameDataXml(path("gameData.dat"));
    EXPECT_EQ(xml_txt_int(xml_child(data, "TwistTime"), 600), 300);
    xml_free(data);
}

// --- player files ------------------------------------------------------------------------

class PlayerFiles : public DataTest {
protected:
    // A "Save" document with tag v and n items, big enough for a write to take a while.
    static XmlNode makeDoc(const char* tag, int n) {
        // The item count sets the file size: 1500 items make a write long enough to be
        // interrupted, while 1 or 3 keep the other tests quick.
        XmlNode root = xml_new("Save");
        xml_set_attr(root, "v", tag);
        for (int i = 0; i < n; ++i) {
            XmlNode item = xml_add_child(root, "Item", 0);
            xml_set_attr_int(item, "i", i);
            xml_set_txt(item, "some text that makes the file longer than a page or two");
        }
        return root;
    }
    // Counting the items tells a complete document from one that was cut short but still parsed.
    static int items(XmlNode root) {
        int n = 0;
        for (XmlNode e = xml_child(root, "Item"); e; e = xml_next(e))
            ++n;
        return n;
    }
    // Tells apart a document that could not be loaded, "(absent)", from one that loaded without a
    // tag, "?". The read has side effects: a broken main file is set aside by it.
    std::string tagOf(const std::string& base) {
        XmlNode d = FS::decodeXmlFile(base, "Save");
        std::string v = d ? xml_attr_str(d, "v", "?") : "(absent)";
        xml_free(d);
        return v;
    }
    void save(const std::string& base, const char* tag) {
        XmlNode d = makeDoc(tag, 3);
        ASSERT_TRUE(FS::encodeXmlFile(base, d));
        xml_free(d);
    }
};

TEST_F(PlayerFiles, SaveAndLoadRoundTripKeepingTheLastVersionAsBackup) {
    std::string base = path("profile");
    CapturedLog log;
    save(base, "one");
    EXPECT_TRUE(log.contains("encodeXmlFile Path " + base));
    EXPECT_TRUE(log.contains("Saving file: " + datName(base)));
    // The bytes of the first version are kept, because the second save must leave exactly these in
    // the backup.
    std::string onDisk = readFile(datName("profile"));
    if (!scramble::kPlainXml) {
        EXPECT_EQ(onDisk.find("<Save"), std::string::npos) << "not scrambled";
    }
    EXPECT_EQ(tagOf(base), "one");
    // The temporary file must be gone after a successful save.
    EXPECT_FALSE(fileExists(datName("profile") + ".tmp"));

    save(base, "two");
    EXPECT_EQ(tagOf(base), "two");
    EXPECT_EQ(readFile(datName("profile") + ".bak"), onDisk);

    EXPECT_TRUE(FS::xmlFileExists(base));
    EXPECT_FALSE(FS::xmlFileExists(path("nobody")));
    EXPECT_EQ(FS::decodeXmlFile(path("nobody")), nullptr);
    // A document of another kind is not taken for this one.
    XmlNode other = FS::decodeXmlFile(base, "Profile");
    // This check stands last because reading with the wrong root name also moves the main file
    // aside, as the "other root" case further down shows.
    EXPECT_EQ(other, nullptr);
    xml_free(other);
}

// Kills a process in the middle of endless saves and checks that what remains on disk is one
// complete document, either A or B.
TEST_F(PlayerFiles, KilledWriterLeavesTheOldOrTheNewDocument) {
    std::string base = path("saveGame00");
    const int n = 1500;
    XmlNode a = makeDoc("A", n);
    XmlNode b = makeDoc("B", n);
    ASSERT_TRUE(FS::encodeXmlFile(base, a));
    // The fixed seed repeats the same delays in every run, though the point at which the kill
    // lands still depends on the machine.
    std::mt19937 rng(2024);
    for (int round = 0; round < 30; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child never leaves this loop, so it cannot return into the test framework and
            // run the remaining tests a second time. The disk starts with A, so it writes B first.
            for (unsigned i = 0;; ++i)
                FS::encodeXmlFile(base, (i % 2) ? a : b);
        }
        // Waits between 0 and 29999 microseconds, so the kill falls at different stages of a save.
        usleep(useconds_t(rng() % 30000));
        ::kill(pid, SIGKILL);
        // Waiting for the child ensures that nothing writes any more when the file is read. The
        // status then confirms that a signal ended it and that it did not exit by itself.
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        XmlNode got = FS::decodeXmlFile(base, "Save");
        ASSERT_NE(got, nullptr) << "round " << round;
        std::string v = xml_attr_str(got, "v");
        EXPECT_TRUE(v == "A" || v == "B") << v;
        EXPECT_EQ(items(got), n);
        xml_free(got);
        // Reading falls back to the backup when the main file is broken, so the checks above would
        // pass even then. Only the quarantined copy would give it away.
        ASSERT_FALSE(fileExists(datName("saveGame00") + ".corrupt"))
            << "a broken main file in round " << round;
    }
    xml_free(a);
    xml_free(b);
}

TEST_F(PlayerFiles, FailedSaveReportsFalseAndLosesNothing) {
    // The "folder" is a regular file: nothing can be created under it.
    writeFile("blocker", "keep");
    XmlNode d = makeDoc("new", 1);
    EXPECT_FALSE(FS::encodeXmlFile(path("blocker/cfg"), d));
    EXPECT_EQ(readFile("blocker"), "keep");

    // The temporary file's place is taken: the old file stays as it was.
    std::string base = path("w/cfg");
    ::mkdir(path("w").c_str(), 0755);
    // Puts a good version in place first; the folder made below at the temporary file's name then
    // stops the next save before it can reach that version.
    save(base, "old");
    std::string before = readFile("w/" + datName("cfg"));
    ::mkdir(path("w/" + datName("cfg") + ".tmp").c_str(), 0755);
    EXPECT_FALSE(FS::encodeXmlFile(base, d));
    EXPECT_EQ(readFile("w/" + datName("cfg")), before);
    EXPECT_EQ(tagOf(base), "old");
    ::rmdir(path("w/" + datName("cfg") + ".tmp").c_str());

    // A null document is refused and must not replace the file with an empty one.
    EXPECT_FALSE(FS::encodeXmlFile(base, nullptr));
    EXPECT_EQ(tagOf(base), "old");

    xml_free(d);
}

TEST_F(PlayerFiles, SaveIntoAReadOnlyFolderFails) {
    std::string base = path("w/cfg");
    ::mkdir(path("w").c_str(), 0755);
    save(base, "old");
    ::chmod(path("w").c_str(), 0555);
    // Some users, such as root, may write despite mode 0555. The save would then succeed and the
    // test would prove nothing, so it is skipped.
    if (::access(path("w").c_str(), W_OK) == 0) {
        ::chmod(path("w").c_str(), 0755);
        GTEST_SKIP()
            << "permissions do not bind for this user (FailedSaveReportsFalseAndLosesNothing covers it)";
    }
    XmlNode d = makeDoc("new", 1);
    EXPECT_FALSE(FS::encodeXmlFile(base, d));
    ::chmod(path("w").c_str(), 0755);
    EXPECT_EQ(tagOf(base), "old");
    xml_free(d);
}

// Runs each kind of damage through three situations: broken with no backup, broken with a good
// backup, and broken but overwritten by a save before anyone read it. In all three the damaged
// bytes must survive in the .corrupt file.
TEST_F(PlayerFiles, UnreadableFileIsKeptAsideNotOverwritten) {
    std::string good = "<Save v='good'/>";
    std::string truncatedText = scrambled("<Save v='x'><Item>");
    // XORs the plain text with a key of period 7 instead of 9, so it does not decode: the first
    // byte '<', 0x3C, becomes 0x3C ^ 0x11 = 0x2D.
    std::string wrongKey = good;
    for (size_t i = 0; i < wrongKey.size(); ++i)
        wrongKey[i] = char(wrongKey[i] ^ (0x11 + i % 7));
    // The fixed seed gives the same 300 bytes of noise in every run.
    std::mt19937 rng(5);
    std::string noise(300, '\0');
    for (char& c : noise)
        c = char(rng());
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {{"empty", ""},
                          {"noise", noise},
                          {"wrong key", wrongKey},
                          {"truncated", truncatedText},
                          {"other root", scrambled("<Profile/>")}};
    const std::string file = datName("userdata");
    for (const Case& c : cases) {
        // Clears what the previous case left behind, so that each one starts without a main file,
        // backup or quarantined copy.
        for (const char* f : {"", ".bak", ".corrupt"})
            ::unlink(path(file + f).c_str());
        const std::string base = path("userdata");

        // Read: quarantined with one log line, nothing to load.
        writeFile(file, c.bytes);
        {
            CapturedLog log;
            EXPECT_EQ(FS::decodeXmlFile(base, "Save"), nullptr) << c.what;
            int lines = 0;
            for (auto& l : log.lines)
                lines += l.find("unreadable player file") != std::string::npos;
            EXPECT_EQ(lines, 1) << c.what;
        }
        // The file is moved, not copied: its old name is free and the bytes sit under .corrupt.
        EXPECT_FALSE(fileExists(file)) << c.what;
        EXPECT_EQ(readFile(file + ".corrupt"), c.bytes) << c.what;
        // The next save does not touch the quarantined copy.
        save(base, "fresh");
        EXPECT_EQ(readFile(file + ".corrupt"), c.bytes) << c.what;
        EXPECT_EQ(tagOf(base), "fresh") << c.what;

        // With a good backup, the backup is read instead.
        ::unlink(path(file + ".corrupt").c_str());
        writeFile(file + ".bak", scrambled(good));
        writeFile(file, c.bytes);
        // The load does two things at once: it returns the backup and moves the broken main file
        // aside.
        EXPECT_EQ(tagOf(base), "good") << c.what;
        EXPECT_EQ(readFile(file + ".corrupt"), c.bytes) << c.what;

        // Saving over a broken file that nobody read: it is set aside, the backup survives.
        ::unlink(path(file + ".corrupt").c_str());
        writeFile(file, c.bytes);
        // A save normally turns the old main file into the backup. Here it must notice that the
        // old file is broken, or the damaged bytes would replace the only good copy.
        save(base, "newer");
        EXPECT_EQ(readFile(file + ".corrupt"), c.bytes) << c.what;
        EXPECT_EQ(readFile(file + ".bak"), scrambled(good)) << c.what;
        EXPECT_EQ(tagOf(base), "newer") << c.what;
    }
}

namespace {
// Takes every free file descriptor of the process for its lifetime.
struct NoFreeDescriptors {
    // Holds the limits found at the start, so that the destructor can put them back.
    rlimit old{};
    std::vector<int> fds;
    NoFreeDescriptors() {
        ::getrlimit(RLIMIT_NOFILE, &old);
        rlimit low = old;
        // A limit of at most 512 keeps the loop below short. Taking the minimum never raises a
        // limit that is already lower, so 256 stays 256.
        low.rlim_cur = std::min<rlim_t>(old.rlim_cur, 512);
        ::setrlimit(RLIMIT_NOFILE, &low);
        // Opens files until the limit is reached and open fails; from then on any other open in
        // the process fails too, whichever thread makes it.
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            fds.push_back(fd);
    }
    // The descriptors are given back first and the limit is restored after them.
    ~NoFreeDescriptors() {
        for (int fd : fds)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &old);
    }
};
} // namespace

// A main file that exists but cannot be read now differs from a broken one: it may be intact, so
// it is neither quarantined nor replaced. The load returns null even though a backup exists, and
// saves are refused until a read succeeds.
TEST_F(PlayerFiles, FileThatCannotBeReadNowIsKeptAndNotSavedOver) {
    const std::string file = datName("profile");
    const std::string base = path("profile");
    const std::string mine = scrambled("<Save v='mine'/>");
    const std::string older = scrambled("<Save v='older'/>");
    enum Way { NoDescriptors, Folder, Fifo, Device, DanglingLink };
    for (Way way : {NoDescriptors, Folder, Fifo, Device, DanglingLink}) {
        SCOPED_TRACE(way);
        ::system(("rm -rf '" + path(file) + "'*").c_str());
        writeFile(file + ".bak", older);
        if (way == NoDescriptors) writeFile(file, mine);
        if (way == Folder) ::mkdir(path(file).c_str(), 0755);
        if (way == Fifo) {
            ASSERT_EQ(::mkfifo(path(file).c_str(), 0644), 0);
        }
        // /dev/zero never ends, so reading it until end of file would run on for ever.
        if (way == Device) {
            ASSERT_EQ(::symlink("/dev/zero", path(file).c_str()), 0);
        }
        // Opening a dangling link fails as if no file were there, yet the name is taken; it must
        // not be treated as a first start.
        if (way == DanglingLink) {
            ASSERT_EQ(::symlink(path("nowhere").c_str(), path(file).c_str()), 0);
        }

        const int failedBefore = FS::failedSaves();
        // A FIFO without a writer would block a plain open for ever.
        auto load = std::async(std::launch::async, [&] {
            // Lives inside the task, so the descriptors are free again once the task has returned
            // and the checks below can open files.
            std::unique_ptr<NoFreeDescriptors> none(way == NoDescriptors ? new NoFreeDescriptors : nullptr);
            // Starts as Ok, so that Unreadable can only come from the call.
            FS::Load status = FS::Load::Ok;
            XmlNode d = FS::decodeXmlFile(base, "Save", &status);
            XmlNode again = FS::encodeXmlFile(base, d) ? d : nullptr;
            XmlNode fresh = makeDoc("fresh", 1);
            bool saved = FS::encodeXmlFile(base, fresh);
            xml_free(fresh);
            // The node is freed before its pointer is returned, so the caller may compare it with
            // null but must not follow it.
            xml_free(d);
            return std::make_tuple(d, status, saved, again);
        });
        if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Opening the writing end releases a reader stuck in open, so the task can finish;
            // otherwise waiting for it would hang the test as well. O_NONBLOCK keeps this open
            // from blocking in its turn.
            int unblock = ::open(path(file).c_str(), O_WRONLY | O_NONBLOCK);
            load.wait();
            ::close(unblock);
            FAIL() << "the load hangs";
        }
        auto [doc, status, saved, again] = load.get();
        EXPECT_EQ(doc, nullptr) << "the game starts on defaults";
        EXPECT_EQ(status, FS::Load::Unreadable);
        EXPECT_FALSE(saved) << "a save would rotate the unread file away";
        EXPECT_GT(FS::failedSaves(), failedBefore) << "the refusal counts for the summary at exit";
        EXPECT_FALSE(fileExists(file + ".corrupt"));
        EXPECT_EQ(readFile(file + ".bak"), older);
        EXPECT_TRUE(FS::isSaveRefused(base));
        if (way == NoDescriptors) {
            EXPECT_EQ(readFile(file), mine);
        }
        if (way == Folder) {
            struct stat st;
            EXPECT_TRUE(::stat(path(file).c_str(), &st) == 0 && S_ISDIR(st.st_mode));
        }

        // Once the file reads again, saves go on as usual.
        ::system(("rm -rf '" + path(file) + "'").c_str());
        if (way == NoDescriptors) writeFile(file, mine);
        // The main file was put back only in the descriptor case. In the others it is now absent,
        // so the backup "older" is loaded.
        EXPECT_EQ(tagOf(base), way == NoDescriptors ? "mine" : "older");
        // The successful load just above is what lifts the refusal.
        EXPECT_FALSE(FS::isSaveRefused(base));
        save(base, "fresh");
        EXPECT_EQ(tagOf(base), "fresh");
    }
}

// Each round writes a new broken file and reads it, which moves it to .corrupt and pushes the
// earlier copies one number up.
TEST_F(PlayerFiles, QuarantineKeepsTheLastFewBrokenCopies) {
    const std::string file = datName("userdata");
    const int broken = FS::kKeptCorrupt + 2;
    for (int i = 0; i < broken; ++i) {
        writeFile(file, "broken " + std::to_string(i));
        FS::Load status;
        EXPECT_EQ(FS::decodeXmlFile(path("userdata"), "Save", &status), nullptr);
        EXPECT_EQ(status, FS::Load::Broken);
    }
    // Newest without a number, then older ones; none beyond the limit.
    for (int k = 0; k < FS::kKeptCorrupt; ++k) {
        // With a limit of 3, five files would be written: .corrupt holds "broken 4", .corrupt.1
        // holds 3, .corrupt.2 holds 2, and .corrupt.3 must not exist.
        std::string name = file + ".corrupt" + (k ? "." + std::to_string(k) : "");
        EXPECT_EQ(readFile(name), "broken " + std::to_string(broken - 1 - k)) << name;
    }
    EXPECT_FALSE(fileExists(file + ".corrupt." + std::to_string(FS::kKeptCorrupt)));
}

TEST_F(PlayerFiles, MainFileIsNeverMissingWhileSaving) {
    const std::string base = path("profile");
    const std::string main = path(datName("profile"));
    save(base, "first");
    // Both values are shared between the watcher thread and the test, hence atomic.
    std::atomic<bool> done{false};
    std::atomic<int> missing{0};
    // Polls the main file's name during the saves. It would count a miss if a save moved the old
    // file away before the new one stood in its place.
    std::thread watcher([&] {
        struct stat st;
        while (!done)
            if (::stat(main.c_str(), &st) != 0) ++missing;
    });
    XmlNode d = makeDoc("next", 1);
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(FS::encodeXmlFile(base, d));
    done = true;
    watcher.join();
    xml_free(d);
    EXPECT_EQ(missing, 0) << "moments in which only the backup existed";
    EXPECT_EQ(tagOf(base), "next");
    // The same document was saved 300 times, so the backup, being the version before the last, has
    // the same bytes as the main file.
    EXPECT_EQ(readFile(datName("profile") + ".bak"), readFile(datName("profile")));
}
