// Particle effects: the positional file, the cache, the particle element and the game clock.
#include "ResourceTest.h"
#include "base/GamePause.h"
#include "battle/Game.h"
#include "core/Random.h"
#include "data/ParticleCache.h"
#include "particles/ParticleFile.h"
#include "scene/Layer.h"
#include <cmath>

using eng::ParticleSystemQuad;

// The game, the particle cache and the random generator outlive a single test, so this fixture
// brings them to a known state before each one. The game tuning it found is put back afterwards,
// while speed and cache return to their plain starting state.
class ResourceParticles : public ResourceTest {
protected:
    void SetUp() override {
        // The base fixture is set up first and torn down last, so the settings made here are both
        // applied and undone while its files and search paths are in place.
        ResourceTest::SetUp();
        eng::Director::instance(); // reset() drains the release pool only when a director exists
        eng::randomSeed(99);
        ParticleCache::getInstance().clear();
        // Must be read before the default tuning replaces it on the next line, or TearDown would
        // restore the default instead.
        savedTuning_ = Game::getInstance().tuning();
        Game::getInstance().setTuning(GameTuning{});
        Game::getInstance().setGameSpeed(SpeedNormal);
    }
    void TearDown() override {
        // A failed ASSERT leaves a test at once, possibly with the game paused or running fast.
        // Undoing both here keeps that from changing the frame counts of the next test.
        GameResume(nullptr, true);
        Game::getInstance().setGameSpeed(SpeedNormal);
        Game::getInstance().setTuning(savedTuning_);
        ParticleCache::getInstance().clear();
        ResourceTest::TearDown();
    }
    // Particles/<name>.plist holding these numbers.
    void writeParticles(const std::string& name, const std::vector<float>& values) {
        // The entries carry no keys: the place of a string in the array is the index of the
        // parameter it sets.
        std::string p = "<plist version=\"1.0\"><array>";
        for (float v : values) {
            char buf[32];
            // %g drops trailing zeros and turns to an exponent for large numbers: 35.25 is written
            // as 35.25, but 1e9 as 1e+09, so the reader has to take both forms.
            std::snprintf(buf, sizeof buf, "%g", double(v));
            p += std::string("<string>") + buf + "</string>";
        }
        writeFile("pkg/Particles/" + name + ".plist", p + "</array></plist>");
    }
    // A still emitter: duration 1 s, particles living 1 s, room for 20.
    void writeStillEffect(const std::string& name) {
        // Indices 0 to 40, all zero unless set below. With every variance at zero the particles
        // live exactly 1 s, which makes the live counts in the clock test predictable.
        std::vector<float> v(41, 0.f);
        v[eng::kPFDuration] = 1;
        v[eng::kPFLife] = 1;
        v[eng::kPFTotalParticles] = 20;
        writeParticles(name, v);
    }
    GameTuning savedTuning_;
};

