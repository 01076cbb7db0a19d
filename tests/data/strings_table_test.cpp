// The localized strings table: language choice, fallback to the default language, aliases.
#include "StringsTest.h"
#include "base/CALog.h"
#include "plist/Plist.h"

namespace {
// A fragment of keys, not a whole plist. writeStrings takes it as it is, and a test can append
// further keys to it.
const char* const kHello = "<key>hello</key><dict><key>en</key><string>Hello</string>"
                           "<key>de</key><string>Hallo</string><key>ru</key><string>Привет</string>"
                           "<key>zh-Hans</key><string>你好</string></dict>";
} // namespace

// At the start the device's language is taken if it is offered, otherwise the default. A later
// switch to a language that is not offered changes nothing, so "de" followed by "ja" stays "de",
// while "ja" at the start gives "en".
TEST_F(StringsTest, LanguageRules) {
    struct Case {
        const char* name;
        std::string def;
        // The index of a language is its place in this list: "de" in {"en", "ru", "de"} is 2.
        std::vector<std::string> offered;
        std::vector<std::string> devices; // at start, then each later switch
        std::string language;
        int index;
        std::string hello;
    };
    const Case cases[] = {
        {"device offered", "en", {"en", "ru", "de"}, {"de"}, "de", 2, "Hallo"},
        {"device not offered", "en", {"en", "ru", "de"}, {"ja"}, "en", 0, "Hello"},
        {"zh is zh-Hans", "en", {"en", "zh-Hans"}, {"zh"}, "zh-Hans", 1, "你好"},
        {"zh-Hans not offered", "en", {"en", "de"}, {"zh"}, "en", 0, "Hello"},
        {"switch to unoffered keeps", "en", {"en", "ru", "de"}, {"de", "ja"}, "de", 2, "Hallo"},
        {"switch between offered", "en", {"en", "ru", "de"}, {"de", "ru"}, "ru", 1, "Привет"},
        // The index is left alone when the default is taken for lack of a match.
        {"default not first", "ru", {"en", "ru"}, {"ja"}, "ru", 0, "Привет"},
        {"no offered list", "de", {}, {"en"}, "de", 0, "Hallo"},
        {"case matters", "en", {"en", "de"}, {"DE"}, "en", 0, "Hello"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeLanguages(c.def, c.offered);
        writeStrings(kHello);
        // Has to be set before reload, which chooses the starting language from it.
        device = c.devices[0];
        Stringss& s = reload();
        for (size_t i = 1; i < c.devices.size(); ++i) {
            device = c.devices[i];
            // setLanguage is handed the language derived from the new device setting, not the one
            // in use, and decides itself whether to take it.
            s.setLanguage(s.currentLanguage());
        }
        EXPECT_EQ(s.getLanguage(), c.language);
        EXPECT_EQ(s.getCurrentLanguageID(), c.index);
        EXPECT_EQ(s.getLanguagesCount(), int(c.offered.size()));
        EXPECT_EQ(str(s.getString("hello")), c.hello);
    }
}

// The table does have a Russian text, yet the device's "ru" is not taken: a language has to be in
// the offered list, and without a localization element that list is empty.
TEST_F(StringsTest, MissingLocalizationDefaultsToEnglish) {
    writeGameDoc("<game/>");
    writeStrings(kHello);
    device = "ru";
    Stringss& s = reload();
    EXPECT_EQ(s.getDefaultLanguage(), "en");
    EXPECT_EQ(s.getLanguage(), "en");
    EXPECT_EQ(s.getLanguagesCount(), 0);
    EXPECT_EQ(s.getLanguageByID(0), "");
}

TEST_F(StringsTest, OfferedListInDocumentOrder) {
    writeLanguages("en", {"en", "ru", "de"});
    Stringss& s = reload();
    EXPECT_EQ(s.getLanguageByID(0) + s.getLanguageByID(1) + s.getLanguageByID(2), "enrude");
    // An index outside the list, on either side, gives an empty name, so callers need no range
    // check of their own.
    EXPECT_EQ(s.getLanguageByID(3), "");
    EXPECT_EQ(s.getLanguageByID(-1), "");
}

TEST_F(StringsTest, EmptyTextFallsBackToTheDefaultLanguage) {
    writeLanguages("en", {"en", "ru", "de"});
    writeStrings(
        "<key>empty_de</key><dict><key>en</key><string>Gold</string><key>de</key><string></string></dict>"
        "<key>no_de</key><dict><key>en</key><string>Wave</string></dict>"
        "<key>nowhere</key><dict><key>ru</key><string>Только</string></dict>"
        "<key>not_a_dict</key><string>x</string>");
    device = "de";
    Stringss& s = reload();
    // The German text is there but empty, which counts as missing: the lookup goes on to the
    // default language.
    EXPECT_EQ(str(s.getString("empty_de")), "Gold");
    EXPECT_EQ(str(s.getString("no_de")), "Wave");
    // Neither "de" nor the default "en" has a text. The key is known, though, so the answer is an
    // empty text and not null.
    EXPECT_EQ(str(s.getString("nowhere")), "");
    EXPECT_EQ(str(s.getString("not_a_dict")), "");
    // Null is kept for a key the table does not hold, which lets a caller tell it from a key
    // without a text.
    EXPECT_EQ(str(s.getString("absent")), "<null>");

    // In a language of its own, no fallback.
    EXPECT_EQ(str(s.getString("empty_de", "de")), "");
    EXPECT_EQ(str(s.getString("no_de", "fr")), "");
    EXPECT_EQ(str(s.getString("nowhere", "ru")), "Только");
    EXPECT_EQ(str(s.getString("absent", "en")), "<null>");
    EXPECT_EQ(str(s.getString(nullptr, "en")), "<null>");
    // A null language gives null even though the key exists.
    EXPECT_EQ(str(s.getString("no_de", nullptr)), "<null>");
}

// An unknown key is shown as itself, so plain text can be passed where an alias is expected. A
// known key with an empty text stays empty and does not show its name.
TEST_F(StringsTest, AliasToText) {
    writeLanguages("en", {"en", "de"});
    writeStrings(kHello + std::string("<key>blank</key><dict><key>en</key><string></string></dict>"));
    device = "de";
    reload();
    EXPECT_EQ(aliasToText("hello"), "Hallo");
    EXPECT_EQ(aliasToText("no such key"), "no such key");
    EXPECT_EQ(aliasToText("blank"), "");
    EXPECT_EQ(aliasToText(std::string()), "");
    EXPECT_EQ(str(aliasToText(Text::create("hello"))), "Hallo");
    EXPECT_EQ(str(aliasToText(Text::create("Hello!"))), "Hello!");
    // A null Text gives an empty one and not null, which str would have shown as "<null>".
    EXPECT_EQ(str(aliasToText(static_cast<const Text*>(nullptr))), "");
}

TEST_F(StringsTest, MissingOrBrokenStringsFileShowsTheKeys) {
    writeLanguages("en", {"en"});
    for (const char* body : {"", "<plist><dict><key>hello</key>", "<plist><array/></plist>"}) {
        SCOPED_TRACE(body);
        // The empty body writes no file and so tests a missing one. It has to come first, because
        // a file written in a later round stays in place. The other two are a document cut off in
        // the middle and one whose root is not a dictionary.
        if (*body) writeFile("pkg/Images/strings.plist", body);
        Stringss& s = reload();
        EXPECT_EQ(str(s.getString("hello")), "<null>");
        EXPECT_FALSE(s.hasKey("hello"));
        EXPECT_EQ(aliasToText("hello"), "hello");
    }
}

TEST_F(StringsTest, LogsTheLanguageSteps) {
    writeLanguages("en", {"en", "zh-Hans"});
    writeStrings(kHello);
    device = "zh";
    // Has to come before the sink is set, so that the log holds the steps of the reload below and
    // nothing from the first build.
    Stringss::getInstance(); // built on first use: that build would log too
    std::string log;
    setCALogHostSink([&](const char* line) { log += std::string(line) + ";"; });
    Stringss& s = reload();
    s.getString("hello");
    // The sink refers to the local log string. Left in place, it would write into a destroyed
    // string at the next log line after this test.
    setCALogHostSink({});
    // The device's "zh" appears as it was read, and the steps after it already use "zh-Hans".
    EXPECT_EQ(log, "jgetLanguage()= zh;!lang->compare(zh);setLanguage= zh-Hans;language_= zh-Hans;"
                   "language_= zh-Hans;");
}

// The part before "_", "-", "." or "@" is the language, turned to lower case: "EN_us" gives "en"
// and "sr@latin" gives "sr". What does not look like a language code, such as "C", "POSIX", "d3"
// or a single letter, falls back to "en".
TEST(StringsHost, LanguageFromLocale) {
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "de"},
        {"ru_RU", "ru"},
        {"pt-BR", "pt"},
        {"EN_us", "en"},
        {"zh_CN.GB2312", "zh"},
        {"fil_PH", "fil"},
        {"sr@latin", "sr"},
        {"C", "en"},
        {"C.UTF-8", "en"},
        {"POSIX", "en"},
        {"", "en"},
        {"d3_XX", "en"},
        {"x", "en"},
    };
    for (auto& c : cases)
        EXPECT_EQ(languageFromLocale(c.first), c.second) << c.first;
    EXPECT_EQ(languageFromLocale(nullptr), "en");
}

