// Level loading: the nine steps frame by frame, documents with missing parts, the sample
// level's map, road and world, the loader screen handing over to the battle, resuming a saved
// battle, and the level's play time.
#include "battle/Level.h"
#include "battle/BattleSeams.h"
#include "battle/CameraControl.h"
#include "battle/Castle.h"
#include "battle/Field.h"
#include "battle/GameTestSupport.h"
#include "battle/LevelTestSupport.h"
#include "battle/LevelLoader.h"
#include "battle/LevelSeams.h"
#include "battle/World.h"
#include "core/Log.h"
#include "data/AtlasMng.h"
#include "data/FS.h"
#include "data/XmlDB.h"
#include "files/FileUtils.h"
#include "gui/Widgets.h"
#include "paths/Road.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"
#include "scene/Layer.h"
#include "tilemap/TMXTiledMap.h"
#include "progress/AchieveMng.h"
#include "progress/SaveGameMng.h"
#include "progress/Statistics.h"
#include "shop/ItemMng.h"
#include "support/TestPackage.h"
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sys/stat.h>

namespace {

// The folder comes from the build. The slash lets file names be appended directly.
const std::string kAssets = std::string(BH_ASSETS_DIR) + "/";
constexpr float kFrame = 1.f / 30;

// Writes "frame:what;" for the listener calls and the seams.
struct Trace {
    std::string text;
    // The tests use this as their loop counter, so an entry added during a step carries the number
    // of that frame.
    int frame = 0;
    void add(const std::string& what) { text += std::to_string(frame) + ":" + what + ";"; }
};

// Holds a plain pointer: the trace has to outlive the level that reports here.
struct RecordingInfo : ILoadingInfo {
    Trace* trace;
    explicit RecordingInfo(Trace* t) : trace(t) {}
    void loadedProgressInit(int steps) override { trace->add("init " + std::to_string(steps)); }
    void loadedProgress(int step) override { trace->add("progress " + std::to_string(step)); }
};

// Wave manager under the test's control. The updater returns whatever state was set, and active
// serves both as the wave number and as the one saved value, so a test can follow it through a
// save.
class FakeWaves : public LevelWaves {
public:
    int state = 0, active = 0;
    std::string dts;
    int updater(float dt) override {
        dts += std::to_string(dt) + ";";
        return state;
    }
    int waveNum() const override { return active; }
    int waveCount() const override { return 4; }
    void setState(int s) override { state = s; }
    bool levelCompleted() const override { return active >= 4; }
    void serialize(XmlNode waves) override { xml_set_attr_int(waves, "active", active); }
    // -1 marks a Waves element without the attribute, so it cannot be mistaken for wave 0.
    void deserialize(XmlNode waves) override { active = xml_attr_int(waves, "active", -1); }
};

// A game object of any kind, as the factories would make it.
class KindObj : public GameObj {
public:
    static KindObj* make(int kind) {
        KindObj* o = eng::createNode<KindObj>();
        // Set once the node exists, since createNode is called without arguments. objType() reads
        // the field at the time of the call.
        o->kind = kind;
        return o;
    }
    int objType() const override { return kind; }
    int kind = KindPlain;
};

// A hero that notes where it was when it was sent somewhere, and where to.
class WalkingHero : public GameObj, public IBattleHero {
public:
    static WalkingHero* make() { return eng::createNode<WalkingHero>(); }
    int objType() const override { return KindHero; }
    std::string sent;
    bool getSelected() const override { return false; }
    void setSelected(bool) override {}
    bool getCanUseAbility() const override { return false; }
    bool getMoveToPath() const override { return false; }
    void setMoveToPath(bool) override {}
    float getDisBetweenBombs() const override { return 0; }
    eng::Vec2 getHeightPosion() const override { return getPosition(); }
    eng::Vec2 lastBombTargetPos(const eng::Vec2& p) const override { return p; }
    int bombTargetCount() const override { return 0; }
    void addBombTarget(const eng::Vec2&) override {}
    void tryRemoveLastBombTarget(const eng::Vec2&) override {}
    void removeAllBombTargets() override {}
    void goToUseAbility() override {}
    // Records the call and does not move. The "from" part is the position at that moment, which
    // shows whether the hero had been placed before it was sent.
    void moveToPosition(const eng::Vec2& p) override {
        char buf[96];
        std::snprintf(buf, sizeof buf, "from %g,%g to %g,%g;", double(getPositionX()), double(getPositionY()),
                      double(p.x), double(p.y));
        sent += buf;
    }
};

// Each test gets its own package folder, empty level seams and a running scene. Search paths,
// seams, log sink and clock are shared by the whole process, so TearDown puts them back.
class LevelLoading : public GameRulesTest {
protected:
    void SetUp() override {
        GameRulesTest::SetUp();
        // mkdtemp writes the final name into this buffer, so it must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/bh-level-XXXXXX";
        const char* d = mkdtemp(tmpl);
        ASSERT_NE(d, nullptr);
        dir_ = std::string(d) + "/";
        // Parents are listed before children, because mkdir creates one level at a time.
        for (const char* sub : {"pkg", "pkg/Xml", "pkg/Xml/Levels"})
            ::mkdir((dir_ + sub).c_str(), 0755);
        savedPaths_ = eng::FileUtils::instance().getSearchPaths();
        // The test's folder comes ahead of the assets. A document written by writeDoc is found
        // first, and what a test does not write, such as sample01, comes from the sample content.
        eng::FileUtils::instance().setSearchPaths({dir_ + "pkg/", kAssets});
        resetLevelCaches();
        savedLevelSeams_ = levelSeams();
        // Emptied, so that a subsystem takes part only where a test installs its seam.
        levelSeams() = LevelSeams{};
        // The loader's level is the sample field, whatever the package's campaign lists first.
        pkg = std::make_unique<TestPackage>();
        pkg->levels({"sample01"});
        // Each log line is closed with a semicolon, so a test can search for ";name;" and match a
        // whole line.
        savedSink_ = eng::setLogSink([this](const std::string& l) { log += l + ";"; });
        scene_ = eng::Scene::create();
        eng::Director::instance().runWithScene(scene_);
        // A step of zero time brings the scene in without advancing any timer.
        eng::Director::instance().step(0);
    }
    void TearDown() override {
        // The sink writes into this fixture's log, so it has to be gone before the fixture is.
        eng::setLogSink(savedSink_);
        // A test's clock may read one of its local variables, and those no longer exist at this
        // point.
        Timer::setClock({});
        game().setGameStart(GameStartNone);
        eng::Director::reset();
        game().gameInfo()->setLoadedLevel(nullptr);
        // The seams hold lambdas that captured the finished test's locals by reference, so they
        // must not stay installed.
        levelSeams() = savedLevelSeams_;
        if (saved_) xml_free(saved_);
        pkg.reset();
        resetLevelCaches();
        eng::FileUtils::instance().setSearchPaths(savedPaths_);
        // The quotes make the shell take the path as one word. A folder that cannot be removed is
        // reported but does not fail the test.
        std::string cmd = "rm -rf '" + dir_ + "'";
        if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir_.c_str());
        GameRulesTest::TearDown();
    }
    // A package document of the test folder, scrambled as the packer writes it.
    void writeDoc(const std::string& name, const char* text) {
        // Parsed before it is written, so a typing error in a test's document fails here instead
        // of looking like a level with missing parts.
        XmlNode root = xml_parse_buffer(text, std::strlen(text));
        ASSERT_TRUE(xml_is_valid(root)) << text;
        ASSERT_TRUE(FS::encodeXmlFile(dir_ + "pkg/Xml/" + name, root));
        xml_free(root);
    }
    // Skips the parser, so that a malformed document can be written too. The scrambling and the
    // file suffix, which writeDoc leaves to encodeXmlFile, are done by hand here.
    void writeRaw(const std::string& name, const std::string& bytes) {
        // A copy, because xorData changes the bytes in place.
        std::string data = bytes;
        FS::xorData(&data[0], data.size());
        FILE* f = std::fopen((dir_ + "pkg/Xml/" + name + FS::suffix()).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    }
    // The level in the running scene, loaded with frames of kFrame.
    Level* loadLevel(const std::string& file, ILoadingInfo* info = nullptr, int maxFrames = 20) {
        // Loading advances with the frames, so the level has to be in the running scene before the
        // loop. Nine steps at one per frame fit well within the default of 20 frames.
        Level* l = Level::create(file, info);
        EXPECT_NE(l, nullptr);
        if (!l) return nullptr;
        scene_->addChild(l);
        for (int i = 0; i < maxFrames && !l->isLoaded(); ++i)
            step(kFrame);
        EXPECT_TRUE(l->isLoaded());
        return l;
    }
    static void step(float dt) { eng::Director::instance().step(dt); }
    XmlNode parseSaved(const char* text) {
        // One parsed document is held at a time. The result stays valid until the next call or
        // TearDown, and the caller must not free it.
        if (saved_) xml_free(saved_);
        saved_ = xml_parse_buffer(text, std::strlen(text));
        return saved_;
    }

    std::string dir_, log;
    // Not owned by the fixture. The director replaces it when a battle takes over, so a test that
    // gets that far has to ask the director for the running scene.
    eng::Scene* scene_ = nullptr;
    XmlNode saved_ = nullptr;
    std::unique_ptr<TestPackage> pkg;

private:
    std::vector<std::string> savedPaths_;
    LevelSeams savedLevelSeams_;
    eng::LogSink savedSink_;
};

// The sheet names are bare. The level adds the folder, so props.plist is loaded as
// TileMaps/props.plist.
const char* kCacheLevel = R"(<Level id="4"><Cache><File>props.plist</File><File>more.plist</File></Cache>
  <Map>sample.tmx</Map></Level>)";

} // namespace

