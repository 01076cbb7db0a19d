package com.wrenfold.engine;

// The renderer glue of the game's view: the natives the engine exports for it.
public final class EngineRenderer {
    private EngineRenderer() {}

    public static native void nativeInit(int width, int height, String assetsDir, String writableDir);
    public static native boolean nativeRender();
    public static native void nativeOnPause();
    public static native void nativeOnResume();
}
