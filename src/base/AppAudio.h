#pragma once
// Every audio call of the application frame goes through these, so the audio engine is wired
// in one place.
void appPauseMusic();
void appResumeMusic();
void appPauseAllEffects();
void appResumeAllEffects();