// The listener is told of 8 steps although there are nine. The ninth reports no progress: it puts
// the achievements back on the bus and marks the level as loaded.
TEST_F(LevelLoading, NineStepsOnePerTickReportedToTheListenerWithTheSheetsInOrder) {
    struct Case {
        float dt;
        const char* trace;
    } cases[] = {
        {1.f / 30, "0:init 8;1:progress 1;2:progress 2;3:progress 3;4:progress 4;5:progress 5;6:progress 6;"
                   "7:waves;7:range;7:progress 7;8:progress 8;9:achievements;"},
        // The 1/30 s tick fires on every second frame of 1/60 s.
        {1.f / 60, "0:init 8;2:progress 1;4:progress 2;6:progress 3;8:progress 4;10:progress 5;12:progress 6;"
                   "14:waves;14:range;14:progress 7;16:progress 8;18:achievements;"},
    };
    writeDoc("Levels/cache", kCacheLevel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        // The list of loaded sheets is compared in full below, so nothing may be left over from
        // the previous pass.
        AtlasMng::getInstance().clearCache();
        Trace trace;
        RecordingInfo info(&trace);
        // The steps of the later subsystems show where they run.
        levelSeams().newWaveMng = [&](XmlNode) -> LevelWaves* {
            trace.add("waves");
            return nullptr;
        };
        levelSeams().newTowerRange = [&](XmlNode) -> eng::Node* {
            trace.add("range");
            return nullptr;
        };
        // Off the bus, as after a cleared one: the loaded level puts them back.
        AchieveMng* achievements = AchieveMng::getInstance();
        // With the count at zero, the first registration seen in the loop must come from the
        // level.
        RemoveAllEventListener(achievements);
        // Created directly and not through loadLevel, because the loop below has to look at every
        // frame.
        eng::RefPtr<Level> level(Level::create("cache", &info));
        ASSERT_TRUE(level);
        EXPECT_EQ(level->path(), "Levels/cache");
        scene_->addChild(level.get());
        int loadedAt = -1;
        // 24 frames leave room after the slower run, which finishes at frame 18. An extra progress
        // call after loading would show in the trace.
        for (trace.frame = 1; trace.frame <= 24; ++trace.frame) {
            step(c.dt);
            // Looked at after the step, so this entry follows whatever the step itself traced. The
            // search keeps it from being added again on later frames.
            if (EventMng::getInstance().registrationCount(achievements) > 0 &&
                trace.text.find("achievements") == std::string::npos)
                trace.add("achievements");
            if (loadedAt < 0 && level->isLoaded()) loadedAt = trace.frame;
            // Still loading: no tower counts as unlocked.
            if (!level->isLoaded()) {
                EXPECT_FALSE(level->isUnlockTower(0));
            }
        }
        EXPECT_EQ(trace.text, c.trace);
        // Nine ticks take nine frames of 1/30 s, or 18 of 1/60 s where two frames make up one
        // tick.
        EXPECT_EQ(loadedAt, c.dt == kFrame ? 9 : 18);
        EXPECT_EQ(level->getLevelId(), 4);
        // The order counts as well as the set: the level's own sheets come right after the first
        // mob sheet and ahead of the rest.
        const std::vector<std::string> sheets = {
            "Images/mobs_0.plist",   "TileMaps/props.plist",  "TileMaps/more.plist",
            "Images/mobs_1.plist",   "Images/bomber.plist",   "Images/fx.plist",
            "Images/towers_0.plist", "Images/towers_1.plist", "Images/towers_2.plist"};
        EXPECT_EQ(AtlasMng::getInstance().loadedFiles(), sheets);
        // The level points at info, a local of this pass, so it must not stay in the scene when
        // the pass ends.
        level->removeFromParent();
    }
}

