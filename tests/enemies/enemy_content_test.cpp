// The sample enemies of the content pack: every definition builds, names a class and a kind,
// every animation it names has its frames in the atlases the levels load, every kind has one,
// and the sample level's waves name them.
#include "ShippedPackTest.h"
#include "data/AtlasMng.h"
#include "data/ResourceMng.h"
#include "data/XmlDB.h"
#include "enemies/EnemyDef.h"
#include "base/Directions.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyFactory.h"
#include "files/FileUtils.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"
#include <functional>
#include <set>

namespace {
// The inherited SetUp leaves the shipped assets as the sole search path, so names used below
// resolve inside the pack. TearDown empties the frame and texture caches, so a picture one test
// loaded can't satisfy a lookup in the next.
class EnemyContentTest : public ShippedPackTest {
protected:
    // The base calls this at both ends of a test. On the way out it runs after the release pool is
    // drained and before XmlDB is cleared, so the definitions go before the documents they were
    // read from.
    void clearDefinitions() override { EnemyInfoMng::getInstance().clear(); }
};

// Walks depth first, handing each element to f before its children. The element e itself is not
// passed, and one without children ends the walk at once.
void eachElement(XmlNode e, const std::function<void(XmlNode)>& f) {
    for (XmlNode c = xml_child_first(e); c; c = xml_ordered(c)) {
        f(c);
        eachElement(c, f);
    }
}
} // namespace

TEST_F(EnemyContentTest, SampleEnemiesParseAndBuild) {
    XmlNode root = XmlDB::getInstance()->getDoc(XmlDBEnemies);
    ASSERT_NE(root, nullptr);
    // Both atlases must be in before the loop, because the frame checks below only look names up
    // in the cache and load nothing themselves.
    AtlasMng::getInstance().addSpriteFramesWithFile("Images/mobs_0.plist");
    AtlasMng::getInstance().addSpriteFramesWithFile("Images/mobs_1.plist");
    std::set<std::string> names;
    std::set<int> kinds;
    for (XmlNode def = xml_child_first(root); def; def = xml_ordered(def)) {
        std::string name = xml_name(def)->c_str();
        if (name == "HeroBomber") continue; // the hero's own sheet and states: its tests check them
        SCOPED_TRACE(name);
        names.insert(name);
        kinds.insert(EnemyFactory::kindOf(def));
        EXPECT_NE(EnemyFactory::classOf(def), EnemyClass::Unknown);
        XmlNode states = xml_child(def, "States");
        // An undead definition is checked for four states in eight directions, 32 elements in all;
        // the other classes need 16.
        std::vector<const char*> needed = {"Run", "Die"};
        if (EnemyFactory::classOf(def) == EnemyClass::Undead)
            needed.insert(needed.end(), {"Fall", "Resurrect"});
        for (const char* st : needed)
            for (int d = 0; d < 8; ++d)
                EXPECT_NE(xml_child(xml_child(states, st), Directions::typeToName(d)), nullptr)
                    << st << " " << d;
        int anis = 0;
        eachElement(def, [&](XmlNode e) {
            if (!(*xml_name(e) == "Ani") || xml_attr_str(e, "frames").empty()) return;
            ++anis;
            // The frames attribute is a prefix: "w_run_" gives "w_run_00.png". Only this first
            // frame is looked up, so a gap later in the sequence goes unnoticed here.
            std::string first = xml_attr_str(e, "frames") + "00.png";
            EXPECT_NE(eng::SpriteFrameCache::instance().spriteFrameByName(first), nullptr) << first;
        });
        // Without this count, a definition with no usable Ani would pass, since the walk would
        // have checked nothing.
        EXPECT_GT(anis, 0);
        for (XmlNode t = xml_child(xml_child(def, "Resource"), "Texture"); t; t = xml_next(t))
            EXPECT_NE(eng::TextureCache::instance().addImage("Images/" + xml_txt_str(t)), nullptr);
        EXPECT_TRUE(EnemyHealthBarInfo::read(def).present);
        // Checked both ways: a flyer must have a Shadow element, and a walker must not.
        EXPECT_EQ(EnemyInfo(def).flying(), xml_child(def, "Shadow") != nullptr);
        if (XmlNode spawn = xml_child(def, "Spawn")) {
            EXPECT_NE(EnemyFactory::findDefinition(xml_attr_str(spawn, "mob")), nullptr);
        }
        eng::RefPtr<Enemy> made(EnemyFactory::newEnemy(name));
        EXPECT_NE(made, nullptr);
    }
    // Gathered over all definitions but HeroBomber, which was skipped before its kind was noted
    // and so can't stand in for a missing one.
    for (int k = 0; k < EnemyKindCount; ++k)
        EXPECT_TRUE(kinds.count(k)) << "kind " << k;

    // adopt takes over the reference that info() returns instead of adding another, so the
    // RefPtr's release balances it.
    auto skel = eng::RefPtr<EnemyInfo>::adopt(EnemyInfoMng::getInstance().info(xml_child(root, "Skeleton")));
    EXPECT_FLOAT_EQ(skel->getHealth(), 60);
    EXPECT_DOUBLE_EQ(skel->getCash(), 5);
    EXPECT_FALSE(skel->flying());
    // The helper writes each flag number followed by a space, hence the trailing space in "1 5 "
    // and the empty text for none.
    EXPECT_EQ(flags(*skel), "");
    EXPECT_NE(enemyDieSound(xml_child(root, "Skeleton")), nullptr);
    EnemyInfo bat(xml_child(root, "Bat"));
    EXPECT_TRUE(bat.flying());
    EXPECT_EQ(flags(bat), "1 5 ");
    EXPECT_EQ(flags(EnemyInfo(xml_child(root, "Zombie"))), "4 ");
    EXPECT_EQ(UndeadInfo::read(xml_child(root, "Zombie")).resurrectCount, 1);
}

