// The factory: names looked up in the enemies document, the class seam and content errors.
#include "EnemyTest.h"
#include "battle/GameObj.h"
#include "data/FS.h"
#include "data/Scramble.h"
#include "data/XmlDB.h"
#include "enemies/EnemyFactory.h"
#include "files/FileUtils.h"
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace {
// The enemies document of a private package, with every class registered to a maker that
// logs "class:name;" and builds a plain object (or fails, when told to).
class EnemyFactoryTest : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        char tmpl[] = "/tmp/bh-enemies-XXXXXX";
        const char* d = mkdtemp(tmpl);
        ASSERT_NE(d, nullptr);
        dir_ = std::string(d) + "/";
        saved_ = eng::FileUtils::instance().getSearchPaths();
        eng::FileUtils::instance().setSearchPaths({dir_});
        XmlDB::getInstance()->clear();
        EnemyFactory::clearClasses();
    }
    void TearDown() override {
        EnemyFactory::clearClasses();
        eng::ReleasePool::instance().drain();
        EnemyInfoMng::getInstance().clear();
        XmlDB::getInstance()->clear();
        eng::FileUtils::instance().setSearchPaths(saved_);
        std::string cmd = "rm -rf '" + dir_ + "'";
        if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir_.c_str());
        EnemyTest::TearDown();
    }
    void writeEnemies(std::string xml) {
        if (!scramble::kPlainXml) FS::xorData(&xml[0], xml.size());
        ::mkdir((dir_ + "Xml").c_str(), 0755);
        FILE* f = std::fopen((dir_ + "Xml/enemies" + FS::suffix()).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(xml.data(), 1, xml.size(), f);
        std::fclose(f);
    }
    void registerAll(bool fail = false) {
        for (EnemyClass c : {EnemyClass::Soldier, EnemyClass::Undead, EnemyClass::Spawner, EnemyClass::Sheep})
            EnemyFactory::registerClass(c, [this, c, fail](XmlNode def) -> GameObj* {
                log_ += std::string(enemyClassName(c)) + ":" + xml_name(def)->c_str() + ";";
                return fail ? nullptr : GameObj::create();
            });
    }
    std::string log_;

private:
    std::string dir_;
    std::vector<std::string> saved_;
};

const char* const kDoc = "<Enemies>"
                         "<Skeleton factory=\"soldier\" type=\"skelet\"><Health>60</Health></Skeleton>"
                         "<Ghoul factory=\"undead\" type=\"Skull\"/>"
                         "<Brood factory=\"spawner\" type=\"spider\"/>"
                         "<Golden factory=\"sheep\" type=\"sheep\"/>"
                         "<NoType factory=\"soldier\"/>"
                         "<BadType factory=\"soldier\" type=\"dragon\"/>"
                         "<BadClass factory=\"Soldier\" type=\"skelet\"/>"
                         "<NoClass type=\"rat\"/>"
                         "</Enemies>";
} // namespace

TEST_F(EnemyFactoryTest, BuildsTheNamedEnemyThroughItsClass) {
    writeEnemies(kDoc);
    registerAll();
    struct Case {
        const char* name;
        bool made;
        const char* log;
    } cases[] = {
        {"Skeleton", true, "soldier:Skeleton;"},
        {"Ghoul", true, "undead:Ghoul;"},
        {"Brood", true, "spawner:Brood;"},
        {"Golden", true, "sheep:Golden;"},
        {"Nobody", false, ""},
        {"skeleton", false, ""}, // element names are exact
        {"", false, ""},
        {"NoType", false, ""},
        {"BadType", false, ""},
        {"BadClass", false, ""},
        {"NoClass", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        GameObj* e = EnemyFactory::newEnemy(c.name);
        EXPECT_EQ(e != nullptr, c.made);
        EXPECT_EQ(log_, c.log);
        if (e) {
            EXPECT_TRUE(e->isActive());
            EXPECT_EQ(e->refCount(), 1u); // autoreleased: the caller retains it
        }
    }
    XmlNode def = EnemyFactory::findDefinition("Ghoul");
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(EnemyFactory::classOf(def), EnemyClass::Undead);
    EXPECT_EQ(EnemyFactory::kindOf(def), EnemySkull);
    EXPECT_FLOAT_EQ(EnemyInfo(EnemyFactory::findDefinition("Skeleton")).getHealth(), 60.f);
}

TEST_F(EnemyFactoryTest, UnregisteredOrFailingClassesMakeNothing) {
    writeEnemies(kDoc);
    EXPECT_FALSE(EnemyFactory::hasClass(EnemyClass::Soldier));
    EXPECT_EQ(EnemyFactory::newEnemy("Skeleton"), nullptr);

    registerAll(true);
    EXPECT_TRUE(EnemyFactory::hasClass(EnemyClass::Soldier));
    EXPECT_EQ(EnemyFactory::newEnemy("Skeleton"), nullptr);
    EXPECT_EQ(log_, "soldier:Skeleton;");

    EnemyFactory::registerClass(EnemyClass::Soldier, nullptr);
    EnemyFactory::registerClass(EnemyClass::Unknown, [](XmlNode) { return GameObj::create(); });
    EXPECT_FALSE(EnemyFactory::hasClass(EnemyClass::Soldier));
    EXPECT_FALSE(EnemyFactory::hasClass(EnemyClass::Unknown));
    EXPECT_EQ(EnemyFactory::newEnemy("BadClass"), nullptr);
    EXPECT_TRUE(EnemyFactory::hasClass(EnemyClass::Undead));
}

TEST_F(EnemyFactoryTest, MissingOrBrokenDocumentMakesNothing) {
    registerAll();
    EXPECT_EQ(EnemyFactory::newEnemy("Skeleton"), nullptr); // no document
    writeEnemies("<Enemies><Skeleton factory=\"soldier\" type=\"skelet\"><Health>6");
    XmlDB::getInstance()->clear();
    GameObj* e = EnemyFactory::newEnemy("Skeleton"); // whatever the parser kept, no crash
    if (e) {
        EXPECT_TRUE(e->isActive());
    }
    writeEnemies(std::string("\x01\x02garbage", 9));
    XmlDB::getInstance()->clear();
    EXPECT_EQ(EnemyFactory::newEnemy("Skeleton"), nullptr);
}
