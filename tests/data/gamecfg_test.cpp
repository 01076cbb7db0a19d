// The settings file, its play-time stopwatch and the volume hooks.
#include "DataTest.h"
#include "data/FS.h"
#include "data/GameCfg.h"
#include "data/Scramble.h"
#include <cmath>

namespace {
// The time in seconds that the stopwatch sees; tests move it forward by hand instead of waiting.
double g_now = 1000;
}

// Drives the process-wide settings object with a fake clock and an audio hook that records the
// volumes it is given. Since the object outlives the test, teardown removes its files and returns
// it to its defaults.
class GameCfgTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        g_now = 1000;
        Timer::setClock([] { return g_now; });
        removeFiles();
        cfg = GameCfg::getInstance();
        cfg->setAudioHooks([this](float s, float m) { applied.push_back({s, m}); }, {});
        // Forgets anything recorded while the hook was installed, so a test sees only its own
        // calls.
        applied.clear();
    }
    void TearDown() override {
        // The hook captures this and has to go before the fixture does.
        cfg->setAudioHooks({}, {});
        removeFiles();
        cfg->initDefault();
        Timer::setClock({});
        DataTest::TearDown();
    }
    void removeFiles() {
        std::string f = GameCfg::path() + FS::suffix();
        for (const char* s : {"", ".bak", ".corrupt", ".tmp"})
            ::unlink((f + s).c_str());
    }
    // The path comes from GameCfg, so writeFile, which puts the test folder in front of a name,
    // does not fit here.
    void writeCfg(std::string xml) {
        if (!scramble::kPlainXml) FS::xorData(&xml[0], xml.size());
        FILE* f = std::fopen((GameCfg::path() + FS::suffix()).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(xml.data(), 1, xml.size(), f);
        std::fclose(f);
    }

    GameCfg* cfg = nullptr;
    std::vector<std::pair<float, float>> applied;
};

TEST_F(GameCfgTest, StoredMinutesStartTheStopwatch) {
    writeCfg("<Cfg><Options><Sfx>0.25</Sfx><Music>0.75</Music><Time>90</Time></Options></Cfg>");
    cfg->deserialize();
    // The file stores minutes and the stopwatch counts seconds: 90 x 60 = 5400.
    EXPECT_EQ(cfg->getTime(), 5400);
    EXPECT_TRUE(cfg->timer().isRun());
    EXPECT_EQ(cfg->sfxVolume(), 0.25f);
    EXPECT_EQ(cfg->musicVolume(), 0.75f);
    ASSERT_FALSE(applied.empty());
    EXPECT_EQ(applied.back(), std::make_pair(0.25f, 0.75f));
    g_now += 30;
    // 5400 + 30 = 5430 seconds, which is 90.5 minutes.
    EXPECT_EQ(timeInGame(), 90.5f);
    // Reading the time keeps the stopwatch running from where it was.
    g_now += 60;
    EXPECT_EQ(timeInGame(), 91.5f);
}

TEST_F(GameCfgTest, MissingOrOddValuesGiveTheDefaults) {
    struct Case {
        const char* xml;
        float sfx, music, minutes;
    };
    const Case cases[] = {
        {nullptr, 0.5f, 0.5f, 0},
        {"<Cfg/>", 0.5f, 0.5f, 0},
        {"<Cfg><Options><Sfx>0.2</Sfx></Options></Cfg>", 0.2f, 0.5f, 0},
        {"<Cfg><Options><Music>1</Music><Time>2.5</Time></Options></Cfg>", 0.5f, 1, 2.5f},
        // Out-of-range values are clamped rather than handed to the audio engine.
        {"<Cfg><Options><Sfx>7</Sfx><Music>-1</Music><Time>-5</Time></Options></Cfg>", 1, 0, 0},
        {"<Cfg><Options><Sfx>nan</Sfx></Options></Cfg>", 0, 0.5f, 0},
        // A file of another kind is not a settings file.
        {"<Profile><Options><Sfx>0.1</Sfx></Options></Profile>", 0.5f, 0.5f, 0},
    };
    for (const Case& c : cases) {
        removeFiles();
        if (c.xml) writeCfg(c.xml);
        // A value that is neither in the file nor the default, so a field the load failed to reset
        // would show up as 0.9.
        cfg->setSfxVolume(0.9f);
        cfg->deserialize();
        EXPECT_EQ(cfg->sfxVolume(), c.sfx) << (c.xml ? c.xml : "(no file)");
        EXPECT_EQ(cfg->musicVolume(), c.music) << (c.xml ? c.xml : "(no file)");
        EXPECT_EQ(std::floor(timeInGame()), std::floor(c.minutes)) << (c.xml ? c.xml : "(no file)");
        EXPECT_TRUE(cfg->timer().isRun());
    }
    // A huge stored time saturates the stopwatch.
    writeCfg("<Cfg><Options><Time>1e30</Time></Options></Cfg>");
    cfg->deserialize();
    // The largest 32-bit signed integer: the time stops there instead of overflowing.
    EXPECT_EQ(cfg->getTime(), 2147483647);
}

