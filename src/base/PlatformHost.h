#pragma once
// The host application behind one interface: the Android host over JNI, the desktop host, or
// a test's recorder (the first two live in platform/, which installs one). Every outgoing call is a static
// method of a host class, named by its Java name and JNI signature; the arguments are ints and texts in the
// signature's order.
#include <string>
#include <vector>

struct HostArg {
    enum Kind { Int, Text, NullText };
    Kind kind = Int;
    int i = 0;
    std::string s;

    static HostArg num(int v) { return {Int, v, {}}; }
    // A null C string is passed as an empty text: the host never sees a dangling pointer.
    static HostArg text(const char* v) { return {Text, 0, v ? std::string(v) : std::string()}; }
    static HostArg text(const std::string& v) { return {Text, 0, v}; }
    // An explicit null reference (the unused extra text of a notification).
    static HostArg none() { return {NullText, 0, {}}; }
};

struct HostResult {
    bool found = false; // false: the host has no such method (nothing happened)
    bool b = false;     // the answer of a "Z" method
    int i = 0;          // the answer of an "I" method
    std::string s;      // the answer of a "Ljava/lang/String;" method
};

class PlatformHost {
public:
    virtual ~PlatformHost() = default;
    // klass is the class path with slashes ("com/wrenfold/Bramblehold1/Bramblehold").
    virtual HostResult call(const char* klass, const char* method, const char* signature,
                            const std::vector<HostArg>& args) = 0;
};

// The host class of the game and the engine's own Java helper (the device language).
extern const char* const kHostClass;
extern const char* const kEngineHelperClass;

// The host in use. Until one is installed (the platform bridge does that at start-up) every
// call is answered with nothing: false, 0, an empty text.
PlatformHost& platformHost();
PlatformHost* setPlatformHost(PlatformHost* host); // returns the previous one; null: none
