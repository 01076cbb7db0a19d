// The shared library's own entry: the JNI functions live beside it in jni/.
extern "C" const char* bramblehold_version() {
    return "0.1";
}
