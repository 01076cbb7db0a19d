/*
 * Tests a particle emitter by stepping it with chosen time steps and comparing live counts,
 * positions and recorded draw calls with values worked out by hand. Most tests call update
 * directly; one runs the emitter inside a scene, where the Director's frames drive it. The later
 * tests load emitters from parameter files and from XML text, where a parameter is found by its
 * position in an array. The steps are mostly binary fractions such as 0.125, so sums of time come
 * out exact and the counts can be compared exactly.
 */
#include <gtest/gtest.h>
#include "support/RecordingRenderer.h"
#include "backend/Renderer.h"
#include "core/Random.h"
#include "files/FileUtils.h"
#include "particles/ParticleFile.h"
#include "particles/ParticleSystemQuad.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include "support/TestLog.h"
#include <functional>
#include <string>
#include <vector>

using namespace eng;

namespace {

// A texture with a size and no pixels, enough for tests that only compare the handle seen by the
// renderer.
class FakeTexture : public Texture2D {
public:
    FakeTexture(int w, int h) {
        handle_.width = w;
        handle_.height = h;
    }
};

class Particles : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        Director::instance(); // reset() drains the release pool only when a director exists
        // A fixed seed starts each test from the same random state, whatever ran before it.
        randomSeed(1234);
        // The search paths belong to a shared object that outlives the test, so they are saved
        // here and put back in TearDown.
        savedPaths_ = FileUtils::instance().getSearchPaths();
        FileUtils::instance().addSearchPath(BH_FIXTURES_DIR "/", true);
    }
    void TearDown() override {
        FileUtils::instance().setSearchPaths(savedPaths_);
        Director::reset();
    }
    std::vector<std::string> savedPaths_;

    // A plain emitter: no spread, particles that sit still and live `life` seconds.
    static RefPtr<ParticleSystemQuad> still(float rate, float life, float duration = -1,
                                            unsigned total = 100) {
        RefPtr<ParticleSystemQuad> ps = ParticleSystemQuad::create(total);
        ps->setEmissionRate(rate);
        ps->setLife(life);
        ps->setDuration(duration);
        return ps;
    }
    // Steps the system by each dt and writes the live count after each.
    static std::string counts(ParticleSystemQuad* ps, const std::vector<float>& steps) {
        // An x after a number means that emission has ended, so "5x " reads as five live particles
        // and no more to come.
        std::string out;
        for (float dt : steps) {
            ps->update(dt);
            out += std::to_string(ps->getParticleCount()) + (ps->isActive() ? " " : "x ");
        }
        return out;
    }
};

TEST_F(Particles, EmitsAtTheRateOverExactSteps) {
    auto ps = still(10, 100);
    // 10 per second: 1.25 particles a step; half a second gives exactly 5.
    EXPECT_EQ(counts(ps.get(), {0.125f, 0.125f, 0.125f, 0.125f}), "1 2 3 5 ");
    // Uneven frames add up the same way.
    auto other = still(10, 100);
    // The totals here are 3.75, 4.375 and 5, giving 3, 4 and 5.
    EXPECT_EQ(counts(other.get(), {0.375f, 0.0625f, 0.0625f}), "3 4 5 ");
    // A full system stops at its capacity and keeps no backlog.
    auto small = still(10, 100, -1, 3);
    EXPECT_EQ(counts(small.get(), {0.5f, 1.0f}), "3 3 ");
}

TEST_F(Particles, ParticlesDieWhenTheirLifeRunsOut) {
    // One particle every 0.25 s living 0.25 s: born in a step, it ages that whole step.
    auto ps = still(4, 0.25f);
    // Half a particle falls due per step, so one is born in every second step. It ends that step
    // aged 0.125 s, reaches 0.25 s in the next and is gone.
    EXPECT_EQ(counts(ps.get(), {0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f}), "0 1 0 1 0 1 ");
}

TEST_F(Particles, DurationEndsEmission) {
    auto ps = still(10, 100, 0.5f);
    // The fourth step reaches 0.5 s exactly. The particle due at that moment is still born, and
    // the system turns inactive in the same step.
    EXPECT_EQ(counts(ps.get(), {0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f}), "1 2 3 5x 5x 5x ");
    // A step across the end emits only for the time inside the duration.
    auto cut = still(10, 100, 0.375f);
    // Only 0.125 s of the second step lies inside the duration, so the total goes from 2.5 to 3.75
    // and not to 5.
    EXPECT_EQ(counts(cut.get(), {0.25f, 0.25f, 0.25f}), "2 3x 3x ");
    // Forever by default.
    auto forever = still(10, 100);
    forever->update(8);
    EXPECT_TRUE(forever->isActive());
}

