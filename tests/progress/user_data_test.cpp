// The user-data store: keys and their text forms, the dirty flag, where the file lives, and
// what happens when the file cannot be read or written.
#include "ProgressTest.h"
#include <sys/stat.h>

class UserDataTest : public ProgressTest {};

TEST_F(UserDataTest, KeysKeepTheirFirstWriteOrderAndTheirTypesThroughTheFile) {
    start();
    ud_set_int(7, "b_int");
    ud_set_bool(true, "a_bool");
    ud_set_float(1.0f / 3.0f, "c_float");
    ud_set_string("Zoë & <co>", "d_str");
    ud_set_int(8, "b_int"); // a second write keeps one element in its place
    EXPECT_TRUE(ud_serialize());

    std::string text = plain(ud());
    EXPECT_NE(text.find("<b_int>8</b_int>"), std::string::npos) << text;
    EXPECT_LT(text.find("<b_int>"), text.find("<a_bool>"));
    EXPECT_LT(text.find("<a_bool>1</a_bool>"), text.find("<c_float>0.333333</c_float>")) << text;
    EXPECT_EQ(text.find("<b_int>", text.find("<b_int>") + 1), std::string::npos);

    start();
    EXPECT_EQ(ud_get_int("b_int", 0), 8);
    EXPECT_TRUE(ud_get_bool("a_bool", false));
    EXPECT_FLOAT_EQ(ud_get_float("c_float", 0), 0.333333f);
    EXPECT_EQ(ud_get_string("d_str", ""), "Zoë & <co>");
    EXPECT_EQ(ud_get_int("missing", -4), -4);
    EXPECT_EQ(ud_get_string("missing", "def"), "def");
}

TEST_F(UserDataTest, KeysThatCannotBeElementNamesAreRefusedAndTheFileStillReads) {
    start();
    for (const char* bad : {"", "1abc", "with space", "a<b", "x/y", "\xc3\xa9"}) {
        ud_set_int(5, bad);
        ud_set_string("v", bad);
        EXPECT_FALSE(ud_has_key(bad)) << bad;
        EXPECT_EQ(ud_get_int(bad, -1), -1) << bad;
    }
    ud_set_string(nullptr, "nothing");
    EXPECT_FALSE(ud_has_key("nothing"));
    ud_set_int(1, "item_7_purchased");
    ASSERT_TRUE(ud_serialize());
    start();
    EXPECT_EQ(ud_get_int("item_7_purchased", 0), 1);
}

TEST_F(UserDataTest, TheFileIsWrittenOnlyAfterAChange) {
    start();
    ud_set_int(1, "k");
    ASSERT_TRUE(ud_serialize());
    ASSERT_EQ(::unlink(path(ud()).c_str()), 0);
    EXPECT_TRUE(ud_serialize()); // nothing changed: nothing written, and nothing is pending
    EXPECT_FALSE(fileExists(ud()));
    ud_set_int(2, "k");
    EXPECT_TRUE(ud_serialize());
    EXPECT_TRUE(fileExists(ud()));
}

TEST_F(UserDataTest, TheFileLivesInTheParentOfTheWritableFolderFoundAsAPath) {
    // Extra slashes and dot parts must not shift the parent the way cutting characters would.
    ::mkdir(path("home").c_str(), 0755);
    ::mkdir(path("home/sub").c_str(), 0755);
    eng::FileUtils::instance().setWritablePath(dir_ + "home/./sub/../files/");
    EXPECT_EQ(UserData::folder(), dir_ + "home/");
    start();
    ud_set_int(3, "k");
    ASSERT_TRUE(ud_serialize());
    EXPECT_TRUE(fileExists(ud()));

    CapturedLog log;
    EXPECT_EQ(UserData::folderOf("/files/"), "/files/"); // the root is no place for the player's data
    EXPECT_TRUE(log.contains("is not a folder the game can write"));
}

