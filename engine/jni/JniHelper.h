#pragma once
// The engine's JNI facility: the Java VM of the process, the JNI environment of the calling
// thread, static methods found by class, name and signature, and strings both ways in real
// UTF-8 (Java's own "modified" UTF-8 differs for NUL and characters beyond U+FFFF).
#include <jni.h>
#include <string>

namespace eng {

class JniHelper {
public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's environment; a thread the VM does not know is attached (and
    // detached again when it ends). Null without a VM.
    static JNIEnv* getEnv();

    struct StaticMethod {
        JNIEnv* env = nullptr;
        jclass classID = nullptr; // a global reference, kept for the process
        jmethodID methodID = nullptr;
    };
    // False (with no exception left pending) when the class or the method is missing.
    static bool getStaticMethodInfo(StaticMethod& out, const char* className, const char* methodName,
                                    const char* signature);
    // Finds the class now, with the class loader of the calling thread, and keeps it: call it
    // from JNI_OnLoad for the classes that threads attached later must reach.
    static bool cacheClass(JNIEnv* env, const char* className);

    // A new local string reference (null when the VM is out of memory).
    static jstring newString(JNIEnv* env, const std::string& utf8);
    // "" for a null reference.
    static std::string toUtf8(JNIEnv* env, jstring s);
    // Clears a pending exception; true when there was one (it is logged).
    static bool clearException(JNIEnv* env, const char* where);

    // The conversions themselves; invalid input becomes U+FFFD.
    static std::u16string utf8ToUtf16(const std::string& s);
    static std::string utf16ToUtf8(const char16_t* s, size_t n);
};

} // namespace eng