// The loader asks for these sheets by name; the sample content must hold each of them, or the
// hero, the towers and their shots are drawn with missing frames.
TEST(LevelLoadingContent, ThePackHoldsEverySheetTheLoaderReads) {
    for (const char* sheet :
         {"Images/mobs_0.plist", "Images/mobs_1.plist", "Images/bomber.plist", "Images/fx.plist",
          "Images/towers_0.plist", "Images/towers_1.plist", "Images/towers_2.plist"}) {
        SCOPED_TRACE(sheet);
        std::ifstream in(kAssets + sheet, std::ios::binary);
        ASSERT_TRUE(in.good());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The frames key tells a sprite sheet from some other property list or an empty file.
        EXPECT_NE(text.find("<key>frames</key>"), std::string::npos);
    }
}

TEST_F(LevelLoading, MissingElementsAndDocumentsGiveTheDefaults) {
    writeDoc("Levels/empty", "<Level/>");
    writeDoc("Levels/cfgonly", "<Level id='9'><Cfg><Campaign/></Cfg></Level>");
    // Never closed, so it cannot be parsed. writeDoc would reject it, hence the raw write.
    writeRaw("Levels/broken", "<Level id='3'><Cfg>");
    for (const char* file : {"empty", "cfgonly", "broken", "absent"}) {
        SCOPED_TRACE(file);
        Level* l = loadLevel(file);
        ASSERT_NE(l, nullptr);
        // The broken document has id 3 in its text but still gives -1: nothing is taken from a
        // document that fails to parse.
        EXPECT_EQ(l->getLevelId(), std::strcmp(file, "cfgonly") == 0 ? 9 : -1);
        // The empty Campaign block of cfgonly ends up with the same defaults as having no document
        // at all.
        EXPECT_EQ(l->startMoney(), 700);
        EXPECT_EQ(l->startShield(), 20);
        EXPECT_EQ(l->music(), "");
        EXPECT_EQ(l->survivalModifier(), 1.f);
        EXPECT_EQ(l->getStartHelpPage(), -1);
        for (int k = 0; k < Level::kTowerKinds; ++k)
            EXPECT_FALSE(l->isUnlockTower(k)) << k;
        // The world is made in any case, so callers can rely on it even for a level whose document
        // is absent.
        ASSERT_NE(l->world(), nullptr);
        EXPECT_EQ(l->tileMap(), nullptr);
        EXPECT_EQ(Field::getInstance().cellCount(), 0);
        EXPECT_TRUE(RoadMng::getInstance().getAllRoads().empty());
        // Without a wave manager: wave 0 of 0, never completed, state 0.
        EXPECT_EQ(l->waveNum(), 0);
        EXPECT_EQ(l->waveCount(), 0);
        EXPECT_FALSE(l->levelCompleted());
        EXPECT_EQ(l->updater(0.5f), 0);
        l->removeFromParent();
    }
}