TEST_F(Particles, StopKeepsLiveParticlesUntilTheyDieAndResetStartsAgain) {
    auto ps = still(8, 0.375f);
    EXPECT_EQ(counts(ps.get(), {0.125f, 0.125f}), "1 2 ");
    ps->stopSystem();
    EXPECT_FALSE(ps->isActive());
    // Born at 0 and 0.125, each lives 0.375 s; nothing new is born.
    EXPECT_EQ(counts(ps.get(), {0.125f, 0.125f, 0.125f, 0.125f}), "1x 0x 0x 0x ");
    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    EXPECT_EQ(counts(ps.get(), {0.125f}), "1 ");
    ps->update(0.125f);
    // Resetting with particles still alive drops them at once, without waiting for another update.
    ps->resetSystem();
    EXPECT_EQ(ps->getParticleCount(), 0u);
}

// The emitter moves 50 to the right, then its parent moves 40 up. A Free particle ignores both
// moves, a Relative one follows only the parent, and a Grouped one follows both.
TEST_F(Particles, PositionTypesFollowEmitterAndParentDifferently) {
    struct Case {
        ParticleSystemQuad::PositionType type;
        Vec2 afterEmitterMoves, afterParentMoves;
    } cases[] = {
        {ParticleSystemQuad::PositionType::Free, {100, 0}, {100, 0}},
        {ParticleSystemQuad::PositionType::Relative, {100, 0}, {100, 40}},
        {ParticleSystemQuad::PositionType::Grouped, {150, 0}, {150, 40}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        RefPtr<Node> parent = Node::create();
        auto ps = still(8, 100);
        ps->setPositionType(c.type);
        ps->setStartSize(4);
        ps->setPosition(100, 0);
        parent->addChild(ps.get());
        // At 8 per second this step gives exactly one particle, born at the emitter's position of
        // (100, 0).
        ps->update(0.125f);
        ASSERT_EQ(ps->getParticleCount(), 1u);
        EXPECT_EQ(ps->particleWorldPosition(0), Vec2(100, 0));
        ps->setPosition(150, 0);
        EXPECT_EQ(ps->particleWorldPosition(0), c.afterEmitterMoves);
        parent->setPosition(0, 40);
        EXPECT_EQ(ps->particleWorldPosition(0), c.afterParentMoves);
        // The drawn quad is centred on the same point.
        RecordingRenderer r;
        // Drawing starts from the parent so that its move is part of the recorded vertices.
        parent->visit(r);
        ASSERT_EQ(r.draws.size(), 1u);
        const auto& v = r.draws[0].vertices;
        ASSERT_EQ(v.size(), 6u);
        // The six vertices are two triangles, and the first and third are opposite corners, so
        // their midpoint is the centre of the quad.
        EXPECT_EQ((v[0].pos + v[2].pos) * 0.5f, c.afterParentMoves);
    }
}

// Each case covers exactly one second, so the frame rate must not change the result: y is -50
// without initial speed and 20 - 50 = -30 with it. Adding gravity to the speed before each move
// would give -56.25 at steps of 0.125, far outside the tolerance.
TEST_F(Particles, GravityDisplacementIsHalfGTSquaredAtAnyFrameRate) {
    struct Case {
        float dt;
        int frames;
        float speedUp; // initial speed straight up
    } cases[] = {{0.125f, 8, 0}, {0.0625f, 16, 0}, {0.25f, 4, 20}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.dt);
        // One particle at the first frame (rate × dt = 1), then none while it falls.
        auto ps = still(1 / c.dt, 100, c.dt);
        ps->setGravity(Vec2(0, -100));
        ps->setAngle(90);
        ps->setSpeed(c.speedUp);
        for (int i = 0; i < c.frames; ++i)
            ps->update(c.dt);
        ASSERT_EQ(ps->getParticleCount(), 1u);
        // The particle ages through the whole frame it is born in, so its time is the full number
        // of frames.
        float t = c.dt * float(c.frames);
        Vec2 p = ps->particleWorldPosition(0);
        EXPECT_NEAR(p.x, 0, 1e-4f);
        EXPECT_NEAR(p.y, c.speedUp * t - 0.5f * 100 * t * t, 1e-3f);
    }
}

