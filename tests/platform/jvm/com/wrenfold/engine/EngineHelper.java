package com.wrenfold.engine;

// The engine's Java helper: the game asks it for the device language.
public final class EngineHelper {
    private EngineHelper() {}

    public static volatile String language = "en";
    public static volatile int languageQueries = 0;

    public static String getCurrentLanguage() {
        languageQueries++;
        return language;
    }
}
