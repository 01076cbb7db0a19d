#include "app/AppAudio.h"
#include "app/AppSeams.h"

// Not wired to the audio engine yet.
void appPauseMusic() {
    appTrace("pauseMusic");
}
void appResumeMusic() {
    appTrace("resumeMusic");
}
void appPauseAllEffects() {
    appTrace("pauseEffects");
}
void appResumeAllEffects() {
    appTrace("resumeEffects");
}
