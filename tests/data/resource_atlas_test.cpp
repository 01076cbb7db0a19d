// The atlas list: each atlas read once until the caches are cleared.
#include "ResourceTest.h"

using eng::SpriteFrameCache;
using eng::TextureCache;

// Two states are kept apart here: isLoaded answers from the manager's own list, spriteFrameByName
// from the frame cache. Emptying one without the other shows that the list alone decides whether
// an atlas is read again.
TEST_F(ResourceTest, AtlasLoadsOnceUntilTheCacheIsCleared) {
    writeAtlas("orc", 2);
    AtlasMng& am = AtlasMng::getInstance();
    SpriteFrameCache& fc = SpriteFrameCache::instance();

    am.addSpriteFramesWithFile("Images/orc.plist");
    ASSERT_NE(fc.spriteFrameByName("orc_01.png"), nullptr);
    EXPECT_TRUE(am.isLoaded("Images/orc.plist"));
    // The list compares paths with their case, so this spelling is not the entry just added.
    EXPECT_FALSE(am.isLoaded("images/orc.plist"));

    // The frame cache forgets the atlas behind the manager's back: a listed atlas is not read
    // again, so its frames stay missing.
    fc.removeSpriteFrames();
    am.addSpriteFramesWithFile("Images/orc.plist");
    EXPECT_EQ(fc.spriteFrameByName("orc_00.png"), nullptr);
    // Adding a listed path again leaves one entry, not two.
    EXPECT_EQ(am.loadedFiles().size(), 1u);

    // Emptying the list is what lets the next add read the atlas again and bring its frames back.
    am.clearCache();
    EXPECT_FALSE(am.isLoaded("Images/orc.plist"));
    am.addSpriteFramesWithFile("Images/orc.plist");
    EXPECT_NE(fc.spriteFrameByName("orc_00.png"), nullptr);
}

TEST_F(ResourceTest, ClearCacheDropsOnlyWhatNothingHolds) {
    writeAtlas("orc", 2);
    writeAtlas("gem", 1);
    writePng("Images/loose.png", 4, 4);
    AtlasMng& am = AtlasMng::getInstance();
    SpriteFrameCache& fc = SpriteFrameCache::instance();
    TextureCache& tc = TextureCache::instance();
    am.addSpriteFramesWithFile("Images/orc.plist");
    am.addSpriteFramesWithFile("Images/gem.plist");
    ASSERT_NE(tc.addImage("Images/loose.png"), nullptr);
    // Two orc frames and one gem frame. The three textures are the two atlas images and loose.png.
    ASSERT_EQ(fc.size(), 3u);
    ASSERT_EQ(tc.size(), 3u);

    // This reference is the one outside hold on a frame, and through the frame it also holds the
    // orc texture.
    eng::RefPtr<eng::SpriteFrame> kept = fc.spriteFrameByName("orc_01.png");
    eng::Texture2D* orcTexture = kept->getTexture();
    // References still waiting in the pool count as holders too. Without the drain, clearCache
    // could find more than orc_01.png in use and the counts below would be too high.
    eng::ReleasePool::instance().drain(); // the end of the frame that loaded them
    am.clearCache();
    EXPECT_EQ(fc.size(), 1u);
    EXPECT_EQ(fc.spriteFrameByName("orc_01.png"), kept.get());
    EXPECT_EQ(fc.spriteFrameByName("gem_00.png"), nullptr);
    EXPECT_EQ(tc.size(), 1u) << "the held frame keeps its texture; the others go";
    // The same pointer as before the clear: the texture stayed in the cache and was not loaded a
    // second time.
    EXPECT_EQ(tc.textureForKey("Images/orc.png"), orcTexture);
    EXPECT_TRUE(am.loadedFiles().empty());
}

TEST_F(ResourceTest, LoadAssetsListsTheAtlasChildrenInOrder) {
    writeAtlas("orc", 1);
    writeAtlas("gem", 1);
    const std::string xml = "<Assets><Atlas>Images/gem.plist</Atlas><Font>x</Font><Atlas/>"
                            "<Atlas>Images/missing.plist</Atlas><Atlas>Images/orc.plist</Atlas>"
                            "<Atlas>Images/gem.plist</Atlas></Assets>";
    XmlNode doc = xml_parse_buffer(xml.data(), xml.size());
    ASSERT_TRUE(xml_is_valid(doc));
    AtlasMng& am = AtlasMng::getInstance();
    am.loadAssets(doc);
    am.loadAssets(nullptr);
    am.addSpriteFramesWithFile(nullptr);
    xml_free(doc);
    ASSERT_EQ(am.loadedFiles().size(), 3u);
    EXPECT_EQ(am.loadedFiles()[0], "Images/gem.plist");
    EXPECT_EQ(am.loadedFiles()[1], "Images/missing.plist");
    EXPECT_EQ(am.loadedFiles()[2], "Images/orc.plist");
    EXPECT_NE(SpriteFrameCache::instance().spriteFrameByName("orc_00.png"), nullptr);
    EXPECT_NE(SpriteFrameCache::instance().spriteFrameByName("gem_00.png"), nullptr);
}