TEST(StringsHost, DefaultSourceReadsTheEnvironment) {
    // An empty source makes deviceLanguage read the environment. The previous source is kept and
    // put back at the end, as other tests rely on theirs.
    auto old = setDeviceLanguageSource({});
    std::string saved[3];
    const char* vars[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // Tells an unset variable from one set to an empty text, so that each is restored to what it
    // was.
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(vars[i]);
        had[i] = v != nullptr;
        // Copied into a string, because the pointer from getenv may no longer be valid once the
        // environment is changed.
        if (v) saved[i] = v;
        ::unsetenv(vars[i]);
    }
    EXPECT_EQ(deviceLanguage(), "en");
    ::setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(deviceLanguage(), "de");
    ::setenv("LC_MESSAGES", "ru_RU.UTF-8", 1);
    // LC_MESSAGES goes before LANG, which is still set to German.
    EXPECT_EQ(deviceLanguage(), "ru");
    ::setenv("LC_ALL", "", 1);
    // An empty LC_ALL counts as not set, so LC_MESSAGES still decides.
    EXPECT_EQ(deviceLanguage(), "ru");
    ::setenv("LC_ALL", "fr_FR", 1);
    // With a value, LC_ALL goes before both others.
    EXPECT_EQ(deviceLanguage(), "fr");
    for (int i = 0; i < 3; ++i) {
        if (had[i])
            ::setenv(vars[i], saved[i].c_str(), 1);
        else
            ::unsetenv(vars[i]);
    }
    setDeviceLanguageSource(old);
}

