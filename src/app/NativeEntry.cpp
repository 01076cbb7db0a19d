/*
 * Turns calls from the host into a pause, a resume or a game event, with log lines around each.
 */
#include "app/NativeEntry.h"
#include "app/AppSeams.h"
#include "base/CALog.h"
#include "base/EventMng.h"
#include "base/GamePause.h"

namespace {
void send(int id) {
    Event e = CreateEvent(id);
    SendEvent(&e);
}
} // namespace

void NativeEntry::pauseGame() {
    CALog("Pausing...");
    // Guarded so that a repeated call from the host does not pause a game that is already paused.
    if (!IsGamePaused()) GamePaused(nullptr);
    CALog("... Done!");
}

void NativeEntry::resumeGame() {
    CALog("Pausing...");
    if (IsGamePaused()) GameResume(nullptr, false);
    CALog("... Done!");
}

void NativeEntry::autoSerialize() {
    CALog("Exit. Saving game...");
    send(EventSaveAll);
    CALog("... Done!");
}

void NativeEntry::sendEvent(int id) {
    CALog("Sending event %d ...", id);
    send(id);
    CALog("... Done!");
}

void NativeEntry::localeChanged() {
    CALog("Changing locale ...");
    // The strings switch before the event goes out, so listeners that fetch their texts again get
    // the new language.
    appSwitchStringsLanguage();
    send(EventLanguageChanged);
    CALog("... Done!");
}
