// Search paths, whole-file reads and the writable directory.
#include <gtest/gtest.h>
#include "files/FileUtils.h"
#include "support/TestLog.h"
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace eng;

namespace {

class FilesTest : public ::testing::Test {
protected:
    std::string root, a, b;
    std::vector<std::string> savedPaths;
    std::string savedWritable;
    FileUtils& fu = FileUtils::instance();

    void SetUp() override {
        // mkdtemp() writes the real name over the X's, so it needs an array it may change, not a
        // string literal.
        char tmpl[] = "/tmp/bh-files-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        a = root + "/a";
        b = root + "/b";
        ASSERT_TRUE(makeDirectories(a + "/Xml/"));
        ASSERT_TRUE(makeDirectories(b + "/Xml/"));
        write(a + "/Xml/both.xml", "from a");
        write(b + "/Xml/both.xml", "from b");
        // The length is given because building from the literal alone would stop at the NUL and
        // keep one byte.
        write(b + "/only-b.txt", std::string("b\0b", 3));
        savedPaths = fu.getSearchPaths();
        savedWritable = fu.getWritablePath();
        // One path comes without a closing slash and one with it, so both spellings are covered.
        fu.setSearchPaths({a, b + "/"});
    }
    void TearDown() override {
        // These settings live in the process-wide FileUtils object, so they are put back before
        // another test sees them.
        fu.setSearchPaths(savedPaths);
        fu.setWritablePath(savedWritable);
        fu.setPopupNotify(true);
        std::string cmd = "rm -rf '" + root + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    // ASSERT_NE returns from the function it stands in, so this one must return void, and a
    // failure here ends write() but not its caller.
    static void write(const std::string& path, const std::string& text) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
};

TEST_F(FilesTest, SearchPathsFirstMatchWins) {
    EXPECT_EQ(fu.getSearchPaths()[0], a + "/"); // paths end in '/'
    EXPECT_EQ(fu.getStringFromFile("Xml/both.xml"), "from a");
    EXPECT_EQ(fu.fullPathForFilename("Xml/both.xml"), a + "/Xml/both.xml");
    auto data = fu.getFileData("only-b.txt");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->size(), 3u); // bytes as they are, NUL included
    EXPECT_TRUE(fu.isFileExist("only-b.txt"));

    // Passing true puts b in front, although it is already in the list, so its copy of both.xml
    // now wins over the one in a.
    fu.addSearchPath(b, true);
    EXPECT_EQ(fu.getStringFromFile("Xml/both.xml"), "from b");

    // A directory is not a file.
    EXPECT_FALSE(fu.isFileExist("Xml"));
    EXPECT_FALSE(fu.getFileData("Xml"));
}

TEST_F(FilesTest, AbsolutePathsPassUnchanged) {
    std::string abs = b + "/only-b.txt";
    EXPECT_EQ(fu.fullPathForFilename(abs), abs);
    EXPECT_TRUE(fu.getFileData(abs));
    // An absolute path is not looked up under the search paths.
    EXPECT_EQ(fu.fullPathForFilename("/Xml/both.xml"), "/Xml/both.xml");
    EXPECT_FALSE(fu.getFileData("/Xml/both.xml"));
}

TEST_F(FilesTest, MissingFilesAndTheNotice) {
    {
        CapturedLog log;
        EXPECT_FALSE(fu.getFileData("Xml/none.xml"));
        EXPECT_FALSE(fu.getStringFromFile("Xml/none.xml"));
        EXPECT_FALSE(fu.getFileData(""));
        // A name found nowhere comes back unchanged, not empty.
        EXPECT_EQ(fu.fullPathForFilename("Xml/none.xml"), "Xml/none.xml");
        EXPECT_TRUE(log.contains("Xml/none.xml"));
    }
    {
        CapturedLog log;
        fu.setPopupNotify(false);
        EXPECT_FALSE(fu.getFileData("Xml/none.xml"));
        EXPECT_TRUE(log.lines.empty());
        fu.setPopupNotify(true);
    }
}

TEST_F(FilesTest, OversizedFilesAreRefused) {
    write(a + "/big.bin", std::string(100000, 'x'));
    size_t saved = fu.getMaxFileSize();
    // The limit is inclusive: a file of 100000 bytes passes at 100000 and is refused at 99999.
    fu.setMaxFileSize(100000);
    EXPECT_EQ(fu.getFileData("big.bin")->size(), 100000u);
    fu.setMaxFileSize(99999);
    EXPECT_FALSE(fu.getFileData("big.bin"));
    // TearDown() does not restore this setting, so the test does it.
    fu.setMaxFileSize(saved);
}

TEST_F(FilesTest, WritablePathEndsInFiles) {
    // A closing files/ is added when the path lacks it: data becomes data/files/, while
    // other/files/ stays as it is.
    fu.setWritablePath(root + "/data");
    std::string w = fu.getWritablePath();
    EXPECT_EQ(w, root + "/data/files/");
    struct stat st;
    EXPECT_EQ(::stat(w.c_str(), &st), 0); // created when asked for
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    fu.setWritablePath(root + "/other/files/");
    EXPECT_EQ(fu.getWritablePath(), root + "/other/files/");
}

} // namespace