// At speed 16 the first particle has flown for 0.25 s and is 4 along x, while the second has flown
// for 0.125 s and is 2 up. Turning the emitter must leave the first one's heading alone.
TEST_F(Particles, AngleSetAtRunTimeTurnsOnlyNewParticles) {
    auto ps = still(8, 100);
    ps->setSpeed(16);
    ps->update(0.125f); // first particle heads along +x
    ps->setAngle(90);
    ps->update(0.125f); // the second one straight up
    ASSERT_EQ(ps->getParticleCount(), 2u);
    Vec2 first = ps->particleWorldPosition(0), second = ps->particleWorldPosition(1);
    EXPECT_NEAR(first.x, 4, 1e-4f);
    EXPECT_NEAR(first.y, 0, 1e-4f);
    EXPECT_NEAR(second.x, 0, 1e-4f);
    EXPECT_NEAR(second.y, 2, 1e-4f);
    EXPECT_FLOAT_EQ(ps->getAngle(), 90);
}

TEST_F(Particles, SeededRunsRepeat) {
    auto run = [](uint64_t seed) {
        // Seeding right before the system is built puts all of its random draws after the seed.
        randomSeed(seed);
        auto ps = still(20, 1);
        ps->setLifeVar(0.5f);
        ps->setSpeed(50);
        ps->setSpeedVar(30);
        ps->setAngleVar(180);
        ps->setPosVar(Vec2(10, 10));
        std::vector<float> out;
        for (int i = 0; i < 8; ++i)
            ps->update(0.125f);
        for (unsigned i = 0; i < ps->getParticleCount(); ++i) {
            out.push_back(ps->particleWorldPosition(i).x);
            out.push_back(ps->particleWorldPosition(i).y);
        }
        return out;
    };
    std::vector<float> a = run(7), b = run(7), c = run(8);
    // Two empty runs would also compare equal, so this makes sure that there was something to
    // compare.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(Particles, DrawsOneQuadPerParticleWithSizeSpinAndColour) {
    auto ps = still(8, 1);
    ps->setPosition(50, 50);
    ps->setStartSize(10);
    // This special value keeps the start size for the whole life, so the quad stays 10 wide and
    // its corners lie 5 from the centre at (50, 50).
    ps->setEndSize(ParticleSystemQuad::kStartSizeEqualToEndSize);
    ps->setStartSpin(90);
    ps->setEndSpin(90);
    ps->setStartColor(Color4F(1, 0.5f, 0, 1));
    ps->setEndColor(Color4F(1, 0.5f, 0, 0));
    ps->setBlendAdditive(false);
    auto tex = RefPtr<Texture2D>::adopt(new FakeTexture(16, 16));
    ps->setTexture(tex.get());
    ps->update(0.125f);
    RecordingRenderer r;
    ps->visit(r);
    ASSERT_EQ(r.draws.size(), 1u);
    const auto& d = r.draws[0];
    EXPECT_EQ(d.tex, tex->handle());
    EXPECT_EQ(d.blend, BlendMode::Normal);
    ASSERT_EQ(d.vertices.size(), 6u);
    // Turned 90° clockwise, the quad's bottom-left corner sits at its top-left.
    EXPECT_NEAR(d.vertices[0].pos.x, 45, 1e-4f);
    EXPECT_NEAR(d.vertices[0].pos.y, 55, 1e-4f);
    // The texture coordinate stays with its corner when the quad spins; only the position turns,
    // from (45, 45) to (45, 55).
    EXPECT_EQ(d.vertices[0].uv, Vec2(0, 1));
    // A eighth of the life gone: alpha 7/8.
    EXPECT_EQ(d.vertices[0].color, Color4B(255, 128, 0, 223));

    // Three more steps make four particles, drawn together in one call. The first is now 0.5 s
    // into its 1 s life, so its alpha is 127.5, rounded to 128.
    for (int i = 0; i < 3; ++i)
        ps->update(0.125f);
    r.draws.clear();
    ps->visit(r);
    EXPECT_EQ(r.draws[0].vertices.size(), 4u * 6);
    EXPECT_EQ(r.draws[0].vertices[0].color.a, 128); // the first particle is half way
    // The blend mode is read when drawing, so the change shows without another update.
    ps->setBlendAdditive(true);
    r.draws.clear();
    ps->visit(r);
    EXPECT_EQ(r.draws[0].blend, BlendMode::Additive);
}

