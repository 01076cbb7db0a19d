/*
 * Drives the audio engine singleton with one-byte placeholder sound files and checks it from two
 * sides: through its own queries and through what the null backend recorded. Names go in relative,
 * are resolved through the search paths the fixture sets, and reach the backend as full paths. The
 * engine outlives each test, so TearDown() shuts the backend down; the volumes survive that, and a
 * test that depends on them has to set them first.
 */
#include <gtest/gtest.h>
#include "audio/AudioEngine.h"
#include "audio/NullAudioBackend.h"
#include "files/FileUtils.h"
#include "support/TestLog.h"
#include <cmath>
#include <fstream>

using namespace eng;

namespace {

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils& fu = FileUtils::instance();
        dir_ = fu.getWritablePath() + "audio/";
        makeDirectories(dir_ + "Sounds/");
        makeDirectories(dir_ + "Music/");
        for (const char* f :
             {"Sounds/a.ogg", "Sounds/b.ogg", "Sounds/c.wav", "Music/menu.ogg", "Music/battle.ogg"})
            std::ofstream(dir_ + f) << "x";
        // FileUtils is shared by the whole process, so the old search paths are kept and put back
        // in TearDown(); otherwise later tests would look for their files in the audio directory.
        savedPaths_ = fu.getSearchPaths();
        fu.setSearchPaths({dir_});
        audio().setBackendFactory(nullptr);
    }
    void TearDown() override {
        audio().end();
        FileUtils::instance().setSearchPaths(savedPaths_);
    }
    static AudioEngine& audio() { return AudioEngine::instance(); }
    static NullAudioBackend& backend() { return dynamic_cast<NullAudioBackend&>(audio().backend()); }
    std::string full(const std::string& name) const { return dir_ + name; }

    std::string dir_;
    std::vector<std::string> savedPaths_;
};

TEST_F(AudioEngineTest, PlayGivesFreshIdsAndMissingFilesAreLoggedOnce) {
    CapturedLog log;
    unsigned a = audio().playEffect("Sounds/a.ogg");
    unsigned b = audio().playEffect("Sounds/a.ogg", true);
    EXPECT_NE(a, 0u);
    EXPECT_GT(b, a);
    EXPECT_EQ(audio().playEffect("Sounds/nothere.ogg"), 0u);
    EXPECT_EQ(audio().playEffect("Sounds/nothere.ogg"), 0u);
    // Preloading follows the same log-once rule as playing: two plays and this preload of one
    // missing name must leave a single line between them.
    audio().preloadEffect("Sounds/nothere.ogg");
    EXPECT_EQ(audio().playEffect(""), 0u);

    int mentions = 0;
    for (auto& l : log.lines)
        mentions += l.find("nothere.ogg") != std::string::npos;
    EXPECT_EQ(mentions, 1);
    // The backend only ever sees full paths of files that exist.
    backend().clearCalls();
    audio().preloadEffect("Sounds/c.wav");
    unsigned c = audio().playEffect("Sounds/c.wav");
    // The exact string shows that a play after a preload adds no second preload, and that the id
    // handed to the caller is the one the backend got.
    EXPECT_EQ(backend().callLog(), "preload " + full("Sounds/c.wav") + ";play " + std::to_string(c) + " " +
                                       full("Sounds/c.wav") + " once;");
}

TEST_F(AudioEngineTest, PauseResumeStopOneAndAll) {
    unsigned a = audio().playEffect("Sounds/a.ogg");
    unsigned b = audio().playEffect("Sounds/b.ogg", true);
    unsigned c = audio().playEffect("Sounds/c.wav");
    // Gives the states of a, b and c in that order, one character each, so "P-P" means that only b
    // is paused; '.' stands for a state other than playing or paused.
    auto states = [&] {
        std::string s;
        for (unsigned id : {a, b, c}) {
            EffectState st = audio().getEffectState(id);
            s += st == EffectState::Playing ? 'P' : st == EffectState::Paused ? '-' : '.';
        }
        return s;
    };
    struct Step {
        std::function<void()> act;
        const char* expect;
    };
    // Each step starts from the state the one before it left, so a step added in the middle
    // changes what the later ones must expect.
    const Step steps[] = {
        {[&] { audio().pauseEffect(b); }, "P-P"},
        {[&] { audio().pauseAllEffects(); }, "---"},
        // Only what pauseAllEffects paused comes back; b was paused on its own.
        {[&] { audio().resumeAllEffects(); }, "P-P"},
        {[&] { audio().resumeEffect(b); }, "PPP"},
        {[&] {
             // From "PPP", pausing all gives "---" and resuming a gives "P--". Pausing c, which is
             // already paused, still turns it into a pause of its own, which is why the next
             // resumeAllEffects() brings back b but not c.
             audio().pauseAllEffects();
             audio().resumeEffect(a);
             audio().pauseEffect(c);
         },
         "P--"},
        {[&] { audio().resumeAllEffects(); }, "PP-"},
        {[&] { audio().stopEffect(a); }, ".P-"},
        {[&] {
             audio().stopEffect(a);
             audio().resumeEffect(a);
         },
         ".P-"},
        {[&] { audio().stopAllEffects(); }, "..."},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].act();
        EXPECT_EQ(states(), steps[i].expect) << "step " << i;
    }
}

