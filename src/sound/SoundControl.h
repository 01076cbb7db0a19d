#pragma once
// The game's sound facade over the audio engine: one-shot effects are queued and started
// once per frame, with the same file suppressed for 0.3 s after it started; looping step
// sounds run one per type number. Battle time: update() stands still while the game is
// paused.
#include <map>
#include <string>
#include <vector>

// One started effect.
struct SfxSource {
    unsigned src = 0; // the engine's effect id; 0 when it could not start
    bool playing = false;
    float elapsed = 0;
    float delay = 0;
    int efxId = 0; // the step type, -1 for a one-shot

    SfxSource() = default;
    SfxSource(unsigned engineId, int type, float delaySeconds)
        : src(engineId), playing(engineId != 0), delay(delaySeconds), efxId(type) {}

    // A positive delay counts as playing until it has passed, so a loop that failed to
    // start is not retried every frame.
    bool isPlaying() const { return (delay > 0 && elapsed <= delay) || playing; }
    bool updated(float dt) {
        elapsed += dt;
        return isPlaying();
    }
};

class SoundControl {
public:
    // A file started less than this long ago is not queued again.
    static constexpr float kRepeatGap = 0.3f;

    static SoundControl& getInstance();

    // Asks for the one-shot effect to start at the next update; ignored when it is already
    // queued or started less than kRepeatGap ago.
    void queue(const std::string& path);
    // Starts the path as a looping effect for the step type (replacing any earlier loop of
    // that type).
    void play(const std::string& path, int type, float delay);
    bool isPlayingType(int type) const;
    // Type 0 is no type and is left alone.
    void stopType(int type);
    // Stops every step sound, loop and one-shot, and forgets the queue.
    void stopAll();
    // One frame of battle time (already scaled by the game speed).
    void update(float dt);

    // --- inspection -----------------------------------------------------------------
    const std::vector<std::string>& queued() const { return queue_; }
    // The source of the one-shot path or of the step type; null when there is none.
    const SfxSource* effect(const std::string& path) const;
    const SfxSource* step(int type) const;

private:
    SoundControl() = default;

    std::vector<std::string> queue_;
    std::map<std::string, SfxSource> effects_;
    std::map<int, SfxSource> steps_;
};
