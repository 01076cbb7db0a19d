// The strings table (Images/strings.plist): any file builds a table that answers look-ups.
#include "FuzzSupport.h"
#include "data/Stringss.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        fuzz::quietLog();
        eng::FileUtils::instance().setSearchPaths({fuzz::folder()});
        return true;
    }();
    (void)once;
    fuzz::writeInput(Stringss::kFile, data, size, false);
    Stringss& s = Stringss::getInstance();
    // The table is a singleton that outlives each input, so it has to read the newly written file
    // again.
    s.reload();
    volatile size_t sink = 0;
    for (const char* key : {"play", "", "achieveMsgFormat", "x"}) {
        if (Text* t = s.getString(key)) sink = sink + t->length();
        if (Text* t = s.getString(key, "en")) sink = sink + t->length();
    }
    // Runs one past both ends on purpose: with two languages, the indexes are -1, 0, 1 and 2.
    for (int i = -1; i <= s.getLanguagesCount(); ++i)
        s.setLanguage(s.getLanguageByID(i));
    (void)sink;
    eng::ReleasePool::instance().drain();
    return 0;
}