// The tower list ignores case, doubled spaces and unknown words such as "stone". "all" unlocks
// everything only when it stands alone: in "ligth  heavy stone all" it adds nothing and just the
// first two kinds are open.
TEST_F(LevelLoading, ModeSettingsTowersAndTheShopMoneyBonus) {
    struct Case {
        int mode;
        const char* towers;
        double bonus; // 0: no shop seam
        double money;
        const char* unlocked; // one digit per kind
    } cases[] = {
        {ModeCampaign, "ICE Poison", 0, 700, "0010100"},
        {ModeCampaign, "all", 1.5, 1050, "1111111"},
        {ModeCampaign, "ALL", 0, 700, "1111111"},
        {ModeCampaign, "", 0, 700, "0000000"},
        {ModeCampaign, "ligth  heavy stone all", 0, 700, "1100000"},
        {ModeSurvival, "blade bigboom megalighting", 2, 1800, "0001011"},
    };
    // A bought start-money item multiplies the block's money: 700 x 1.5 is 1050 for the campaign
    // and 900 x 2 is 1800 for survival.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.towers);
        std::string doc =
            std::string("<Level><Cfg><Campaign><Money>700</Money><Shild>12</Shild><Music>a.ogg</Music>"
                        "<HelpPage>3</HelpPage><Towers>") +
            c.towers +
            "</Towers></Campaign><Survival><Money>900</Money><Shild>30</Shild><Modifier>1.25</Modifier>"
            "<Towers>" +
            c.towers + "</Towers></Survival></Cfg></Level>";
        writeDoc("Levels/modes", doc.c_str());
        // Set before the level is made, because the mode decides which of the two blocks is read.
        game().setGameMode(c.mode);
        // The start-money item, bought when the case has a bonus.
        pkg->doc("items", "<items><item><id>300</id><price>1</price><data><modifier>" +
                              std::to_string(c.bonus) + "</modifier></data></item></items>");
        // Written in both directions, since the flag would otherwise carry over from the case
        // before. Without the purchase the item's modifier of 0 must not touch the money.
        ud_set_bool(c.bonus > 0, genItemKey(ItemStartMoney, "purchased"));
        // Comes after the document and the flag, so that the items are built from this case's
        // values.
        ItemMng::getInstance()->createItems();
        Level* l = loadLevel("modes");
        ASSERT_NE(l, nullptr);
        bool survival = c.mode == ModeSurvival;
        EXPECT_EQ(l->gameMode(), c.mode);
        EXPECT_DOUBLE_EQ(l->startMoney(), c.money);
        EXPECT_EQ(l->startShield(), survival ? 30 : 12);
        EXPECT_EQ(l->survivalModifier(), survival ? 1.25f : 1.f);
        // The survival block has no music or help page, and the values of the campaign block are
        // not borrowed for it.
        EXPECT_EQ(l->music(), survival ? "" : "a.ogg");
        EXPECT_EQ(l->getStartHelpPage(), survival ? -1 : 3);
        std::string flags;
        for (int k = 0; k < Level::kTowerKinds; ++k)
            flags += l->isUnlockTower(k) ? '1' : '0';
        EXPECT_EQ(flags, c.unlocked);
        // The kinds run from 0 to 6. A number outside that range reads as locked, even when all
        // towers are unlocked.
        EXPECT_FALSE(l->isUnlockTower(7));
        EXPECT_FALSE(l->isUnlockTower(-1));
        l->removeFromParent();
    }
}