TEST_F(GameCfgTest, VolumesAndPlayTimeRoundTrip) {
    cfg->initDefault();
    cfg->setSfxVolume(0.25f);
    cfg->setMusicVolume(1.0f);
    // 150 seconds are 2.5 minutes, so the fraction must survive the file for the load to give 150
    // again.
    g_now += 150;
    ASSERT_TRUE(cfg->serialize());
    EXPECT_TRUE(FS::xmlFileExists(GameCfg::path()));

    // Overwrites all three values, so that the ones checked after the load can only come from the
    // file.
    cfg->setSfxVolume(0);
    cfg->setMusicVolume(0);
    cfg->startTimer(0);
    cfg->deserialize();
    EXPECT_EQ(cfg->sfxVolume(), 0.25f);
    EXPECT_EQ(cfg->musicVolume(), 1.0f);
    EXPECT_EQ(cfg->getTime(), 150);

    // With a query hook the audio engine's current volumes are what gets saved.
    cfg->setAudioHooks({}, [](float& s, float& m) {
        s = 0.125f;
        m = 0.375f;
        return true;
    });
    ASSERT_TRUE(cfg->serialize());
    // The hook is dropped before the load, so the volumes checked below come from the file.
    cfg->setAudioHooks({}, {});
    cfg->deserialize();
    EXPECT_EQ(cfg->sfxVolume(), 0.125f);
    EXPECT_EQ(cfg->musicVolume(), 0.375f);
}

TEST_F(GameCfgTest, StoppedStopwatchDoesNotCountTheBackground) {
    // Takes seconds: 60 + 30 give 90, or 1.5 minutes, and the 1000 seconds after the stop add
    // nothing.
    cfg->startTimer(60);
    g_now += 30;
    cfg->stopTimer(); // going to the background
    g_now += 1000;
    EXPECT_EQ(timeInGame(), 1.5f);
    EXPECT_FALSE(cfg->timer().isRun());
    // Resumes from the 90 seconds already counted; 30 more make 120, which is 2 minutes.
    cfg->startTimer(cfg->getTime()); // back to the foreground
    g_now += 30;
    EXPECT_EQ(timeInGame(), 2.0f);
    EXPECT_FALSE(GameCfg::isCheats());
    EXPECT_FALSE(isCheatsEnabled());
}

TEST(TimerTest, CountsWholeSecondsBetweenStartAndStop) {
    double now = 10.75;
    Timer::setClock([&now] { return now; });
    Timer t;
    std::string events;
    events += t.start() ? "start;" : "start-refused;";
    events += t.start() ? "start;" : "start-refused;";
    now = 13.25; // whole seconds 10 -> 13
    events += t.stop() ? "stop;" : "stop-refused;";
    events += t.stop() ? "stop;" : "stop-refused;";
    EXPECT_EQ(events, "start;start-refused;stop;stop-refused;");
    // The times are 2.5 seconds apart, but each end is cut to whole seconds first, so the result
    // is 13 - 10 = 3.
    EXPECT_EQ(t.getElapsedTime(), 3);
    // Fractions are cut off, negative values and NaN become 0, and values too large stop at the
    // integer maximum.
    t.setElapsedTime(7.9);
    EXPECT_EQ(t.getElapsedTime(), 7);
    t.setElapsedTime(-3);
    EXPECT_EQ(t.getElapsedTime(), 0);
    t.setElapsedTime(NAN);
    EXPECT_EQ(t.getElapsedTime(), 0);
    t.setElapsedTime(1e20);
    EXPECT_EQ(t.getElapsedTime(), 2147483647);
    // The clock refers to the local variable now, so it must be replaced before the test returns.
    Timer::setClock({});
}
