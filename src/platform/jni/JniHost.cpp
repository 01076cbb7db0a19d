/*
 * Turns a generic host call into a static Java method call. The signature text drives it: it is
 * parsed into parameter kinds and a return type, checked against the argument count, used to look
 * the method up, and then decides how each argument is converted and which JNI call is made.
 */
#include "platform/jni/JniHost.h"
#include "core/Log.h"
#include "jni/JniHelper.h"
#include <cstring>

namespace {
const char* const kString = "Ljava/lang/String;";

// The parameter kinds of a signature ("(ILjava/lang/String;)V" -> I, T) and its return
// letter; false for anything the host calls do not use.
bool parseSignature(const char* sig, std::vector<char>& params, std::string& ret) {
    if (!sig || *sig != '(') return false;
    const char* p = sig + 1;
    while (*p && *p != ')') {
        if (*p == 'I') {
            params.push_back('I');
            ++p;
        } else if (std::strncmp(p, kString, std::strlen(kString)) == 0) {
            params.push_back('T');
            p += std::strlen(kString);
        } else {
            return false;
        }
    }
    if (*p != ')') return false;
    // Everything after the bracket is the return type, so trailing text makes the comparison below
    // fail.
    ret = p + 1;
    return ret == "V" || ret == "Z" || ret == "I" || ret == kString;
}
} // namespace

HostResult JniHost::call(const char* klass, const char* method, const char* signature,
                         const std::vector<HostArg>& args) {
    HostResult r;
    std::vector<char> params;
    std::string ret;
    // The loop below indexes params by argument position, so the counts must agree before it runs.
    if (!parseSignature(signature, params, ret) || params.size() != args.size()) {
        eng::log("JNI: %s%s does not match its %zu arguments", method ? method : "?",
                 signature ? signature : "", args.size());
        return r;
    }
    eng::JniHelper::StaticMethod m;
    if (!eng::JniHelper::getStaticMethodInfo(m, klass, method, signature)) return r;
    r.found = true;
    JNIEnv* env = m.env;
    std::vector<jvalue> values(args.size());
    std::vector<jstring> made;
    for (size_t k = 0; k < args.size(); ++k) {
        const HostArg& a = args[k];
        if (params[k] == 'I') {
            // The signature decides the slot type, not the argument: text given for an int becomes
            // 0, and an int given for a string becomes an empty string.
            values[k].i = a.kind == HostArg::Int ? a.i : 0;
        } else if (a.kind == HostArg::NullText) {
            values[k].l = nullptr;
        } else {
            jstring s = eng::JniHelper::newString(env, a.kind == HostArg::Text ? a.s : std::string());
            values[k].l = s;
            made.push_back(s);
        }
    }
    const jvalue* v = values.empty() ? nullptr : values.data();
    if (ret == "V") {
        env->CallStaticVoidMethodA(m.classID, m.methodID, v);
    } else if (ret == "Z") {
        r.b = env->CallStaticBooleanMethodA(m.classID, m.methodID, v) == JNI_TRUE;
    } else if (ret == "I") {
        r.i = env->CallStaticIntMethodA(m.classID, m.methodID, v);
    } else {
        jobject o = env->CallStaticObjectMethodA(m.classID, m.methodID, v);
        if (o) {
            r.s = eng::JniHelper::toUtf8(env, static_cast<jstring>(o));
            env->DeleteLocalRef(o);
        }
    }
    // A pending Java exception must be cleared before more general JNI calls are made. The result
    // goes back to false, 0 and empty, but found stays true since the method exists.
    if (eng::JniHelper::clearException(env, method)) {
        r.b = false;
        r.i = 0;
        r.s.clear();
    }
    // Local references are otherwise freed only when control returns to Java or the thread
    // detaches, so they would pile up over many calls in one frame.
    for (jstring s : made)
        if (s) env->DeleteLocalRef(s);
    return r;
}
