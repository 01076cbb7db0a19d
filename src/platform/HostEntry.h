#pragma once
// What the host's native calls do, callable from any thread. Each call hands its work to the
// game's main thread, where it runs at the start of the next frame; pauseGame and
// autoSerialize wait (with a time-out) until it has run, so a save is on disk before the host
// may end the process. The exported JNI functions and the desktop host call these.
#include <chrono>
#include <functional>
#include <string>

namespace HostEntry {

void pauseGame();
void resumeGame();
void autoSerialize();
// 0 completed (event 111), 1 failed (112), 3 cancelled (123); any other result is a purchase
// that did not complete, and is raised as failed (112) so nothing waits for it.
void completeTransaction(int result);
void addGear(int gems);
void addGearOfferwall(int gems);
void reviewResult(int result);
void localeChanged();
// Only the ids the host is meant to raise pass; any other is logged and dropped.
void sendEvent(int id);
void onVideoAvailable();
void videoRewarded();
void videoError();
// The store's price of a gem pack, shown on its button. The texts are copied before the call
// returns. A null tag or price, or a tag that is not a whole decimal number of an active pack,
// changes nothing.
void setInAppPrice(const char* tag, const char* unused, const char* price);

// The ids sendEvent lets through: 8, 9, 28, 47, 114, 115.
bool isHostEvent(int id);
// Strict decimal text to int: optional '-', digits only, in range.
bool parseTag(const char* text, int* out);

// How long pauseGame and autoSerialize wait for the main thread (2 s unless set).
void setWaitTimeout(std::chrono::milliseconds timeout);
std::chrono::milliseconds waitTimeout();

} // namespace HostEntry
