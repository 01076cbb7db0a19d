// The factory: names looked up in the enemies document, the class each names, content errors.
#include "EnemyTest.h"
#include "battle/GameObj.h"
#include "data/FS.h"
#include "data/Scramble.h"
#include "data/XmlDB.h"
#include "enemies/EnemyFactory.h"
#include "enemies/EnemySheep.h"
#include "enemies/EnemySpawner.h"
#include "enemies/EnemyUndead.h"
#include "support/TestLog.h"
#include "files/FileUtils.h"
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace {
// The enemies document of a private package.
class EnemyFactoryTest : public EnemyTest {
protected:
    // Points the search path at a fresh, empty directory and then clears XmlDB, so an enemies
    // document cached by an earlier test can't be served in place of the one written here. Until
    // writeEnemies is called there is no document at all.
    void SetUp() override {
        EnemyTest::SetUp();
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/bh-enemies-XXXXXX";
        const char* d = mkdtemp(tmpl);
        ASSERT_NE(d, nullptr);
        dir_ = std::string(d) + "/";
        saved_ = eng::FileUtils::instance().getSearchPaths();
        eng::FileUtils::instance().setSearchPaths({dir_});
        XmlDB::getInstance()->clear();
    }
    void TearDown() override {
        // Enemies from newEnemy are autoreleased; draining first destroys those nobody retained
        // while the definitions and documents are still there.
        eng::ReleasePool::instance().drain();
        EnemyInfoMng::getInstance().clear();
        XmlDB::getInstance()->clear();
        eng::FileUtils::instance().setSearchPaths(saved_);
        std::string cmd = "rm -rf '" + dir_ + "'";
        // A directory that can't be removed is only reported; it doesn't fail the test.
        if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir_.c_str());
        EnemyTest::TearDown();
    }
    // Takes the text by value because it may be scrambled in place, which leaves the shared kDoc
    // readable for the next caller. A second call overwrites the file, but XmlDB must also be
    // cleared before the new text is sure to be read.
    void writeEnemies(std::string xml) {
        if (!scramble::kPlainXml) FS::xorData(&xml[0], xml.size());
        ::mkdir((dir_ + "Xml").c_str(), 0755);
        // The suffix comes from FS, so the file carries the name the loader looks for. Binary mode
        // and an explicit length keep scrambled bytes intact, zeros included.
        FILE* f = std::fopen((dir_ + "Xml/enemies" + FS::suffix()).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(xml.data(), 1, xml.size(), f);
        std::fclose(f);
    }

private:
    std::string dir_;
    std::vector<std::string> saved_;
};

// The pictures each class needs, one direction each.
std::string pics(bool undead = false) {
    // East alone is enough here: the factory test expects enemies with this single direction to
    // build.
    std::string s =
        "<States><Run><East><Ani frames='r_'/></East></Run><Die><East><Ani frames='d_'/></East></Die>";
    // Left out for HalfGhoul, which asks for the undead class and so must be refused for its
    // missing Fall.
    if (undead)
        s += "<Fall><East><Ani frames='f_'/></East></Fall><Resurrect><East><Ani "
             "frames='u_'/></East></Resurrect>";
    return s + "</States>";
}

// The first four entries are complete, one for each class. Those after them each lack something or
// misname it: the pictures, the type or the factory. Adjacent literals join before the + applies,
// so every sum has a std::string from pics() on one side.
const std::string kDoc = "<Enemies>"
                         "<Skeleton factory=\"soldier\" type=\"skelet\"><Health>60</Health>" +
                         pics() +
                         "</Skeleton>"
                         "<Ghoul factory=\"undead\" type=\"Skull\">" +
                         pics(true) +
                         "</Ghoul>"
                         "<Brood factory=\"spawner\" type=\"spider\">" +
                         pics() +
                         "</Brood>"
                         "<Golden factory=\"sheep\" type=\"sheep\">" +
                         pics() +
                         "</Golden>"
                         "<HalfGhoul factory=\"undead\" type=\"Skull\">" +
                         pics() +
                         "</HalfGhoul>"
                         "<Bare factory=\"soldier\" type=\"skelet\"/>"
                         "<NoType factory=\"soldier\"/>"
                         "<BadType factory=\"soldier\" type=\"dragon\"/>"
                         "<BadClass factory=\"Soldier\" type=\"skelet\"/>"
                         "<NoClass type=\"rat\"/>"
                         "</Enemies>";

// The class that was made, by name.
std::string classOfMade(Enemy* e) {
    // The soldier cast comes after the special classes, so it can't claim an object whose class
    // derives from SoldierEnemy.
    if (!e) return "none";
    if (dynamic_cast<EnemyUndead*>(e)) return "undead";
    if (dynamic_cast<EnemySpawner*>(e)) return "spawner";
    if (dynamic_cast<EnemySheep*>(e)) return "sheep";
    if (dynamic_cast<SoldierEnemy*>(e)) return "soldier";
    return "other";
}
} // namespace