// The shipped package: every key has a text in every offered language.
TEST_F(StringsTest, ShippedStringsCoverTheOfferedLanguages) {
    eng::FileUtils::instance().setSearchPaths({std::string(BH_ASSETS_DIR) + "/"});
    // Drops documents already read from the fixture's folder, so that reload takes the shipped
    // ones.
    XmlDB::getInstance()->clear();
    // Picked as a language the package does not offer: the check below expects the default to be
    // chosen. If "ja" is ever added to the offered list, another code is needed here.
    device = "ja";
    Stringss& s = reload();
    ASSERT_GE(s.getLanguagesCount(), 3);
    EXPECT_EQ(s.getLanguage(), s.getDefaultLanguage());
    // The strings file is also read directly, because the test needs the full set of keys to go
    // through.
    eng::PlistValue root = eng::loadPlistFile(Stringss::kFile);
    ASSERT_GE(root.size(), 12u);
    // The lookup names the language and so has no fallback. Without that, the default language
    // would cover up a missing translation.
    for (auto& key : root.entries())
        for (int i = 0; i < s.getLanguagesCount(); ++i)
            EXPECT_FALSE(str(s.getString(key.first.c_str(), s.getLanguageByID(i).c_str())).empty())
                << key.first << " in " << s.getLanguageByID(i);
    EXPECT_EQ(aliasToText("loading"), "Loading...");
}