TEST_F(LevelLoading, TheSampleLevelFillsTheFieldLaysItsRoadAndBuildsTheWorld) {
    eng::RefPtr<eng::Node> range(eng::Node::create());
    // The node starts autoreleased and the RefPtr keeps it, so the comparisons below hold a live
    // object whatever the level does with it.
    eng::RefPtr<FakeWaves> waves(eng::autoreleased(new FakeWaves));
    // Points into the level's document and is read after loading has ended, so the document must
    // still be held by then.
    XmlNode wavesElem = nullptr;
    levelSeams().newTowerRange = [&range](XmlNode) { return range.get(); };
    levelSeams().newWaveMng = [&](XmlNode w) -> LevelWaves* {
        wavesElem = w;
        return waves.get();
    };
    Level* l = loadLevel("sample01");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getLevelId(), 1);
    // The campaign waves are handed over as they stand in the document.
    ASSERT_NE(xml_name(wavesElem), nullptr);
    EXPECT_EQ(*xml_name(wavesElem), "Campaign");
    // The -1 would mean a missing attribute, so a 0 here was really read from the first wave.
    EXPECT_EQ(xml_attr_int(xml_child(wavesElem, "Wave"), "money", -1), 0);
    EXPECT_EQ(l->waveMng(), waves.get());

    Field& f = Field::getInstance();
    ASSERT_EQ(f.getMap(), l->tileMap());
    EXPECT_EQ(f.getWidth(), 32);
    EXPECT_EQ(f.getHeight(), 24);
    EXPECT_EQ(l->tileMap()->getAnchorPoint(), eng::Vec2(0, 0));
    Road* road = RoadMng::getInstance().getRoad("1");
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(RoadMng::getInstance().getAllRoads().size(), 1u);
    // Map pixels count down from the top and screen points up from the bottom. With a map 768
    // high, y 144 becomes 624 and y 592 becomes 176.
    EXPECT_EQ(road->getStart(), f.screenToIndexCell(eng::Vec2(48, 768 - 144)));
    EXPECT_EQ(road->getFinish(), f.screenToIndexCell(eng::Vec2(976, 768 - 592)));
    ASSERT_NE(road->getGroundPath(), nullptr);
    EXPECT_FALSE(road->getGroundPath()->empty());

    World* w = l->world();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getAnchorPoint(), eng::Vec2(0, 0));
    Castle* castle = nullptr;
    eng::Sprite* bkg = nullptr;
    // The castle and the background are picked out by type among the world's children.
    for (eng::Node* c : w->getChildren()) {
        if (auto* k = dynamic_cast<Castle*>(c)) castle = k;
        if (auto* s = dynamic_cast<eng::Sprite*>(c)) bkg = s;
    }
    ASSERT_NE(castle, nullptr);
    EXPECT_EQ(castle->getZOrder(), 300);
    EXPECT_EQ(castle->roadId(), 1);
    ASSERT_NE(bkg, nullptr);
    // The centre of a field of 1024 x 768.
    EXPECT_EQ(bkg->getPosition(), eng::Vec2(512, 384));
    ASSERT_NE(l->camera(), nullptr);
    EXPECT_EQ(l->camera()->getParent(), w);
    EXPECT_EQ(l->camera()->getZOrder(), Level::kCameraZ);
    EXPECT_EQ(l->camera()->duration(), 2.f);
    // The preloaded texture is kept by a sprite off screen, and named in the log.
    ASSERT_EQ(l->getResources().size(), 1u);
    int keepers = 0;
    for (eng::Node* c : l->getChildren())
        if (c->getPosition() == eng::Vec2(-2000, -2000) && c->getZOrder() == 1) ++keepers;
    EXPECT_EQ(keepers, 1);
    // The semicolon in front demands a whole line with just this name, not one that merely ends in
    // it.
    EXPECT_NE(log.find(";Images/ring_grid.png;"), std::string::npos) << log;
    // Nothing of the map is in the world before activation.
    EXPECT_EQ(w->getChildByTag(World::kTagMap), nullptr);

    // An amount that differs from the level's 700, so it shows that activation sets the money.
    game().playerInfo()->setMoney(5);
    auto* parent = eng::Layer::create();
    scene_->addChild(parent);
    l->activate(parent);
    EXPECT_TRUE(l->isActivated());
    // Activation moves the world out of the loading level and under the given parent. The map and
    // the tower range are added to it at the same time.
    EXPECT_EQ(w->getParent(), parent);
    EXPECT_EQ(game().battleWorld(), w);
    EXPECT_EQ(game().playerInfo()->money(), 700);
    EXPECT_EQ(game().playerInfo()->maxShield(), 20);
    EXPECT_EQ(w->getChildByTag(World::kTagMap), l->tileMap());
    EXPECT_EQ(l->tileMap()->getZOrder(), Level::kMapZ);
    // The map itself is in the world, but its tile layers are hidden. The background sprite is
    // separate from them.
    for (eng::TMXLayer* layer : l->tileMap()->getLayers())
        EXPECT_FALSE(layer->isVisible()) << layer->getLayerName();
    EXPECT_EQ(w->getChildByTag(World::kTagTowerRange), range.get());
    EXPECT_FALSE(range->isVisible());
    EXPECT_EQ(range->getZOrder(), Level::kTowerRangeZ);
    // Activating twice changes nothing.
    game().playerInfo()->setMoney(5);
    // A second run would put the money back to 700, so the 5 shows that the call returned early.
    l->activate(parent);
    EXPECT_EQ(game().playerInfo()->money(), 5);
    // The loop's tick goes to the wave manager.
    waves->state = 2;
    EXPECT_EQ(l->updater(0.25f), 2);
    // Passed straight on to the wave manager, in the opposite direction to updater(), which hands
    // the manager's state back.
    l->setState(0);
    EXPECT_EQ(waves->state, 0);
    EXPECT_EQ(l->waveCount(), 4);
}

TEST_F(LevelLoading, AMissingMapLeavesAnEmptyFieldAndTheLevelStillLoads) {
    writeDoc("Levels/nomap",
             "<Level id='2'><Map>nothing.tmx</Map><Castles><Castle pos='1 1'/></Castles></Level>");
    // The castle entry is there on purpose: it must not stop a level that has no field to put it
    // on.
    Level* l = loadLevel("nomap");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->tileMap(), nullptr);
    EXPECT_EQ(Field::getInstance().cellCount(), 0);
    EXPECT_TRUE(RoadMng::getInstance().getAllRoads().empty());
    EXPECT_NE(log.find("Level: no map in Levels/nomap"), std::string::npos) << log;
    auto* parent = eng::Layer::create();
    scene_->addChild(parent);
    l->activate(parent);
    EXPECT_EQ(l->world()->getParent(), parent);
    EXPECT_EQ(l->world()->getChildByTag(World::kTagMap), nullptr);
    // Without a map the hero stands at the centre of an empty box.
    TestPackage::own(ItemHero);
    // KindObj is a plain game object and not an IBattleHero, so createHero() also has to cope with
    // a hero that cannot be sent anywhere.
    levelSeams().newHero = [](XmlNode) -> GameObj* { return KindObj::make(KindHero); };
    l->createHero();
    ASSERT_NE(l->getHero(), nullptr);
    EXPECT_EQ(l->getHero()->getPosition(), eng::Vec2(0, 0));
    // One more frame, to run the activated level with a hero and no map.
    step(kFrame);
}

