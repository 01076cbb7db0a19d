#pragma once
// The one music channel. Asking for the track that is already playing does not restart it,
// so screens can ask for their music every time they open.
#include <string>

class BackgroundMusic {
public:
    static BackgroundMusic& getInstance();

    // Plays "Music/" + file unless that track is playing now.
    void play(const std::string& file, bool loop);
    // As play(): the music starts at the set volume, without fades.
    void playFade(const std::string& file, bool loop, float fadeIn, float fadeOut);
    void stop();
    void pause();
    void resume();
    // Paused music is not playing.
    bool isPlaying() const;
    // The package path ("Music/…") is the remembered track and the engine plays music.
    bool isPlayingFile(const std::string& path) const;
    // The remembered package path; empty when none.
    const std::string& playingFile() const { return path_; }

private:
    BackgroundMusic() = default;
    std::string path_;
};
