/*
 * Plays real sound files through the SDL audio backend, mostly on SDL's dummy driver, so no sound
 * hardware is needed. The fixture writes a short tone, a long tone and a junk file into the
 * writable folder, and a tone in Ogg format comes from the test fixtures. Tests follow an effect
 * by the id playEffect() returns, where 0 means it did not start. Sounds end on the mixer's own
 * thread, so a test that needs an end polls for it with a time limit.
 */
#include <gtest/gtest.h>
#include "audio/AudioEngine.h"
#include "backend/sdl/SdlAudio.h"
#include "files/FileUtils.h"
#include "support/TestLog.h"
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <thread>

using namespace eng;

namespace {

// This track lasts only 0.1 s, so tests that need it to be still playing at a later check start it
// looped.
const std::string kTone = std::string(BH_FIXTURES_DIR) + "/audio/tone.ogg";

// A mono 16-bit sine of the given length.
void writeWav(const std::string& path, double seconds) {
    // The sample count is cut to a whole number: 0.05 s gives 1102 samples, so 2204 bytes of data
    // and a RIFF size of 2240.
    const uint32_t rate = 22050, n = uint32_t(seconds * rate);
    std::ofstream f(path, std::ios::binary);
    // WAV numbers are little-endian. Shifting the low byte out first gives that order on any
    // machine.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f.put(char(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        f.put(char(v));
        f.put(char(v >> 8));
    };
    f << "RIFF";
    // The size leaves out the first 8 bytes of the file: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus two bytes a sample.
    u32(36 + n * 2);
    f << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f << "data";
    u32(n * 2);
    for (uint32_t i = 0; i < n; ++i)
        u16(uint16_t(int16_t(8000 * std::sin(i * 2 * M_PI * 440 / rate))));
}

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The final 0 keeps a driver that is already set in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        dir_ = FileUtils::instance().getWritablePath();
        shortWav_ = dir_ + "short.wav";
        longWav_ = dir_ + "long.wav";
        writeWav(shortWav_, 0.05);
        writeWav(longWav_, 2);
        std::ofstream(dir_ + "junk.ogg") << "this is not a sound";
    }
    // Waits (for the mixer's own thread) until the effect has finished.
    static bool waitStopped(AudioBackend& b, unsigned id) {
        // Gives up after 300 waits of 10 ms, about 3 s. The state is read again for the result, so
        // a timeout returns false instead of hanging the run.
        for (int i = 0; i < 300 && b.effectState(id) != EffectState::Stopped; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return b.effectState(id) == EffectState::Stopped;
    }
    std::string dir_, shortWav_, longWav_;
};

TEST_F(SdlAudioTest, PlaysOggAndWavAndRefusesJunkOnce) {
    SdlAudioBackend b;
    ASSERT_TRUE(b.isOpen());
    CapturedLog log;
    EXPECT_TRUE(b.preloadEffect(kTone));
    unsigned ogg = b.playEffect(kTone, true);
    unsigned wav = b.playEffect(longWav_, false);
    EXPECT_NE(ogg, 0u);
    EXPECT_GT(wav, ogg);
    EXPECT_EQ(b.effectState(ogg), EffectState::Playing);
    EXPECT_EQ(b.effectState(wav), EffectState::Playing);
    EXPECT_EQ(b.playEffect(dir_ + "junk.ogg", false), 0u);
    EXPECT_FALSE(b.preloadEffect(dir_ + "junk.ogg"));
    // The junk file is refused twice, by playEffect() and by preloadEffect(), but may be logged
    // only once.
    int mentions = 0;
    for (auto& l : log.lines)
        mentions += l.find("junk.ogg") != std::string::npos;
    EXPECT_EQ(mentions, 1);
    b.stopAllEffects();
    EXPECT_EQ(b.effectState(ogg), EffectState::Stopped);
}