TEST_F(LevelLoading, TheHeroIsPlacedAtTheMapCentreAndThenSentWhereItStands) {
    Level* l = loadLevel("sample01");
    ASSERT_NE(l, nullptr);
    auto* parent = eng::Layer::create();
    scene_->addChild(parent);
    l->activate(parent);
    WalkingHero* hero = nullptr;
    TestPackage::own(ItemHero);
    // Keeps the pointer for the checks below, as the level sees just a GameObj.
    levelSeams().newHero = [&](XmlNode) -> GameObj* { return hero = WalkingHero::make(); };
    l->createHero();
    ASSERT_NE(hero, nullptr);
    eng::Size map = l->tileMap()->getContentSize();
    char expected[96];
    // Formatted the same way as in moveToPosition, so the texts can be compared as they are.
    std::snprintf(expected, sizeof expected, "from %g,%g to %g,%g;", double(map.width / 2),
                  double(map.height / 2), double(map.width / 2), double(map.height / 2));
    // The whole text is compared, so there was exactly one order. Its "from" is already the
    // centre, which means the hero was placed first.
    EXPECT_EQ(hero->sent, expected);
    EXPECT_EQ(hero->getPosition(), eng::Vec2(map.width / 2, map.height / 2));
}

namespace {

// The loader's layout: a bar and the picture's place.
const char* kMenu = R"(<gameMenu><LevelLoader>
  <Bar pos="512 100"><Bkg rect="0 0 200 10"/><Bar rect="0 0 196 6"/></Bar>
  <children><node tag="1" pos="300 400"/></children>
</LevelLoader></gameMenu>)";

// A hero, a tower, an enemy, a gem drop and an object without a type.
const char* kSave = R"(<Save level="0">
  <PlayerInfo scores="120" money="455" shild="20"/>
  <Waves active="2"/>
  <PlayTime time="95"/>
  <GameInfo><gameMode>1</gameMode><difficulty>2</difficulty></GameInfo>
  <GameObjects>
    <Obj type="2" tower="0"><zOrder>7</zOrder><isDead>0</isDead><isNeedDel>0</isNeedDel><isActive>1</isActive></Obj>
    <Obj type="2" tower="1"><zOrder>4</zOrder><isDead>0</isDead><isNeedDel>0</isNeedDel><isActive>0</isActive></Obj>
    <Obj type="1" name="Skeleton"><zOrder>5</zOrder><isDead>0</isDead><isNeedDel>0</isNeedDel><isActive>1</isActive></Obj>
    <Obj type="3"><zOrder>4</zOrder></Obj>
    <Obj type="4" name="HeroBomber"><position>100.000000 200.000000</position><zOrder>512</zOrder>
      <isDead>0</isDead><isNeedDel>0</isNeedDel><isActive>1</isActive></Obj>
    <Obj/>
  </GameObjects>
</Save>)";

} // namespace

