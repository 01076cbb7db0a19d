// The sample towers and projectiles of the content pack: every kind builds with at least three
// levels whose projectiles exist and whose pictures are in the atlas; every projectile builds;
// the range display of the game document shows its sprites at the range's size.
#include "enemies/ShippedPackTest.h"
#include "data/AtlasMng.h"
#include "data/XmlDB.h"
#include "files/FileUtils.h"
#include "render/Sprite.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"
#include "towers/BaseBullet.h"
#include "towers/BulletFactory.h"
#include "towers/BulletInfo.h"
#include "towers/Lightning.h"
#include "towers/TowerFactory.h"
#include "towers/TowerRange.h"
#include "towers/TowerTypes.h"

namespace {

// Fixture for checks on the shipped documents themselves: towers and projectiles are built through
// their factories, and the names they refer to are looked up in the projectile document and the
// sprite frame cache.
class TowerContent : public ShippedPackTest {
protected:
    // BulletInfoMng is a singleton and outlives a single test, so it is emptied here; otherwise
    // definitions read by one test could still answer in another.
    void clearDefinitions() override { BulletInfoMng::getInstance().clear(); }
    static bool hasFrames(XmlNode sprite) {
        // "frames" holds only a name prefix, and the frame number is appended to it: "abc_" is
        // looked up as "abc_00.png". Only frame 00 is tested, so a gap later in an animation does
        // not show here. An empty prefix counts as missing.
        std::string prefix = xml_attr_str(xml_child(sprite, "Ani"), "frames");
        return !prefix.empty() && eng::SpriteFrameCache::instance().spriteFrameByName(prefix + "00.png");
    }
};

TEST_F(TowerContent, EveryKindHasThreeLevelsWithProjectilesAndPictures) {
    XmlNode bullets = XmlDB::getInstance()->getDoc(XmlDBBullets);
    ASSERT_NE(bullets, nullptr);
    for (int type = 0; type < 7; ++type) {
        SCOPED_TRACE(TowerFactory::definitionName(type));
        eng::RefPtr<Tower> t = TowerFactory::newTower(type);
        ASSERT_NE(t, nullptr);
        EXPECT_GE(t->levelCount(), 3);
        // Starts below zero so that a first level of power 0 would still pass; from then on each
        // level must be strictly stronger, and equal power fails.
        double last = -1;
        for (int level = 0; level < t->levelCount(); ++level) {
            const TowerUpgradeInfo* u = t->getUpgradeInfo(level);
            EXPECT_NE(xml_child(bullets, u->info().bullet.c_str()), nullptr) << u->info().bullet;
            EXPECT_GT(u->info().price, 0);
            EXPECT_TRUE(hasFrames(xml_child(u->elem(), "Idle"))) << "level " << level;
            EXPECT_TRUE(hasFrames(xml_child(u->elem(), "Fire"))) << "level " << level;
            EXPECT_GT(t->getPowerInUpgrade(level), last) << "each level stronger";
            last = t->getPowerInUpgrade(level);
        }
        // A turret picks its frame by angle, so its idle animation must hold one picture per
        // direction: 16 frames give steps of 360 / 16 = 22.5 degrees. With another count the
        // picture would no longer match the aim. Kinds that do not rotate skip this.
        if (dynamic_cast<RotateTower*>(t.get())) {
            auto* idle = dynamic_cast<TurretSpr*>(t->idleSprite());
            ASSERT_NE(idle, nullptr);
            ASSERT_NE(idle->getAnimation(), nullptr);
            EXPECT_EQ(idle->getAnimation()->frameCount(), 16u) << "a direction sheet";
        }
    }
}

TEST_F(TowerContent, EveryProjectileBuildsWithItsPictures) {
    XmlNode bullets = XmlDB::getInstance()->getDoc(XmlDBBullets);
    loadTowerArt();
    int n = 0;
    for (XmlNode def = xml_child_first(bullets); def; def = xml_ordered(def), ++n) {
        std::string name = xml_name(def)->c_str();
        SCOPED_TRACE(name);
        BaseBullet* b = BulletFactory::newBullet(name);
        ASSERT_NE(b, nullptr);
        XmlNode img = xml_child(def, "Image"), expl = xml_child(def, "Expl");
        // Lightning is left out because its picture is not checked as numbered frames; the bolt's
        // texture is checked further down instead.
        if (img && b->bulletType() != BulletKindLightning) {
            EXPECT_TRUE(hasFrames(img));
        }
        if (expl) {
            EXPECT_TRUE(hasFrames(expl));
        }
        if (auto* l = dynamic_cast<Lightning*>(b)) {
            ASSERT_NE(l->bolt(), nullptr);
            EXPECT_NE(l->bolt()->texture(), nullptr) << "the lightning texture loads";
            EXPECT_GT(l->bolt()->bodyUV().size.width, 0);
        }
    }
    // Guards against an empty or cut-down document, for which the loop would run few times or not
    // at all and the test would pass without checking anything.
    EXPECT_GE(n, 6);
}

TEST_F(TowerContent, TheRangeDisplayScalesItsSpritesToTheRange) {
    XmlNode elem = xml_child(XmlDB::getInstance()->getDoc(XmlDBGame), "TowerRange");
    ASSERT_NE(elem, nullptr);
    TowerRange* r = TowerRange::createFromXml(elem);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->bottom(), nullptr);
    ASSERT_NE(r->top(), nullptr);
    EXPECT_FALSE(r->isVisible());
    float w = r->bottom()->getContentSize().width;
    // The range is a radius while the sprite's width spans the diameter, so the scale is 2 x range
    // / width: with a range of w / 2 that is exactly 1.
    r->show(TowerColorBad, w / 2);
    EXPECT_TRUE(r->isVisible());
    EXPECT_FLOAT_EQ(r->bottom()->getScale(), 1) << "a range of half the sprite's width";
    EXPECT_EQ(r->currentColor().r, r->badColor().r);
    EXPECT_GT(r->vertexCount(), 0u);
    EXPECT_NE(r->bottom()->getActionByTag(TowerRange::kSpinTag), nullptr);
    // Called while already visible: the second call must replace both size and colour. A range of
    // w needs a diameter of 2w, hence scale 2. As w was measured on the bottom sprite, the top one
    // is expected to scale alike.
    r->show(TowerColorGood, w);
    EXPECT_FLOAT_EQ(r->top()->getScale(), 2);
    EXPECT_EQ(r->currentColor().g, r->goodColor().g);
    r->hide();
    EXPECT_FALSE(r->isVisible());
    // Hiding must also remove the spin action that show() started, not just make the display
    // invisible.
    EXPECT_EQ(r->bottom()->getActionByTag(TowerRange::kSpinTag), nullptr);
}

} // namespace