// The game's own clock: runs at a speed factor and not at all while paused.
class GameClockParticles : public ParticleSystemQuad {
public:
    static GameClockParticles* create() {
        auto* p = new GameClockParticles();
        p->initWithTotalParticles(100);
        return autoreleased(p);
    }
    // Skipping the base update while paused freezes births, ages and the duration together,
    // because all of them advance by the time passed in here.
    void update(float dt) override {
        if (!paused) ParticleSystemQuad::update(dt * speed);
    }
    float speed = 2;
    bool paused = false;
};

TEST_F(Particles, RunsOnItsOwnUpdateInARunningSceneAndCanRemoveItself) {
    Director& d = Director::instance();
    Scene* scene = Scene::create();
    // The test keeps its own reference, so the emitter can still be asked for its count and parent
    // after it has left the scene.
    RefPtr<GameClockParticles> ps = GameClockParticles::create();
    ps->setEmissionRate(8);
    ps->setLife(1);
    ps->setDuration(1);
    ps->setAutoRemoveOnFinish(true);
    scene->addChild(ps.get());
    d.runWithScene(scene);
    std::string log;
    for (int i = 0; i < 10; ++i) {
        // Frames 2 and 3 are paused, which is why the count of 4 repeats. In frame 5 two particles
        // are born as the first two die, so the count stays at 6 while the duration runs out.
        if (i == 2) ps->paused = true;
        if (i == 4) ps->paused = false;
        d.step(0.125f);
        log += std::to_string(ps->getParticleCount()) + (ps->isActive() ? "" : "x") +
               (ps->getParent() ? " " : "-removed ");
    }
    // Game speed 2: each frame is a quarter second of particle time, two particles are born
    // in each and live four. The 1 s duration ends after four unpaused frames (half a second);
    // when the last particles are gone the emitter leaves the scene.
    EXPECT_EQ(log, "2 4 4 4 6 6x 4x 2x 0x-removed 0x-removed ");
}

TEST_F(Particles, FileIndicesSetTheirParameters) {
    RefPtr<ParticleSystemQuad> ps = createParticleSystemFromFile("particles/every_index.plist");
    ASSERT_TRUE(ps);
    // every_index.plist holds 100 + index at each index, and 0.<index> for colours.
    struct Row {
        size_t index;
        std::function<float(const ParticleSystemQuad&)> get;
    } rows[] = {
        {1, [](auto& p) { return p.getDuration(); }},
        {2, [](auto& p) { return p.getGravity().x; }},
        {3, [](auto& p) { return p.getGravity().y; }},
        {4, [](auto& p) { return p.getAngle(); }},
        {5, [](auto& p) { return p.getAngleVar(); }},
        {6, [](auto& p) { return p.getRadialAccel(); }},
        {7, [](auto& p) { return p.getRadialAccelVar(); }},
        {8, [](auto& p) { return p.getSourcePosition().x; }},
        {9, [](auto& p) { return p.getSourcePosition().y; }},
        {10, [](auto& p) { return p.getPosVar().x; }},
        {11, [](auto& p) { return p.getPosVar().y; }},
        {12, [](auto& p) { return p.getLife(); }},
        {13, [](auto& p) { return p.getLifeVar(); }},
        {14, [](auto& p) { return p.getSpeed(); }},
        {15, [](auto& p) { return p.getSpeedVar(); }},
        {16, [](auto& p) { return p.getStartSize(); }},
        {17, [](auto& p) { return p.getStartSizeVar(); }},
        {18, [](auto& p) { return p.getEndSize(); }},
        {19, [](auto& p) { return p.getStartColor().r; }},
        {20, [](auto& p) { return p.getStartColor().g; }},
        {21, [](auto& p) { return p.getStartColor().b; }},
        {22, [](auto& p) { return p.getStartColor().a; }},
        {23, [](auto& p) { return p.getStartColorVar().r; }},
        {26, [](auto& p) { return p.getStartColorVar().a; }},
        {27, [](auto& p) { return p.getEndColor().r; }},
        {30, [](auto& p) { return p.getEndColor().a; }},
        {31, [](auto& p) { return p.getEndColorVar().r; }},
        {34, [](auto& p) { return p.getEndColorVar().a; }},
        {35, [](auto& p) { return float(p.getTotalParticles()); }},
        {37, [](auto& p) { return p.getStartSpin(); }},
        {38, [](auto& p) { return p.getStartSpinVar(); }},
        {39, [](auto& p) { return p.getEndSpin(); }},
        {40, [](auto& p) { return p.getEndSpinVar(); }},
    };
    for (auto& row : rows) {
        // Colours fill 19 to 34, four parts each for start, start variance, end and end variance.
        // Index 19 therefore expects 0.19, while index 2 expects 102 and index 35 a particle count
        // of 135.
        float want = row.index >= 19 && row.index <= 34 ? float(row.index) / 100 : float(100 + row.index);
        EXPECT_FLOAT_EQ(row.get(*ps), want) << "index " << row.index;
    }
    // Parameters outside the table stay at 0.
    EXPECT_FLOAT_EQ(ps->getTangentialAccel(), 0);
    EXPECT_FLOAT_EQ(ps->getEndSizeVar(), 0);
}