TEST_F(LevelLoading, TheLoaderShowsEveryStepOnItsBarAndHandsOverAtTheNextWaitTick) {
    writeDoc("gameMenu", kMenu);
    // The level's picture, as the loader screen's atlas would hold it.
    eng::Texture2D* tex = eng::TextureCache::instance().addImage("Images/star_on.png");
    ASSERT_NE(tex, nullptr);
    // The picture is looked up as the level's file name with ".png" added, hence sample01.png for
    // sample01.
    eng::SpriteFrameCache::instance().addSpriteFrame(eng::SpriteFrame::create(tex, eng::Rect(0, 0, 48, 48)),
                                                     "sample01.png");
    Trace trace;
    // Nothing is being counted yet, so the first collection seen in the loop marks the hand-over.
    ASSERT_EQ(StatisticsCollection::getInstance().current(), nullptr);
    // With the hero bought, the loader makes it at hand-over and the battle screen, on entry,
    // shows the hero tutorial.
    TestPackage::own(ItemHero);
    levelSeams().newHero = [&](XmlNode) -> GameObj* {
        trace.add("hero");
        return nullptr;
    };
    battleSeams().showHelp = [&](int page, eng::Node*) {
        trace.add("help " + std::to_string(page));
        return false;
    };
    eng::Director& d = eng::Director::instance();
    // Something for the loader to remove: once it has entered, the back callback must be empty, or
    // a press could leave in the middle of loading.
    d.setViewBackCallback({scene_, [] {}});

    auto* loader = new LevelLoader();
    ASSERT_TRUE(loader->init());
    eng::Scene* s = eng::Scene::create();
    s->addChild(loader);
    // Kept past its scene, which the battle replaces.
    eng::RefPtr<LevelLoader> keep(loader);
    // Gives up the reference from new. The scene and keep each hold their own by now.
    loader->release();
    d.replaceScene(s);
    // The file of level index 0 in the game document's catalogue.
    EXPECT_EQ(loader->file(), "sample01");
    ASSERT_NE(loader->picture(), nullptr);
    EXPECT_EQ(loader->picture()->getPosition(), eng::Vec2(300, 400));
    EXPECT_EQ(loader->picture()->getZOrder(), 0);
    ProgressBar* bar = loader->bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPosition(), eng::Vec2(512, 100));
    EXPECT_EQ(bar->getZOrder(), LevelLoader::kBarZ);
    // Stays at 1 until the level exists and reports its number of steps. After entering it is 8.
    EXPECT_EQ(bar->maxVal(), 1);
    EXPECT_EQ(loader->level(), nullptr);

    step(0); // enters: the level is made
    ASSERT_NE(loader->level(), nullptr);
    EXPECT_EQ(loader->level()->getParent(), loader);
    EXPECT_FALSE(d.getViewBackCallback().fn);
    EXPECT_EQ(bar->maxVal(), 8);
    EXPECT_EQ(bar->val(), 0);

    double shown = 0;
    int lastStep = -1;
    for (trace.frame = 1; trace.frame <= 14; ++trace.frame) {
        step(kFrame);
        // The bar is read after each frame and noted only when it has changed, so a step that
        // skipped the bar or moved it twice would show in the trace.
        if (bar->val() != shown) {
            shown = bar->val();
            trace.add("bar " + std::to_string(int(shown)));
        }
        if (lastStep < 0 && loader->level()->isLoaded()) lastStep = trace.frame;
        if (StatisticsCollection::getInstance().current() &&
            trace.text.find("statistics") == std::string::npos)
            trace.add("statistics");
        // Statistics and "over" appear in the order in which they are polled here. The hero comes
        // ahead of both because its seam is called during the step.
        if (loader->isHandedOver() && trace.text.find("over") == std::string::npos) trace.add("over");
    }
    // The wait tick fires every sixth frame: at 6 still loading, at 12 the level is ready; at
    // 13 the battle screen enters and shows the hero tutorial.
    EXPECT_EQ(trace.text, "1:bar 1;2:bar 2;3:bar 3;4:bar 4;5:bar 5;6:bar 6;7:bar 7;8:bar 8;"
                          "12:hero;12:statistics;12:over;13:help 5;");
    // The level is ready at frame 9, but the loader looks again only at its next wait tick, frame
    // 12.
    EXPECT_EQ(lastStep, 9);
    EXPECT_NE(log.find("goGame;"), std::string::npos) << log;
    EXPECT_EQ(game().gameInfo()->getLoadedLevel(), loader->level());
}

TEST_F(LevelLoading, OnlyARestartKeepsTheSheetsLoadedBefore) {
    for (int mark : {GameStartNone, GameStartNew, GameStartResume, GameStartRestart}) {
        SCOPED_TRACE(mark);
        // Loaded anew on each pass, as the passes before may have dropped it.
        AtlasMng::getInstance().addSpriteFramesWithFile("Images/buttons.plist");
        game().setGameStart(mark);
        auto* loader = new LevelLoader();
        ASSERT_TRUE(loader->init());
        scene_->addChild(loader);
        loader->release();
        // Checked before another frame is stepped, so the sheets are dropped while the loader is
        // being set up and not during loading.
        EXPECT_EQ(AtlasMng::getInstance().isLoaded("Images/buttons.plist"), mark == GameStartRestart);
        loader->removeFromParent();
        step(kFrame);
    }
}