TEST_F(AudioEngineTest, UnloadStopsThatSoundOnly) {
    unsigned a = audio().playEffect("Sounds/a.ogg", true);
    unsigned b = audio().playEffect("Sounds/b.ogg", true);
    audio().unloadEffect("Sounds/a.ogg");
    EXPECT_EQ(audio().getEffectState(a), EffectState::Stopped);
    EXPECT_EQ(audio().getEffectState(b), EffectState::Playing);
    EXPECT_FALSE(backend().isLoaded(full("Sounds/a.ogg")));
    EXPECT_TRUE(backend().isLoaded(full("Sounds/b.ogg")));
}

TEST_F(AudioEngineTest, VolumesAreClampedAndReachTheBackend) {
    // NaN fails every ordered comparison, so a clamp built from plain < and > tests could let it
    // through; the NAN row pins the result to 0. The expected values are exact as floats, so
    // EXPECT_EQ needs no tolerance.
    const struct {
        float in, out;
    } cases[] = {{0.25f, 0.25f}, {-1, 0}, {2, 1}, {1, 1}, {0, 0}, {NAN, 0}, {0.75f, 0.75f}};
    for (auto& c : cases) {
        audio().setEffectsVolume(c.in);
        audio().setBackgroundMusicVolume(c.in);
        EXPECT_EQ(audio().getEffectsVolume(), c.out) << c.in;
        EXPECT_EQ(audio().getBackgroundMusicVolume(), c.out) << c.in;
        EXPECT_EQ(backend().effectsVolume(), c.out) << c.in;
        EXPECT_EQ(backend().musicVolume(), c.out) << c.in;
    }
}

TEST_F(AudioEngineTest, EndFreesEverythingAndTheNextCallBringsSoundBackWithTheVolumes) {
    audio().setEffectsVolume(0.25f);
    audio().setBackgroundMusicVolume(0.75f);
    unsigned old = audio().playEffect("Sounds/a.ogg", true);
    audio().playBackgroundMusic("Music/menu.ogg");
    audio().end();
    EXPECT_FALSE(audio().hasBackend());
    // Controls with nothing running do not bring a backend up.
    audio().pauseAllEffects();
    audio().stopEffect(old);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_FALSE(audio().hasBackend());
    EXPECT_EQ(audio().getEffectsVolume(), 0.25f);

    unsigned fresh = audio().playEffect("Sounds/a.ogg", true);
    ASSERT_NE(fresh, 0u);
    EXPECT_NE(fresh, old);
    // The new backend starts with an empty log and is given both volumes before the first play, so
    // the sound does not start at a default level.
    EXPECT_EQ(backend().callLog(), "volume 0.25;musicVolume 0.75;play " + std::to_string(fresh) + " " +
                                       full("Sounds/a.ogg") + " loop;");
    // An id from before the shutdown controls nothing now.
    audio().stopEffect(old);
    EXPECT_EQ(audio().getEffectState(fresh), EffectState::Playing);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(audio().playBackgroundMusic("Music/menu.ogg"));
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, MusicStates) {
    CapturedLog log;
    EXPECT_TRUE(audio().playBackgroundMusic("Music/menu.ogg"));
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    // A track that is missing replaces the current one with silence.
    EXPECT_FALSE(audio().playBackgroundMusic("Music/gone.ogg"));
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(log.contains("Music/gone.ogg"));
    // The failed request also dropped menu.ogg, so resume has no paused track to bring back.
    audio().resumeBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    EXPECT_TRUE(audio().playBackgroundMusic("Music/battle.ogg", false));
    EXPECT_EQ(backend().musicPath(), full("Music/battle.ogg"));
    // finishMusic() plays the part of a track reaching its end: with looping off the music stops,
    // with looping on it goes on playing.
    backend().finishMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().playBackgroundMusic("Music/menu.ogg", true);
    backend().finishMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

} // namespace