// All values differ, so two swapped indices cannot hide each other. Quarters are exact in binary
// and come through the text form unchanged, which is why the checks can use plain equality on
// floats.
TEST_F(ResourceParticles, EveryIndexSetsItsParameter) {
    // Index i holds i + 0.25 (35, the particle count, is 35.25 -> room for 35).
    std::vector<float> v;
    for (int i = 0; i < 41; ++i)
        v.push_back(float(i) + 0.25f);
    writeParticles("every", v);
    eng::RefPtr<GQuadParticleSystem> ps = ParticleCache::getInstance().loadParticleSystem("every", true);
    ASSERT_TRUE(ps);
    // Colours are compared as text, so a failure prints all four channels. Six decimals are more
    // than enough for quarters.
    auto c4 = [](const eng::Color4F& c) {
        return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + " " +
               std::to_string(c.a);
    };
    EXPECT_EQ(ps->getTotalParticles(), 35u);
    EXPECT_EQ(ps->getDuration(), 1.25f);
    EXPECT_EQ(ps->getGravity(), eng::Vec2(2.25f, 3.25f));
    EXPECT_EQ(ps->getAngle(), 4.25f);
    EXPECT_EQ(ps->getAngleVar(), 5.25f);
    EXPECT_EQ(ps->getRadialAccel(), 6.25f);
    EXPECT_EQ(ps->getRadialAccelVar(), 7.25f);
    EXPECT_EQ(ps->getSourcePosition(), eng::Vec2(8.25f, 9.25f));
    EXPECT_EQ(ps->getPosVar(), eng::Vec2(10.25f, 11.25f));
    EXPECT_EQ(ps->getLife(), 12.25f);
    EXPECT_EQ(ps->getLifeVar(), 13.25f);
    EXPECT_EQ(ps->getSpeed(), 14.25f);
    EXPECT_EQ(ps->getSpeedVar(), 15.25f);
    EXPECT_EQ(ps->getStartSize(), 16.25f);
    EXPECT_EQ(ps->getStartSizeVar(), 17.25f);
    EXPECT_EQ(ps->getEndSize(), 18.25f);
    EXPECT_EQ(c4(ps->getStartColor()), c4(eng::Color4F(19.25f, 20.25f, 21.25f, 22.25f)));
    EXPECT_EQ(c4(ps->getStartColorVar()), c4(eng::Color4F(23.25f, 24.25f, 25.25f, 26.25f)));
    EXPECT_EQ(c4(ps->getEndColor()), c4(eng::Color4F(27.25f, 28.25f, 29.25f, 30.25f)));
    EXPECT_EQ(c4(ps->getEndColorVar()), c4(eng::Color4F(31.25f, 32.25f, 33.25f, 34.25f)));
    // The spins start at index 37. The values at indices 0 and 36 are in the file but not checked
    // here.
    EXPECT_EQ(ps->getStartSpin(), 37.25f);
    EXPECT_EQ(ps->getStartSpinVar(), 38.25f);
    EXPECT_EQ(ps->getEndSpin(), 39.25f);
    EXPECT_EQ(ps->getEndSpinVar(), 40.25f);
    EXPECT_EQ(ps->getEndSizeVar(), 0.f); // not in the file
}

