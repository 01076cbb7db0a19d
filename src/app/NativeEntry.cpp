#include "app/NativeEntry.h"
#include "app/AppSeams.h"
#include "app/EventMng.h"
#include "app/GamePause.h"

namespace {
void send(int id) {
    Event e = CreateEvent(id);
    SendEvent(&e);
}
} // namespace

void NativeEntry::pauseGame() {
    appLog("Pausing...");
    if (!IsGamePaused()) GamePaused(nullptr);
    appLog("... Done!");
}

void NativeEntry::resumeGame() {
    appLog("Pausing...");
    if (IsGamePaused()) GameResume(nullptr, false);
    appLog("... Done!");
}

void NativeEntry::autoSerialize() {
    appLog("Exit. Saving game...");
    send(EventSaveAll);
    appLog("... Done!");
}

void NativeEntry::sendEvent(int id) {
    appLog("Sending event %d ...", id);
    send(id);
    appLog("... Done!");
}

void NativeEntry::localeChanged() {
    appLog("Changing locale ...");
    appSwitchStringsLanguage();
    send(EventLanguageChanged);
    appLog("... Done!");
}
