/*
 * Passes the application frame's audio steps to the audio engine, tracing each one first. Music
 * and effects have separate calls, so either can resume alone.
 */
#include "base/AppAudio.h"
#include "base/AppTrace.h"
#include "audio/AudioEngine.h"

using eng::AudioEngine;

void appPauseMusic() {
    appTrace("pauseMusic");
    AudioEngine::instance().pauseBackgroundMusic();
}
void appResumeMusic() {
    appTrace("resumeMusic");
    AudioEngine::instance().resumeBackgroundMusic();
}
void appPauseAllEffects() {
    appTrace("pauseEffects");
    AudioEngine::instance().pauseAllEffects();
}
void appResumeAllEffects() {
    appTrace("resumeEffects");
    AudioEngine::instance().resumeAllEffects();
}
