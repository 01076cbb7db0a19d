// Preloading a resource element: textures in document order, enemy and tower references
// followed into their documents.
#include "ResourceTest.h"
#include "data/ResourceMng.h"

namespace {
// Writes down every resource it is handed, and keeps them.
class Recorder : public ResourceProtocol {
public:
    // The cast tells a Resource from other objects. Anything else is logged as "?;", which fails
    // the comparison with the expected names instead of passing unseen.
    void addResource(eng::Ref* object) override {
        auto* r = dynamic_cast<Resource*>(object);
        log += r ? r->getName() + ";" : std::string("?;");
        kept.push_back(object);
    }
    std::string log;
    eng::RefArray<eng::Ref> kept;
};
} // namespace

// The two documents written here refer to each other by name, so a small Resource element can lead
// through several entries. The images exist on disk, and a name missing from a log therefore
// points to the walk and not to the file.
class ResourcePreload : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        for (const char* img : {"orc_run.png", "orc_die.png", "arrow.png", "tower_base.png", "level_bg.png"})
            writePng(std::string("Images/") + img, 2, 2);
        writeDoc(
            "enemies",
            "<enemies>"
            "<orc><Resource><Texture>orc_run.png</Texture><Texture>orc_die.png</Texture></Resource></orc>"
            "<ghost><Health>5</Health></ghost>"
            // names itself and a tower that names it back
            "<loop><Resource><Enemy>loop</Enemy><Tower>back</Tower>"
            "<Texture>orc_die.png</Texture></Resource></loop>"
            "</enemies>");
        writeDoc("towers", "<towers>"
                           "<ligth><Resource><Texture>tower_base.png</Texture><Texture>arrow.png</Texture>"
                           "<Enemy>orc</Enemy></Resource></ligth>"
                           "<back><Resource><Enemy>loop</Enemy><Texture>arrow.png</Texture></Resource></back>"
                           "</towers>");
    }
    // The recorder goes out of scope here together with the references it kept, so the caller gets
    // names and no objects. A test that needs the resources themselves has to use a Recorder of
    // its own.
    std::string preload(const std::string& resourceXml, bool withProtocol = true) {
        XmlNode doc = xml_parse_buffer(resourceXml.data(), resourceXml.size());
        EXPECT_TRUE(xml_is_valid(doc)) << resourceXml;
        Recorder rec;
        ResourceMng::getInstance().preload(doc, withProtocol ? &rec : nullptr);
        xml_free(doc);
        return rec.log;
    }
};

TEST_F(ResourcePreload, FollowsReferencesInDocumentOrder) {
    struct Case {
        const char* name;
        std::string xml, log;
    };
    // Repeats are reported again: ligth already brings in orc, and the level names orc once more,
    // so its two textures appear twice. Only a circle is cut. loop skips itself and enters back,
    // which skips loop because it is still being followed and gives arrow.png; then loop adds its
    // own orc_die.png.
    const Case cases[] = {
        {"enemy with two textures", "<Resource><Enemy>orc</Enemy></Resource>",
         "Images/orc_run.png;Images/orc_die.png;"},
        {"level: own texture, tower, enemy",
         "<Resource><Texture>level_bg.png</Texture><Tower>ligth</Tower>"
         "<Sound>x.ogg</Sound><Enemy>orc</Enemy></Resource>",
         "Images/level_bg.png;Images/tower_base.png;Images/arrow.png;Images/orc_run.png;Images/orc_die.png;"
         "Images/orc_run.png;Images/orc_die.png;"},
        {"unknown kinds and missing images",
         "<Resource><Enemy>dragon</Enemy><Tower>ice</Tower><Enemy>ghost</Enemy>"
         "<Texture>none.png</Texture><Texture/><Enemy/></Resource>",
         ""},
        {"cycles end", "<Resource><Enemy>loop</Enemy></Resource>", "Images/arrow.png;Images/orc_die.png;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(preload(c.xml), c.log) << c.name;
}

TEST_F(ResourcePreload, TexturesLoadWithoutAProtocol) {
    // The empty log only says that nobody was listening. Whether the textures were loaded is read
    // from the cache below.
    EXPECT_EQ(preload("<Resource><Tower>ligth</Tower></Resource>", false), "");
    // The last two names belong to orc, reached through the tower's Enemy reference.
    for (const char* img : {"tower_base.png", "arrow.png", "orc_run.png", "orc_die.png"})
        EXPECT_NE(eng::TextureCache::instance().textureForKey(std::string("Images/") + img), nullptr) << img;
    // On disk but named by neither the tower nor its enemy, so it stays unloaded.
    EXPECT_EQ(eng::TextureCache::instance().textureForKey("Images/level_bg.png"), nullptr);
}

TEST_F(ResourcePreload, AResourceKeepsItsTexturePastClearCache) {
    const std::string xml = "<Resource><Texture>arrow.png</Texture><Texture>orc_die.png</Texture></Resource>";
    XmlNode doc = xml_parse_buffer(xml.data(), xml.size());
    ASSERT_TRUE(xml_is_valid(doc));
    Recorder rec;
    ResourceMng::getInstance().preload(doc, &rec);
    xml_free(doc);
    ASSERT_EQ(rec.kept.size(), 2u);
    // Lets go of the orc_die.png resource, while the arrow.png one at index 0 stays held.
    rec.kept.removeAt(1);
    // The pool has to let go first. A reference still waiting there would keep orc_die.png in the
    // cache through the clear.
    eng::ReleasePool::instance().drain();
    AtlasMng::getInstance().clearCache();
    auto* kept = static_cast<Resource*>(rec.kept.at(0));
    EXPECT_EQ(eng::TextureCache::instance().textureForKey("Images/arrow.png"), kept->getTexture());
    EXPECT_EQ(eng::TextureCache::instance().textureForKey("Images/orc_die.png"), nullptr);
    EXPECT_TRUE(kept->getObjects().empty());
}

TEST_F(ResourcePreload, MissingDocumentsPreloadNothing) {
    ::unlink(path(std::string("pkg/Xml/enemies") + FS::suffix()).c_str());
    // Deleting the file is not enough: a document read earlier could still be answered from
    // memory.
    XmlDB::getInstance()->clear();
    // The enemy that cannot be looked up adds nothing, and the walk goes on to the texture after
    // it.
    EXPECT_EQ(preload("<Resource><Enemy>orc</Enemy><Texture>arrow.png</Texture></Resource>"),
              "Images/arrow.png;");
    // There is no result to compare. The check is that a null element without a protocol simply
    // returns.
    ResourceMng::getInstance().preload(nullptr, nullptr);
}
