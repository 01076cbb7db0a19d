#pragma once
// The game pause: a counter of outstanding pause requests. The battle, the world, the timed
// animations and the sound stand still while it is paused.
#include "core/Ref.h"

class GamePause : public eng::Ref {
public:
    static GamePause& getInstance();
    bool isPaused() const { return paused_; }
    int getCounter() const { return counter_; }
    void pause();
    void resume(bool force);

private:
    GamePause() = default;
    bool paused_ = false;
    int counter_ = 0;
};

// One more pause request; the first one pauses the effects and sends event 40.
void GamePaused(eng::Ref* sender);
// One request fewer (all of them with force); the last one resumes the effects and sends 41.
void GameResume(eng::Ref* sender, bool force);
bool IsGamePaused();
