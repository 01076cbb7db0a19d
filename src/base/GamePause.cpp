/*
 * Counts pause requests and acts only on the change of state: effects and event go out with the
 * first pause and the last resume.
 */
#include "base/GamePause.h"
#include "base/AppAudio.h"
#include "base/EventMng.h"

GamePause& GamePause::getInstance() {
    static GamePause pause;
    return pause;
}

void GamePause::pause() {
    // While event 40 is delivered the counter is still 0, so paused_ stops a nested pause from
    // sending it again.
    if (counter_ <= 0 && !paused_) {
        counter_ = 0;
        paused_ = true;
        appPauseAllEffects();
        Event e = CreateEvent(EventGamePaused, this, &paused_);
        SendEvent(&e);
    }
    ++counter_;
}

void GamePause::resume(bool force) {
    if (force) {
        counter_ = 0;
    } else {
        --counter_;
        // After two pauses the first resume leaves 1 and returns; the second reaches 0 and
        // resumes.
        if (counter_ > 0) return;
        // Stray resumes leave nothing owed.
        counter_ = 0;
    }
    if (!paused_) return;
    counter_ = 0;
    paused_ = false;
    appResumeAllEffects();
    Event e = CreateEvent(EventGameResumed, this, &paused_);
    SendEvent(&e);
}

void GamePaused(eng::Ref* sender) {
    (void)sender;
    GamePause::getInstance().pause();
}

void GameResume(eng::Ref* sender, bool force) {
    (void)sender;
    GamePause::getInstance().resume(force);
}

bool IsGamePaused() {
    return GamePause::getInstance().isPaused();
}
