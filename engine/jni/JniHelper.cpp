/*
 * Keeps the process-wide VM pointer and a table of class references, and builds thread attachment,
 * static method lookup and string conversion on them. setJavaVM() must come first: until then
 * getEnv() returns null and method lookups fail. A lookup goes from getEnv() through findClass(),
 * which asks the VM only for names not yet in the table. Strings cross as UTF-16 code units, with
 * the conversion to and from UTF-8 done here.
 */
#include "jni/JniHelper.h"
#include "core/Log.h"
#include <map>
#include <mutex>
#include <pthread.h>
#include <vector>

namespace eng {

namespace {
JavaVM* g_vm = nullptr;
pthread_key_t g_detachKey;
pthread_once_t g_keyOnce = PTHREAD_ONCE_INIT;
std::mutex g_classMutex;

// Built on first use; hold g_classMutex for every access.
std::map<std::string, jclass>& classes() {
    static std::map<std::string, jclass> m;
    return m;
}

// Thread-exit destructor of g_detachKey. pthreads runs it only in threads whose value is non-null,
// so only those getEnv() attached itself are detached, not the VM's own threads.
void detachThread(void*) {
    if (g_vm) g_vm->DetachCurrentThread();
}
void makeKey() {
    pthread_key_create(&g_detachKey, detachThread);
}

// The mutex is not held while the VM searches, so two threads may both find the same class. The
// first emplace wins, and the other thread drops its own global reference and returns the stored
// one. A failed search is not stored, so a later call tries again.
jclass findClass(JNIEnv* env, const char* className) {
    {
        std::lock_guard<std::mutex> lock(g_classMutex);
        auto it = classes().find(className);
        if (it != classes().end()) return it->second;
    }
    jclass local = env->FindClass(className);
    if (!local) {
        env->ExceptionClear();
        return nullptr;
    }
    jclass global = static_cast<jclass>(env->NewGlobalRef(local));
    // Native threads may never return to Java, so local references are not left to pile up.
    env->DeleteLocalRef(local);
    std::lock_guard<std::mutex> lock(g_classMutex);
    auto [it, added] = classes().emplace(className, global);
    if (!added) env->DeleteGlobalRef(global);
    return it->second;
}

// Writes one to four bytes by range: U+20AC takes the three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}
} // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    // The key is created before g_vm is set, so a getEnv() that sees the VM also has a valid key.
    pthread_once(&g_keyOnce, makeKey);
    g_vm = vm;
}

JavaVM* JniHelper::getJavaVM() {
    return g_vm;
}

JNIEnv* JniHelper::getEnv() {
    if (!g_vm) return nullptr;
    JNIEnv* env = nullptr;
    jint r = g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (r == JNI_OK) return env;
    if (r != JNI_EDETACHED) return nullptr;
    if (g_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    // Any non-null value arms detachThread() for this thread.
    pthread_setspecific(g_detachKey, env);
    return env;
}

bool JniHelper::cacheClass(JNIEnv* env, const char* className) {
    return env && className && findClass(env, className);
}

bool JniHelper::getStaticMethodInfo(StaticMethod& out, const char* className, const char* methodName,
                                    const char* signature) {
    // Reset first, so that after a failure no old environment or method id is left in out.
    out = StaticMethod{};
    if (!className || !methodName || !signature) return false;
    JNIEnv* env = getEnv();
    if (!env) return false;
    jclass cls = findClass(env, className);
    if (!cls) return false;
    jmethodID id = env->GetStaticMethodID(cls, methodName, signature);
    if (!id) {
        env->ExceptionClear();
        return false;
    }
    // The environment belongs to the calling thread, so the filled struct must not be used on
    // another one.
    out.env = env;
    out.classID = cls;
    out.methodID = id;
    return true;
}

// Lead bytes C0, C1 and F5 upwards match no branch. A bad or cut-off sequence consumes one byte,
// so a final E2 82 gives two U+FFFD; a complete but illegal one, such as ED A0 80 (a surrogate),
// is consumed whole and gives one.
std::u16string JniHelper::utf8ToUtf16(const std::string& s) {
    std::u16string out;
    // Enough for any input: no sequence yields more UTF-16 units than it has bytes.
    out.reserve(s.size());
    size_t i = 0, n = s.size();
    auto cont = [&](size_t k) { return k < n && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; };
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        char32_t c = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            c = b;
        } else if (b >= 0xC2 && b < 0xE0 && cont(i + 1)) {
            c = char32_t(b & 0x1F) << 6 | (s[i + 1] & 0x3F);
            len = 2;
        } else if (b >= 0xE0 && b < 0xF0 && cont(i + 1) && cont(i + 2)) {
            c = char32_t(b & 0x0F) << 12 | char32_t(s[i + 1] & 0x3F) << 6 | (s[i + 2] & 0x3F);
            len = 3;
            if (c < 0x800 || (c >= 0xD800 && c < 0xE000)) c = 0xFFFD;
        } else if (b >= 0xF0 && b < 0xF5 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            c = char32_t(b & 0x07) << 18 | char32_t(s[i + 1] & 0x3F) << 12 | char32_t(s[i + 2] & 0x3F) << 6 |
                (s[i + 3] & 0x3F);
            len = 4;
            if (c < 0x10000 || c > 0x10FFFF) c = 0xFFFD;
        }
        if (c >= 0x10000) {
            // Surrogate pair: U+1F600 leaves F600, which splits into D83D and DE00.
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
        i += len;
    }
    return out;
}

std::string JniHelper::utf16ToUtf8(const char16_t* s, size_t n) {
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        char32_t c = s[i];
        // A high surrogate counts only with a low one right behind it; D83D DE00 joins to U+1F600,
        // while a lone half becomes U+FFFD.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

jstring JniHelper::newString(JNIEnv* env, const std::string& utf8) {
    if (!env) return nullptr;
    std::u16string u = utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t), "jchar is UTF-16");
    jstring s = env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
    if (!s) clearException(env, "NewString");
    return s;
}

std::string JniHelper::toUtf8(JNIEnv* env, jstring s) {
    if (!env || !s) return {};
    jsize n = env->GetStringLength(s);
    // These characters are not zero-terminated, hence the separate length.
    const jchar* chars = env->GetStringChars(s, nullptr);
    if (!chars) {
        clearException(env, "GetStringChars");
        return {};
    }
    std::string out = utf16ToUtf8(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(n));
    env->ReleaseStringChars(s, chars);
    return out;
}

bool JniHelper::clearException(JNIEnv* env, const char* where) {
    if (!env || !env->ExceptionCheck()) return false;
    // Cleared before anything else, since most JNI calls are not allowed while an exception is
    // pending.
    env->ExceptionClear();
    log("JNI: %s raised a Java exception; it was cleared", where ? where : "a call");
    return true;
}

} // namespace eng