TEST_F(SdlAudioTest, IdOfAFinishedEffectDoesNotReachTheNextOneOnItsChannel) {
    // A single channel forces the second effect onto the one the first has left.
    SdlAudioBackend b(1);
    ASSERT_TRUE(b.isOpen());
    unsigned first = b.playEffect(shortWav_, false);
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(waitStopped(b, first));
    unsigned second = b.playEffect(kTone, true); // the same, only channel
    ASSERT_NE(second, 0u);
    // The old id must be ignored here. If it still led to the channel, these calls would pause or
    // stop the second effect.
    b.pauseEffect(first);
    b.stopEffect(first);
    EXPECT_EQ(b.effectState(second), EffectState::Playing);
    // With the one channel busy nothing else can start.
    EXPECT_EQ(b.playEffect(shortWav_, false), 0u);
    b.stopEffect(second);
    EXPECT_EQ(b.effectState(second), EffectState::Stopped);
    // Unloading a playing sound stops it and its id.
    unsigned third = b.playEffect(kTone, true);
    b.unloadEffect(kTone);
    EXPECT_EQ(b.effectState(third), EffectState::Stopped);
    EXPECT_NE(b.playEffect(kTone, false), 0u);
}

TEST_F(SdlAudioTest, ResumeAllLeavesEffectsPausedOnTheirOwn) {
    SdlAudioBackend b;
    ASSERT_TRUE(b.isOpen());
    unsigned a = b.playEffect(kTone, true), c = b.playEffect(longWav_, true);
    // c is paused on its own before the general pause, so resumeAllEffects() has to tell the two
    // kinds of pause apart.
    b.pauseEffect(c);
    b.pauseAllEffects();
    EXPECT_EQ(b.effectState(a), EffectState::Paused);
    b.resumeAllEffects();
    EXPECT_EQ(b.effectState(a), EffectState::Playing);
    EXPECT_EQ(b.effectState(c), EffectState::Paused);
    b.resumeEffect(c);
    EXPECT_EQ(b.effectState(c), EffectState::Playing);
}

TEST_F(SdlAudioTest, MusicPlaysPausesAndEnds) {
    SdlAudioBackend b;
    ASSERT_TRUE(b.isOpen());
    EXPECT_TRUE(b.playMusic(kTone, true));
    EXPECT_TRUE(b.isMusicPlaying());
    b.pauseMusic();
    EXPECT_FALSE(b.isMusicPlaying());
    b.resumeMusic();
    EXPECT_TRUE(b.isMusicPlaying());
    // A track that fails to load still ends the one that was playing, and resumeMusic() must not
    // bring the old one back.
    EXPECT_FALSE(b.playMusic(dir_ + "junk.ogg", true));
    EXPECT_FALSE(b.isMusicPlaying());
    b.resumeMusic();
    EXPECT_FALSE(b.isMusicPlaying());
    // Played once, the 0.1 s track ends by itself.
    ASSERT_TRUE(b.playMusic(kTone, false));
    for (int i = 0; i < 300 && b.isMusicPlaying(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(b.isMusicPlaying());
}

TEST_F(SdlAudioTest, WithoutADeviceItPlaysSilentlyAndSaysSoOnce) {
    {
        // Shows that the device opens under the usual driver, so the failure below comes from the
        // driver name. The scope closes it before the name is changed.
        SdlAudioBackend working;
        ASSERT_TRUE(working.isOpen());
    }
    CapturedLog log;
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlAudioBackend b;
    SdlAudioBackend again;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_FALSE(b.isOpen());
    EXPECT_FALSE(again.isOpen());
    // Two backends failed to open and one line was logged, so the notice is given once for both,
    // not once for each.
    EXPECT_EQ(log.lines.size(), 1u);
    unsigned id = b.playEffect(kTone, true);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(b.effectState(id), EffectState::Playing);
    // Silent playing still looks for the file: a missing one gets 0, as it would with a device.
    EXPECT_EQ(b.playEffect(dir_ + "missing.ogg", false), 0u);
}

TEST_F(SdlAudioTest, EngineBringsTheDeviceBackAfterEnd) {
    AudioEngine& audio = AudioEngine::instance();
    audio.setBackendFactory([] { return std::make_unique<SdlAudioBackend>(); });
    audio.setEffectsVolume(0.25f);
    unsigned before = audio.playEffect(kTone, true);
    EXPECT_STREQ(audio.backend().name(), "sdl");
    audio.end();
    // After end() the next effect has to get a new backend from the factory. The engine keeps the
    // volume across the change, and the new id differs, so an old id cannot be taken for the new
    // sound.
    unsigned after = audio.playEffect(kTone, true);
    EXPECT_NE(after, 0u);
    EXPECT_NE(after, before);
    EXPECT_EQ(audio.getEffectState(after), EffectState::Playing);
    EXPECT_EQ(audio.getEffectsVolume(), 0.25f);
    audio.setBackendFactory(nullptr);
}

} // namespace
