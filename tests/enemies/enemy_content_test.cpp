// The sample enemies of the content pack: every definition builds, names a class and a kind,
// and every animation it names has its frames in the atlas the levels load.
#include "EnemyTest.h"
#include "data/AtlasMng.h"
#include "data/ResourceMng.h"
#include "data/XmlDB.h"
#include "enemies/EnemyDef.h"
#include "enemies/EnemyFactory.h"
#include "files/FileUtils.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"
#include <functional>
#include <set>

namespace {
class EnemyContentTest : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        saved_ = eng::FileUtils::instance().getSearchPaths();
        eng::FileUtils::instance().setSearchPaths({std::string(BH_ASSETS_DIR) + "/"});
        XmlDB::getInstance()->clear();
    }
    void TearDown() override {
        eng::ReleasePool::instance().drain();
        EnemyInfoMng::getInstance().clear();
        XmlDB::getInstance()->clear();
        AtlasMng::getInstance().clearCache();
        eng::SpriteFrameCache::instance().removeSpriteFrames();
        eng::TextureCache::instance().removeAllTextures();
        eng::FileUtils::instance().setSearchPaths(saved_);
        EnemyTest::TearDown();
    }
    std::vector<std::string> saved_;
};

void eachElement(XmlNode e, const std::function<void(XmlNode)>& f) {
    for (XmlNode c = xml_child_first(e); c; c = xml_ordered(c)) {
        f(c);
        eachElement(c, f);
    }
}
} // namespace

TEST_F(EnemyContentTest, SampleEnemiesParse) {
    XmlNode root = XmlDB::getInstance()->getDoc(XmlDBEnemies);
    ASSERT_NE(root, nullptr);
    AtlasMng::getInstance().addSpriteFramesWithFile("Images/mobs_0.plist");
    std::set<std::string> names;
    for (XmlNode def = xml_child_first(root); def; def = xml_ordered(def)) {
        std::string name = xml_name(def)->c_str();
        if (name == "HeroBomber") continue; // the hero's own sheet and states: its tests check them
        SCOPED_TRACE(name);
        names.insert(name);
        EXPECT_NE(EnemyFactory::classOf(def), EnemyClass::Unknown);
        EXPECT_GE(EnemyFactory::kindOf(def), 0);
        XmlNode states = xml_child(def, "States");
        EXPECT_NE(xml_child(states, "Run"), nullptr);
        EXPECT_NE(xml_child(states, "Die"), nullptr);
        if (EnemyFactory::classOf(def) == EnemyClass::Undead) {
            EXPECT_NE(xml_child(states, "Fall"), nullptr);
            EXPECT_NE(xml_child(states, "Resurrect"), nullptr);
        }
        int anis = 0;
        eachElement(def, [&](XmlNode e) {
            if (!(*xml_name(e) == "Ani")) return;
            ++anis;
            std::string first = xml_attr_str(e, "frames") + "00.png";
            EXPECT_NE(eng::SpriteFrameCache::instance().spriteFrameByName(first), nullptr) << first;
        });
        EXPECT_GT(anis, 0);
        for (XmlNode t = xml_child(xml_child(def, "Resource"), "Texture"); t; t = xml_next(t))
            EXPECT_NE(eng::TextureCache::instance().addImage("Images/" + xml_txt_str(t)), nullptr);
        EXPECT_TRUE(EnemyHealthBarInfo::read(def).present);
    }
    // The sample level's waves name Skeleton.
    EXPECT_EQ(names, (std::set<std::string>{"Skeleton", "Bat", "Zombie"}));

    auto skel = eng::RefPtr<EnemyInfo>::adopt(EnemyInfoMng::getInstance().info(xml_child(root, "Skeleton")));
    EXPECT_FLOAT_EQ(skel->getHealth(), 60);
    EXPECT_DOUBLE_EQ(skel->getCash(), 5);
    EXPECT_FALSE(skel->flying());
    EXPECT_EQ(flags(*skel), "");
    EXPECT_NE(enemyDieSound(xml_child(root, "Skeleton")), nullptr);
    EnemyInfo bat(xml_child(root, "Bat"));
    EXPECT_TRUE(bat.flying());
    EXPECT_EQ(flags(bat), "1 5 ");
    EXPECT_FLOAT_EQ(enemyShadowHeight(xml_child(root, "Bat")), 40);
    EXPECT_EQ(flags(EnemyInfo(xml_child(root, "Zombie"))), "4 ");
    EXPECT_EQ(UndeadInfo::read(xml_child(root, "Zombie")).resurrectCount, 1);
}

TEST_F(EnemyContentTest, WaveResourcesFollowTheEnemyDefinitions) {
    XmlNode res = parse("<Resource><Enemy>Zombie</Enemy><Enemy>Nobody</Enemy></Resource>");
    ResourceMng::getInstance().preload(res, nullptr);
    EXPECT_NE(eng::TextureCache::instance().textureForKey("Images/mobs_0.png"), nullptr);
    EXPECT_NE(eng::TextureCache::instance().textureForKey("Images/headstone.png"), nullptr);
}