// A file that parses gives a system whatever its length: entries it lacks count as 0, and the
// particle count is kept between 0 and kMaxParticles. A file that is cut off or absent gives null.
TEST_F(ResourceParticles, ShortEmptyAndHostileFiles) {
    writeFile("pkg/Particles/empty.plist", "<plist version=\"1.0\"><array/></plist>");
    // Index 1 is the duration, so it becomes 2, while the particle count at index 35 is beyond the
    // end and reads as 0.
    writeParticles("short", {0, 2});
    // 36 values are just enough to reach index 35, the particle count. That one is capped, but the
    // duration passes through unchanged as 1e9, and in the next file as -5.
    writeParticles("huge", std::vector<float>(36, 1e9f));
    writeParticles("negative", std::vector<float>(36, -5.f));
    writeFile("pkg/Particles/broken.plist", "<plist><array><string>1</string>");
    struct Case {
        const char* name;
        bool made;
        unsigned total;
        float duration;
    } const cases[] = {
        {"empty", true, 0, 0},
        {"short", true, 0, 2},
        {"huge", true, ParticleSystemQuad::kMaxParticles, 1e9f},
        {"negative", true, 0, -5},
        {"broken", false, 0, 0},
        {"absent", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GQuadParticleSystem* ps = ParticleCache::getInstance().loadParticleSystem(c.name);
        ASSERT_EQ(ps != nullptr, c.made);
        if (!ps) continue;
        EXPECT_EQ(ps->getTotalParticles(), c.total);
        EXPECT_EQ(ps->getDuration(), c.duration);
        // Reached by the empty file alone, since the two cases that make no system have already
        // left this round. It shows that a missing life reads as 0 as well.
        if (c.duration == 0) {
            EXPECT_EQ(ps->getLife(), 0.f);
        }
    }
}

TEST_F(ResourceParticles, TheCacheReadsEachFileOnceAndGivesEachCallerItsOwnSystem) {
    writeStillEffect("trail");
    ParticleCache& cache = ParticleCache::getInstance();
    eng::RefPtr<GQuadParticleSystem> a = cache.loadParticleSystem("trail");
    ::unlink(path("pkg/Particles/trail.plist").c_str());
    // The file was deleted after the first load, so this system can only be built from the numbers
    // the cache kept.
    eng::RefPtr<GQuadParticleSystem> b = cache.loadParticleSystem("trail");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(b->getLife(), 1.f);
    // One entry for one name, although two systems were made from it: the cache holds the file's
    // numbers, not a shared system.
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(loadParticleSystem("trail"), nullptr) << "the uncached reader reads the file each time";

    // A name that did not load is not tried again until the cache is cleared.
    EXPECT_EQ(cache.loadParticleSystem("late"), nullptr);
    // The file exists from here on. The uncached reader finds it at once, while the cache still
    // answers from the failure it remembered.
    writeStillEffect("late");
    EXPECT_NE(loadParticleSystem("late"), nullptr);
    EXPECT_EQ(cache.loadParticleSystem("late"), nullptr);
    cache.clear();
    // Clearing forgets failed names along with the loaded ones, so the file written in the
    // meantime is now found.
    EXPECT_NE(cache.loadParticleSystem("late"), nullptr);
}

// The File child decides whether a system is made at all. The rest have defaults: additive
// blending, 10 particles a second and free positions. An image that does not load, or a position
// name that is not matched exactly, leaves the default in place and does not fail the element.
TEST_F(ResourceParticles, ParticleElement) {
    writeStillEffect("trail");
    writePng("Images/dot.png", 4, 4);
    using PT = ParticleSystemQuad::PositionType;
    struct Case {
        const char* name;
        std::string xml;
        // When this is false the columns after it are only fillers, because the loop goes on
        // before comparing them.
        bool made;
        bool additive;
        float rate;
        PT type;
        bool textured;
    } const cases[] = {
        {"defaults", "<P><File>trail</File><Image>dot.png</Image><PositionType>free</PositionType></P>", true,
         true, 10, PT::Free, true},
        {"relative, normal blending",
         "<P additive=\"false\"><File>trail</File><EmissionRate>25</EmissionRate>"
         "<PositionType>relative</PositionType></P>",
         true, false, 25, PT::Relative, false},
        {"grouped",
         "<P additive=\"true\"><File>trail</File><Image>dot.png</Image><EmissionRate>2.5</EmissionRate>"
         "<PositionType>grouped</PositionType></P>",
         true, true, 2.5f, PT::Grouped, true},
        {"names are exact", "<P><File>trail</File><PositionType>Grouped</PositionType></P>", true, true, 10,
         PT::Free, false},
        {"missing image", "<P><File>trail</File><Image>nothing.png</Image><PositionType>x</PositionType></P>",
         true, true, 10, PT::Free, false},
        {"no file", "<P><Image>dot.png</Image></P>", false, true, 0, PT::Free, false},
        {"unreadable file", "<P><File>nothing</File></P>", false, true, 0, PT::Free, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XmlNode doc = xml_parse_buffer(c.xml.data(), c.xml.size());
        ASSERT_TRUE(xml_is_valid(doc));
        GQuadParticleSystem* ps = parseParticleSystemWhithXML(doc);
        // Freed before the checks, so whatever the system needs must have been copied out of the
        // document by now.
        xml_free(doc);
        ASSERT_EQ(ps != nullptr, c.made);
        if (!ps) continue;
        EXPECT_EQ(ps->getPosition(), eng::Vec2(0, 0));
        EXPECT_EQ(ps->isBlendAdditive(), c.additive);
        EXPECT_EQ(ps->getEmissionRate(), c.rate);
        EXPECT_EQ(ps->getPositionType(), c.type);
        // Compares pointers: the system has to use the cache's own texture, not a second copy of
        // the image. For the missing image and for no Image child the expected value is null.
        EXPECT_EQ(ps->getTexture(),
                  c.textured ? eng::TextureCache::instance().textureForKey("Images/dot.png") : nullptr);
        EXPECT_EQ(ps->getLife(), 1.f) << "the file's parameters";
    }
    EXPECT_EQ(parseParticleSystemWhithXML(nullptr), nullptr);
}

// The effect of 1 s, 8 particles a second living 1 s, in a running scene stepped by 1/8 s:
// the live count after each frame, "x" once emission is over.
TEST_F(ResourceParticles, RunsOnTheGameClock) {
    writeStillEffect("still");
    struct Case {
        const char* name;
        int speed;
        int pauseFrom, pauseTo; // frames [from, to) paused
        std::string log;
    } const cases[] = {
        // Emission ends after eight frames (1 s).
        {"normal speed", SpeedNormal, -1, -1, "1 2 3 4 5 6 7 7x 6x 5x "},
        // Twice the particles per frame, and the 1 s ends after four frames, 0.5 s of real time.
        {"fast", SpeedFast, -1, -1, "2 4 6 6x 4x 2x 0x 0x 0x 0x "},
        // The paused frames change nothing; the rest follows two frames late.
        {"fast, paused in frames 2 and 3", SpeedFast, 2, 4, "2 4 4 4 6 6x 4x 2x 0x 0x "},
        // Half a particle per frame; 0.625 s of game time, so still emitting.
        {"slow", SpeedSlow, -1, -1, "0 1 1 2 2 3 3 4 4 5 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a new director, so the scene of the previous case is not stepped
        // along with this one. It comes before the scene and the system are created because reset
        // also drains the release pool.
        eng::Director::reset();
        eng::Director& d = eng::Director::instance();
        Game::getInstance().setGameSpeed(c.speed);
        eng::Scene* scene = eng::Scene::create();
        eng::RefPtr<GQuadParticleSystem> ps = ParticleCache::getInstance().loadParticleSystem("still");
        // Eight a second over a step of 1/8 s is one particle per frame at normal speed. Fast
        // doubles the game time of a step and so gives two, slow halves it and gives one every
        // second frame.
        ps->setEmissionRate(8);
        scene->addChild(ps.get());
        d.runWithScene(scene);
        std::string log;
        for (int frame = 0; frame < 10; ++frame) {
            // The pause is switched before the step, so frame 2 already stands still and frame 4
            // already moves. A case with -1 matches no frame and is not paused.
            if (frame == c.pauseFrom) GamePaused(nullptr);
            if (frame == c.pauseTo) GameResume(nullptr, false);
            d.step(0.125f);
            log += std::to_string(ps->getParticleCount()) + (ps->isActive() ? " " : "x ");
        }
        GameResume(nullptr, true);
        EXPECT_EQ(log, c.log);
        ps->removeFromParent();
    }
}

// The shipped effects: full files, and their textures load.
TEST_F(ResourceParticles, ShippedEffects) {
    // From here on files are looked up in the shipped package, not in the folder the fixture
    // writes to.
    eng::FileUtils::instance().setSearchPaths({std::string(BH_ASSETS_DIR) + "/"});
    const std::pair<const char*, const char*> effects[] = {{"missile_trail", "particle_smoke.png"},
                                                           {"fire_stream", "particle_fire.png"}};
    for (auto& e : effects) {
        SCOPED_TRACE(e.first);
        ParticleInfo* info = ParticleCache::getInstance().info(e.first);
        ASSERT_NE(info, nullptr);
        // A file that is too short would still load, with zeros for the entries it lacks, so its
        // length has to be checked on the numbers themselves.
        EXPECT_EQ(info->size(), size_t(eng::kPFEntryCount));
        // Zero room or zero life would load without complaint and show nothing on screen.
        EXPECT_GT(info->value(eng::kPFTotalParticles), 0.f);
        EXPECT_GT(info->value(eng::kPFLife), 0.f);
        std::string xml = std::string("<P><File>") + e.first + "</File><Image>" + e.second +
                          "</Image><PositionType>relative</PositionType></P>";
        XmlNode doc = xml_parse_buffer(xml.data(), xml.size());
        GQuadParticleSystem* ps = parseParticleSystemWhithXML(doc);
        xml_free(doc);
        ASSERT_NE(ps, nullptr);
        ASSERT_NE(ps->getTexture(), nullptr);
        EXPECT_GT(ps->getTexture()->getPixelsWide(), 0);
    }
}
