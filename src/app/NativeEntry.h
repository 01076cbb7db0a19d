#pragma once
// What the host's native calls do in the game. The JNI layer calls these on the main thread.
class NativeEntry {
public:
    static void pauseGame();
    static void resumeGame();
    // Saves everything (event 8).
    static void autoSerialize();
    // Raises an event that has no sender in the game.
    static void sendEvent(int id);
    // The device language changed: strings switch, then event 120.
    static void localeChanged();
};
