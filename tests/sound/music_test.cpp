/*
 * Checks when the music player starts, keeps or stops a track, by comparing the calls the
 * recording backend received with an expected text. The fixture's calls() empties the record as it
 * returns it, so each comparison covers what happened since the one before, and an empty text
 * means the backend was left alone.
 */
#include "SoundTest.h"
#include "support/TestLog.h"

using MusicTest = SoundTest;

TEST_F(MusicTest, ATrackAlreadyPlayingIsNotRestarted) {
    BackgroundMusic& m = BackgroundMusic::getInstance();
    CapturedLog log;
    struct Step {
        std::function<void()> act;
        const char* expect;
        const char* file; // playingFile afterwards
        bool playing;
    };
    // The steps share one player and run in order, each from the state the last one left. A paused
    // or finished track keeps its name in playingFile, while stop clears it.
    const Step steps[] = {
        {[&] { m.playFade("menu.ogg", true, 0, 1); }, "music Music/menu.ogg loop;", "Music/menu.ogg", true},
        // Back to the main menu while its track plays.
        {[&] { m.playFade("menu.ogg", true, 0, 1); }, "", "Music/menu.ogg", true},
        {[&] { m.play("menu.ogg", false); }, "", "Music/menu.ogg", true},
        {[&] { m.play("battle.ogg", false); }, "music Music/battle.ogg once;", "Music/battle.ogg", true},
        {[&] { m.pause(); }, "pauseMusic;", "Music/battle.ogg", false},
        {[&] { m.resume(); }, "resumeMusic;", "Music/battle.ogg", true},
        // The track ended on its own: asking again starts it again.
        {[&] { backend().finishMusic(); }, "", "Music/battle.ogg", false},
        {[&] { m.play("battle.ogg", false); }, "music Music/battle.ogg once;", "Music/battle.ogg", true},
        {[&] { m.stop(); }, "stopMusic;", "", false},
        {[&] { m.play("", true); }, "", "", false},
        {[&] { m.play("menu.ogg", true); }, "music Music/menu.ogg loop;", "Music/menu.ogg", true},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(calls(), s.expect);
        EXPECT_EQ(m.playingFile(), s.file);
        EXPECT_EQ(m.isPlaying(), s.playing);
        // The right name is not enough: a paused or finished track answers false.
        EXPECT_EQ(m.isPlayingFile("Music/menu.ogg"), s.playing && std::string(s.file) == "Music/menu.ogg");
    }
    EXPECT_TRUE(log.contains("now playing: Music/battle.ogg"));
}

TEST_F(MusicTest, PausedMusicIsNotPlayingSoTheScreenStartsItAgain) {
    BackgroundMusic& m = BackgroundMusic::getInstance();
    m.play("menu.ogg", true);
    m.pause();
    // Unlike resume, this sends a new music call, although the file is the same.
    m.play("menu.ogg", true);
    EXPECT_EQ(calls(), "music Music/menu.ogg loop;pauseMusic;music Music/menu.ogg loop;");
    EXPECT_TRUE(m.isPlaying());
}

TEST_F(MusicTest, AMissingTrackIsTriedAgainAndTheOldOneStops) {
    BackgroundMusic& m = BackgroundMusic::getInstance();
    m.play("menu.ogg", true);
    // The old track stops even though nothing can take its place.
    m.play("nothere.ogg", true);
    EXPECT_FALSE(m.isPlaying());
    EXPECT_FALSE(m.isPlayingFile("Music/nothere.ogg"));
    std::ofstream(dir_ + "Music/nothere.ogg") << "x"; // e.g. a download finished
    // The earlier miss is not remembered, so the file is looked for again and found.
    m.play("nothere.ogg", true);
    EXPECT_EQ(calls(), "music Music/menu.ogg loop;stopMusic;music Music/nothere.ogg loop;");
}

TEST_F(MusicTest, VolumesOutliveAnEngineShutdownAndTheTrackPlaysAgain) {
    BackgroundMusic& m = BackgroundMusic::getInstance();
    audio().setBackgroundMusicVolume(0.25f);
    audio().setEffectsVolume(0.75f);
    m.play("battle.ogg", true);
    EXPECT_EQ(calls(), "musicVolume 0.25;volume 0.75;music Music/battle.ogg loop;");
    // Leaving a battle shuts the engine down; the map screen asks for the same track.
    audio().end();
    // This call brings the engine back, and the kept volumes must reach the new backend before the
    // track does.
    m.playFade("battle.ogg", true, 0, 1);
    EXPECT_EQ(calls(), "volume 0.75;musicVolume 0.25;music Music/battle.ogg loop;");
    EXPECT_EQ(backend().musicVolume(), 0.25f);
}
