// The engine's renderer glue for the Android view: it starts the game once the drawing
// surface exists, runs one frame per draw call and carries the activity's pause and resume
// to the application object. Frames are drawn by the null backend until a GL backend exists.
#include "app/AppDelegate.h"
#include "backend/NullBackend.h"
#include "core/MainThread.h"
#include "files/FileUtils.h"
#include "jni/JniHelper.h"
#include "scene/Director.h"
#include <jni.h>
#include <memory>
#include <string>

namespace {
std::unique_ptr<eng::NullBackend> g_backend;
std::unique_ptr<AppDelegate> g_app;
} // namespace

#define BH_ENGINE_NATIVE(ret, name) JNIEXPORT ret JNICALL Java_com_wrenfold_engine_EngineRenderer_##name

extern "C" {

BH_ENGINE_NATIVE(void, nativeInit)
(JNIEnv* env, jclass, jint width, jint height, jstring assets, jstring writable) {
    eng::MainThread::instance().bindToCurrentThread();
    if (g_app) return; // the surface came back: the game is running already
    eng::FileUtils& files = eng::FileUtils::instance();
    std::string a = eng::JniHelper::toUtf8(env, assets);
    std::string w = eng::JniHelper::toUtf8(env, writable);
    if (!a.empty()) files.setSearchPaths({a.back() == '/' ? a : a + "/"});
    if (!w.empty()) files.setWritablePath(w.back() == '/' ? w : w + "/");
    g_backend.reset(
        new eng::NullBackend(eng::Size(float(width > 0 ? width : 1024), float(height > 0 ? height : 768))));
    eng::Director::instance().setBackend(g_backend.get());
    g_app.reset(new AppDelegate());
    g_app->applicationDidFinishLaunching();
}

// One frame; false once the game has ended.
BH_ENGINE_NATIVE(jboolean, nativeRender)(JNIEnv*, jclass) {
    if (!g_app) return JNI_FALSE;
    eng::Director& d = eng::Director::instance();
    d.step(float(d.getAnimationInterval()));
    return d.hasEnded() ? JNI_FALSE : JNI_TRUE;
}

BH_ENGINE_NATIVE(void, nativeOnPause)(JNIEnv*, jclass) {
    if (g_app) g_app->applicationDidEnterBackground();
}

BH_ENGINE_NATIVE(void, nativeOnResume)(JNIEnv*, jclass) {
    if (g_app) g_app->applicationWillEnterForeground();
}

} // extern "C"
