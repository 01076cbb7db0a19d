// The native methods of the host class. Each converts its arguments and hands the call to the
// game's main thread (HostEntry); none touches game state on the host's thread.
#include "jni/JniHelper.h"
#include "platform/HostEntry.h"
#include "base/PlatformHost.h"
#include "platform/PlatformBridge.h"
#include "platform/jni/JniHost.h"
#include <jni.h>
#include <string>

#define BH_HOST_NATIVE(name) JNIEXPORT void JNICALL Java_com_wrenfold_Bramblehold1_Bramblehold_##name

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    eng::JniHelper::setJavaVM(vm);
    // Threads attached later find classes with the system loader only; look ours up now.
    if (JNIEnv* env = eng::JniHelper::getEnv()) {
        eng::JniHelper::cacheClass(env, kHostClass);
        eng::JniHelper::cacheClass(env, kEngineHelperClass);
    }
    static JniHost host;
    installPlatformBridge(&host);
    return JNI_VERSION_1_6;
}

BH_HOST_NATIVE(pauseGame)(JNIEnv*, jobject) {
    HostEntry::pauseGame();
}
BH_HOST_NATIVE(resumeGame)(JNIEnv*, jobject) {
    HostEntry::resumeGame();
}
BH_HOST_NATIVE(autoSerialize)(JNIEnv*, jobject) {
    HostEntry::autoSerialize();
}
BH_HOST_NATIVE(completeTransaction)(JNIEnv*, jobject, jint result) {
    HostEntry::completeTransaction(result);
}
BH_HOST_NATIVE(addGear)(JNIEnv*, jobject, jint gems) {
    HostEntry::addGear(gems);
}
BH_HOST_NATIVE(addGearOfferwall)(JNIEnv*, jobject, jint gems) {
    HostEntry::addGearOfferwall(gems);
}
BH_HOST_NATIVE(reviewResult)(JNIEnv*, jobject, jint result) {
    HostEntry::reviewResult(result);
}
BH_HOST_NATIVE(localeChanged)(JNIEnv*, jobject) {
    HostEntry::localeChanged();
}
BH_HOST_NATIVE(sendEvent)(JNIEnv*, jobject, jint id) {
    HostEntry::sendEvent(id);
}
BH_HOST_NATIVE(onVideoAvailable)(JNIEnv*, jobject) {
    HostEntry::onVideoAvailable();
}
BH_HOST_NATIVE(videoRewarded)(JNIEnv*, jobject) {
    HostEntry::videoRewarded();
}
BH_HOST_NATIVE(videoError)(JNIEnv*, jobject) {
    HostEntry::videoError();
}
BH_HOST_NATIVE(setInAppPrice)(JNIEnv* env, jobject, jstring tag, jstring unused, jstring price) {
    // Copied here: the Java strings are the host's and are released when this returns.
    std::string t = eng::JniHelper::toUtf8(env, tag);
    std::string p = eng::JniHelper::toUtf8(env, price);
    HostEntry::setInAppPrice(tag ? t.c_str() : nullptr, unused ? "" : nullptr, price ? p.c_str() : nullptr);
}

} // extern "C"