// A file that ends early is not an error: values past its end read as 0. Here index 1 gives the
// duration and index 2 the horizontal gravity, and the rest is missing, down to a capacity of 0.
TEST_F(Particles, ShortAndEmptyFilesReadZerosAndBrokenOnesFail) {
    RefPtr<ParticleSystemQuad> shortOne = createParticleSystemFromFile("particles/short.plist");
    ASSERT_TRUE(shortOne);
    EXPECT_FLOAT_EQ(shortOne->getDuration(), 2.5f);
    EXPECT_FLOAT_EQ(shortOne->getGravity().x, -3);
    EXPECT_FLOAT_EQ(shortOne->getGravity().y, 0);
    EXPECT_EQ(shortOne->getTotalParticles(), 0u);
    EXPECT_FLOAT_EQ(shortOne->getEndSpinVar(), 0);
    // Files without any values still give a system, and its duration is 0 rather than the endless
    // -1.
    for (const char* f : {"particles/empty.plist", "particles/empty_array.plist"}) {
        SCOPED_TRACE(f);
        RefPtr<ParticleSystemQuad> ps = createParticleSystemFromFile(f);
        ASSERT_TRUE(ps);
        EXPECT_FLOAT_EQ(ps->getDuration(), 0);
        EXPECT_FLOAT_EQ(ps->getLife(), 0);
        EXPECT_FLOAT_EQ(ps->getStartColor().a, 0);
        EXPECT_EQ(ps->getTotalParticles(), 0u);
    }
    // Created before the failing loads so that their messages are captured.
    CapturedLog log;
    EXPECT_FALSE(createParticleSystemFromFile("particles/broken.plist"));
    EXPECT_FALSE(createParticleSystemFromFile("particles/absent.plist"));
    EXPECT_TRUE(log.contains("particles/broken.plist not loaded"));
}

// Each entry takes up one slot even when it holds no usable number, so the entries after it keep
// their index. Text that is not a number, a dictionary, nan and 1e39, which is too large for a
// float, all become 0, while a leading space is accepted.
TEST(ParticleArray, EntriesReadByPositionWhateverTheirType) {
    const std::string xml =
        "<plist><array><string> 1.5</string><real>2</real><integer>-4</integer>"
        "<string>abc</string><dict/><string>nan</string><string>1e39</string></array></plist>";
    auto v = parseParticleArray(xml.data(), xml.size());
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, (std::vector<float>{1.5f, 2, -4, 0, 0, 0, 0}));
    EXPECT_FLOAT_EQ(particleValue(*v, 2), -4);
    // The array has seven entries; an index past the end gives 0 rather than reading outside it.
    EXPECT_FLOAT_EQ(particleValue(*v, 41), 0);
    // A huge particle count is capped, not allocated.
    std::vector<float> big(41, 0);
    big[kPFTotalParticles] = 1e9f;
    // This test does not use the fixture, so it sets up the Director for itself and clears it at
    // the end.
    Director::reset();
    Director::instance();
    RefPtr<ParticleSystemQuad> ps = createParticleSystemFromArray(big);
    EXPECT_EQ(ps->getTotalParticles(), ParticleSystemQuad::kMaxParticles);
    const std::string dict = "<plist><dict/></plist>";
    // The outermost value must be an array. A dictionary there gives no result at all, unlike one
    // inside the array, which only reads as 0.
    EXPECT_FALSE(parseParticleArray(dict.data(), dict.size()));
    // Lets go of the system before the Director is reset.
    ps.reset();
    Director::reset();
}

} // namespace