TEST_F(LevelLoading, AResumedBattleGetsItsObjectsValuesAndModeBackAndAHeroWhenItHadNone) {
    // A still clock: a loaded machine must not add a wall-clock second to the saved play time.
    Timer::setClock([] { return 1000.0; });
    for (bool savedHero : {true, false}) {
        SCOPED_TRACE(savedHero);
        std::string text = kSave;
        if (!savedHero) {
            // Cuts the hero's whole element. The search for the end starts at its opening tag, so
            // it cannot stop at an earlier object, and the 6 takes in the closing tag itself.
            size_t a = text.find("<Obj type=\"4\""), b = text.find("</Obj>", a) + 6;
            text.erase(a, b - a);
        }
        // The resume slot holds this battle; the checkpoint slot another one, never read here.
        ASSERT_TRUE(FS::encodeXmlFile(SaveGameMng::saveGameFilePathNew(0), parseSaved(text.c_str())));
        std::string other = kSave;
        // The 11 is the length of money="455" with its quotes. Reading the wrong slot would show
        // as 999 further down.
        other.replace(other.find("money=\"455\""), 11, "money=\"999\"");
        ASSERT_TRUE(FS::encodeXmlFile(SaveGameMng::saveGameFilePathNew(1), parseSaved(other.c_str())));
        // The files were written behind the manager's back, so it has to read them again.
        SaveGameMng::getInstance()->reload();
        // Mode, difficulty and money all differ from the saved ones, so a value that was not
        // restored is noticed.
        game().setGameMode(ModeCampaign);
        game().setDifficulty(DifficultyNormal);
        game().playerInfo()->setMoney(0);
        std::string calls;
        eng::RefPtr<FakeWaves> waves(eng::autoreleased(new FakeWaves));
        // Builds the object and reads its saved form, as a factory would. Adding it to the world
        // is left to the level.
        levelSeams().restoreObject = [&](int type, XmlNode obj) -> GameObj* {
            calls += "restore " + std::to_string(type) + ";";
            KindObj* o = KindObj::make(type);
            o->deserialize(obj);
            return o;
        };
        TestPackage::own(ItemHero);
        levelSeams().newHero = [&](XmlNode) -> GameObj* {
            calls += "hero;";
            return KindObj::make(KindHero);
        };
        levelSeams().newWaveMng = [&](XmlNode) -> LevelWaves* { return waves.get(); };

        LevelLoader* loader = LevelLoader::newSerialize(0);
        ASSERT_NE(loader, nullptr);
        eng::RefPtr<LevelLoader> keep(loader);
        // The loader works on the slot's own document and not on a copy, so the slot must not be
        // reloaded while the loader is in use.
        EXPECT_EQ(loader->savedRoot(), SaveGameMng::getInstance()->getSlot(0)->root());
        // The battle replaces the scene each round: the loader goes into the one running now.
        eng::Scene* running = eng::Director::instance().getRunningScene();
        running->addChild(loader);
        // The saved mode and difficulty are in force before the level reads its document.
        EXPECT_EQ(game().gameMode(), ModeSurvival);
        EXPECT_EQ(game().difficulty(), DifficultyHard);
        // Twelve frames reach the second wait tick, the first one that finds the level loaded.
        for (int i = 0; i < 12 && !loader->isHandedOver(); ++i)
            step(kFrame);
        ASSERT_TRUE(loader->isHandedOver());
        Level* level = loader->level();
        // Gems, objects without a type and a tower still being dragged (never placed nor paid)
        // are skipped; only the hero is built when saved.
        EXPECT_EQ(calls, "restore 2;restore 1;hero;");
        World* w = level->world();
        ASSERT_EQ(w->enemies().size(), 1u);
        EXPECT_EQ(w->enemies()[0]->getZOrder(), 5);
        // The tower, the enemy and the hero, with the tower first as in the save.
        ASSERT_EQ(w->gameObjects().size(), 3u);
        GameObj* tower = w->gameObjects()[0];
        EXPECT_EQ(tower->objType(), KindTower);
        EXPECT_EQ(tower->getZOrder(), 7);
        EXPECT_TRUE(tower->isActive());
        GameObj* hero = level->getHero();
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->getParent(), w);
        EXPECT_EQ(hero->getZOrder(), Level::kHeroZ);
        // A saved hero returns to its saved place. One made because the save had none starts at
        // the map's centre.
        EXPECT_EQ(hero->getPosition(), savedHero ? eng::Vec2(100, 200) : eng::Vec2(512, 384));
        EXPECT_TRUE(hero->isActive());
        EXPECT_EQ(waves->active, 2);
        EXPECT_EQ(level->playTime(), 95);
        EXPECT_TRUE(level->isRestored());
        EXPECT_EQ(level->startMoney(), 900); // the survival block
        // The saved 455 wins over the 900 the survival block would give to a new battle.
        EXPECT_EQ(game().playerInfo()->money(), 455);
        // Activation keeps the restored values.
        auto* parent = eng::Layer::create();
        running->addChild(parent);
        level->activate(parent);
        EXPECT_EQ(game().playerInfo()->money(), 455);
        loader->removeFromParent();
        parent->removeFromParent();
        // The loader and its level go away with this round, so the shared pointers to the level
        // and the world are cleared before the next one.
        game().gameInfo()->setLoadedLevel(nullptr);
        game().setWorld(nullptr);
        step(kFrame);
    }
}

TEST_F(LevelLoading, PlayTimeRunsFromActivationAndIsSavedInWholeSeconds) {
    // The lambda reads this variable by reference, so adding to it moves the clock for the timer.
    double now = 1000;
    Timer::setClock([&now] { return now; });
    Level* l = loadLevel("sample01");
    ASSERT_NE(l, nullptr);
    // Loading does not count as play time: the timer waits for activation.
    EXPECT_FALSE(l->timer().isRun());
    auto* parent = eng::Layer::create();
    scene_->addChild(parent);
    l->activate(parent);
    EXPECT_TRUE(l->timer().isRun());
    EXPECT_FALSE(l->timer().start()); // already running
    now += 30.75;
    XmlNode root = xml_new("Save");
    l->serialize(root);
    // The clock has moved 30.75 s and the fraction is cut off, not rounded up to 31.
    EXPECT_EQ(xml_attr_double(xml_child(root, "PlayTime"), "time", -1), 30);
    EXPECT_NE(xml_child(root, "Waves"), nullptr);
    EXPECT_TRUE(l->timer().isRun()); // saving does not stop the count
    now += 10;
    l->finish();
    EXPECT_FALSE(l->timer().isRun());
    // 30.75 + 10 makes 40.75 s, again cut to whole seconds. The earlier save has neither reset the
    // count nor taken anything from it.
    EXPECT_EQ(l->playTime(), 40);
    now += 100;
    l->finish(); // stopped already: nothing more
    EXPECT_EQ(l->playTime(), 40);
    // Read back: the saved seconds, and the level counts as restored.
    l->deserialize(root);
    // The saved time replaces the 40 already counted and is not added to it.
    EXPECT_EQ(l->playTime(), 30);
    EXPECT_TRUE(l->isRestored());
    xml_free(root);
}

// An index past the end or below zero gives an empty name, so a caller can ask without checking
// the range first.
TEST_F(LevelLoading, ALevelsFileIsItsCatalogueEntry) {
    pkg->levels({"first", "second"});
    struct Case {
        int index;
        const char* file;
    } cases[] = {{0, "first"}, {1, "second"}, {2, ""}, {-1, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(levelFileOf(c.index), c.file) << c.index;
}