// A file that does not read is never replaced by a fresh store: it is kept aside and the
// backup read, and only a file that is absent starts a new player.
TEST_F(UserDataTest, AnUnreadableFileIsKeptAsideAndItsBackupRead) {
    struct Case {
        const char* name;
        const char* main; // null: no main file
        const char* bak;  // null: no backup
        int gems;         // expected "gem" after start, -1 for the default
    };
    const Case cases[] = {
        {"torn main, good backup", "<root><gem>40", "<root><gem>41</gem></root>", 41},
        {"foreign root, good backup", "<Profile><gem>9</gem></Profile>", "<root><gem>42</gem></root>", 42},
        {"empty main, good backup", "", "<root><gem>43</gem></root>", 43},
        {"missing main, good backup", nullptr, "<root><gem>44</gem></root>", 44},
        {"torn main, no backup", "<root><gem>4", nullptr, -1},
        {"absent", nullptr, nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* s : {"", ".bak", ".corrupt", ".tmp"})
            ::unlink(path(ud(s)).c_str());
        if (c.main) playerFile(ud(), c.main);
        if (c.bak) playerFile(ud(".bak"), c.bak);
        CapturedLog log;
        start();
        EXPECT_EQ(ud_get_int("gem", -1), c.gems);
        bool broken = c.main != nullptr;
        if (broken) {
            EXPECT_EQ(plain(ud(".corrupt")), c.main);
            EXPECT_TRUE(log.contains("kept as")) << "the log says where the broken file went";
        }
        // The run goes on writing, and the broken copy survives it.
        ud_set_int(77, "later");
        EXPECT_TRUE(ud_serialize());
        if (broken) {
            EXPECT_EQ(plain(ud(".corrupt")), c.main);
        }
        if (c.gems >= 0) {
            EXPECT_NE(plain(ud()).find("<gem>" + std::to_string(c.gems) + "</gem>"), std::string::npos);
        }
    }
}

TEST_F(UserDataTest, AFileThatCannotBeOpenedIsNeverWrittenOver) {
    // A folder where the file should be reads as neither missing nor a document.
    ::unlink(path(ud()).c_str());
    ::unlink(path(ud(".bak")).c_str());
    ASSERT_EQ(::mkdir(path(ud()).c_str(), 0755), 0);
    writeFile(ud() + "/keep", "precious");
    start();
    ud_set_int(5, "k");
    ud_serialize();
    // Whether the data layer moved it aside or left it, what it held is still there.
    EXPECT_TRUE(readFile(ud() + "/keep") == "precious" || readFile(ud(".corrupt") + "/keep") == "precious");
}

TEST_F(UserDataTest, AFailedWriteKeepsTheChangeForTheNextWrite) {
    start();
    ud_set_int(1, "k");
    ASSERT_TRUE(ud_serialize());
    // The temporary file cannot be made while a folder holds its name.
    ASSERT_EQ(::mkdir(path(ud(".tmp")).c_str(), 0755), 0);
    ud_set_int(2, "k");
    EXPECT_FALSE(ud_serialize());
    EXPECT_TRUE(UserData::getInstance().isDirty());
    EXPECT_NE(plain(ud()).find("<k>1</k>"), std::string::npos);
    ::rmdir(path(ud(".tmp")).c_str());
    EXPECT_TRUE(ud_serialize());
    EXPECT_NE(plain(ud()).find("<k>2</k>"), std::string::npos);
}

TEST_F(UserDataTest, ABatchWritesOnceAtItsEnd) {
    start();
    ud_set_int(1, "a");
    ASSERT_TRUE(ud_serialize());
    {
        UserDataBatch outer;
        ud_set_int(2, "a");
        EXPECT_FALSE(ud_serialize()); // not on disk yet, and the caller must not think so
        {
            UserDataBatch inner;
            ud_set_int(3, "b");
            EXPECT_FALSE(inner.commit());
        }
        EXPECT_NE(plain(ud()).find("<a>1</a>"), std::string::npos);
        EXPECT_TRUE(outer.commit());
    }
    std::string text = plain(ud());
    EXPECT_NE(text.find("<a>2</a>"), std::string::npos);
    EXPECT_NE(text.find("<b>3</b>"), std::string::npos);
}