TEST_F(EnemyFactoryTest, BuildsTheNamedEnemyOfItsClass) {
    writeEnemies(kDoc);
    CapturedLog log;
    struct Case {
        const char* name;
        const char* made;
        const char* logged;
    } cases[] = {
        {"Skeleton", "soldier", ""},
        {"Ghoul", "undead", ""},
        {"Brood", "spawner", ""},
        {"Golden", "sheep", ""},
        {"Nobody", "none", "no enemy 'Nobody'"},
        {"skeleton", "none", "no enemy 'skeleton'"}, // element names are exact
        {"", "none", "no enemy ''"},
        {"NoType", "none", "'NoType' has unknown type"},
        {"BadType", "none", "'BadType' has unknown type 'dragon'"},
        {"BadClass", "none", "'BadClass' has unknown factory 'Soldier'"},
        {"NoClass", "none", "'NoClass' has unknown factory"},
        // Content without the pictures of its class.
        {"Bare", "none", "'Bare' has no Run animation"},
        {"HalfGhoul", "none", "'HalfGhoul' has no Fall animation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so a message from an earlier name can't satisfy this one.
        log.lines.clear();
        Enemy* e = EnemyFactory::newEnemy(c.name);
        EXPECT_EQ(classOfMade(e), c.made);
        // An empty text means the log isn't checked, not that it must be silent. Otherwise one
        // line has to contain the text, and the first line logged is shown on failure.
        if (*c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << (log.lines.empty() ? "" : log.lines[0]);
        }
        if (e) {
            EXPECT_TRUE(e->isActive());
            // The single reference belongs to the release pool, which isn't drained inside the
            // loop, so the bare pointer stays valid for these checks.
            EXPECT_EQ(e->refCount(), 1u); // autoreleased: the caller retains it
            EXPECT_EQ(e->name(), c.name);
            EXPECT_EQ(e->state(), EnemyRun);
        }
    }
    XmlNode def = EnemyFactory::findDefinition("Ghoul");
    ASSERT_NE(def, nullptr);
    // The class comes from the factory attribute and the kind from type: "undead" and "Skull" for
    // Ghoul.
    EXPECT_EQ(EnemyFactory::classOf(def), EnemyClass::Undead);
    EXPECT_EQ(EnemyFactory::kindOf(def), EnemySkull);
    EXPECT_FLOAT_EQ(EnemyInfo(EnemyFactory::findDefinition("Skeleton")).getHealth(), 60.f);
}

TEST_F(EnemyFactoryTest, MissingOrBrokenDocumentMakesNothing) {
    EXPECT_EQ(EnemyFactory::newEnemy("Skeleton"), nullptr); // no document
    // Cut off inside Health, with no element closed. The test accepts either no enemy or an active
    // one.
    writeEnemies("<Enemies><Skeleton factory=\"soldier\" type=\"skelet\"><Health>6");
    // Drops whatever the lookup before the file existed may have left in XmlDB, so the next call
    // reads the new file.
    XmlDB::getInstance()->clear();
    Enemy* e = EnemyFactory::newEnemy("Skeleton"); // whatever the parser kept, no crash
    if (e) {
        EXPECT_TRUE(e->isActive());
    }
    // The length of 9 covers the two control bytes and the seven letters. The second escape ends
    // at the g, which is no hex digit.
    writeEnemies(std::string("\x01\x02garbage", 9));
    XmlDB::getInstance()->clear();
    EXPECT_EQ(EnemyFactory::newEnemy("Skeleton"), nullptr);
}