TEST_F(EnemyContentTest, SampleLevelWavesNameKnownEnemiesAndShowEveryKind) {
    XmlNode level = XmlDB::parseXmlFile("Levels/sample01");
    ASSERT_NE(level, nullptr);
    XmlNode waves = xml_child(level, "Waves");
    for (const char* mode : {"Campaign", "Survival"}) {
        SCOPED_TRACE(mode);
        std::set<int> kinds;
        int count = 0;
        // The count goes up in the loop header, once per wave, whatever the number of groups in
        // it.
        for (XmlNode w = xml_child(xml_child(waves, mode), "Wave"); w; w = xml_next(w), ++count)
            for (XmlNode g = xml_child(w, "Group"); g; g = xml_next(g)) {
                XmlNode def = EnemyFactory::findDefinition(xml_attr_str(g, "mob"));
                ASSERT_NE(def, nullptr) << xml_attr_str(g, "mob");
                // A missing count reads as 0 and fails, while a missing rate reads as 2 and
                // passes.
                EXPECT_GT(xml_attr_int(g, "count", 0), 0);
                EXPECT_GT(xml_attr_float(g, "rate", 2), 0);
                kinds.insert(EnemyFactory::kindOf(def));
                // A kind that appears only as a spawner's child still counts as shown. This goes
                // one level down: a Spawn in the child's own definition is not followed.
                if (XmlNode spawn = xml_child(def, "Spawn"))
                    kinds.insert(
                        EnemyFactory::kindOf(EnemyFactory::findDefinition(xml_attr_str(spawn, "mob"))));
            }
        // Only the campaign has to show every kind; survival is held to its number of waves alone.
        if (std::string(mode) == "Campaign") {
            EXPECT_GE(count, 6);
            EXPECT_EQ(kinds.size(), size_t(EnemyKindCount));
        } else {
            EXPECT_GE(count, 3);
        }
    }
    xml_free(level);
}

TEST_F(EnemyContentTest, WaveResourcesFollowTheEnemyDefinitions) {
    XmlNode res = parse("<Resource><Enemy>Zombie</Enemy><Enemy>Nobody</Enemy></Resource>");
    ResourceMng::getInstance().preload(res, nullptr);
    // The resource element names enemies and no files, so both textures must have come through
    // Zombie's definition. textureForKey only finds what is already loaded, so it can't hide a
    // failed preload as addImage would.
    EXPECT_NE(eng::TextureCache::instance().textureForKey("Images/mobs_1.png"), nullptr);
    EXPECT_NE(eng::TextureCache::instance().textureForKey("Images/headstone.png"), nullptr);
}
