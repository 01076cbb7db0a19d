#pragma once
// The localized strings: one table of every key in every language, read from
// "Images/strings.plist" (key -> language code -> text). The offered languages and the
// default one come from the "game" document's Localization/Languages element; the current
// language follows the device, and an empty text falls back to the default language.
//
// Texts are content: show them as they are, or fill them through formatText
// (data/StringsFormat.h), never as a printf format.
#include "data/Text.h"
#include <map>
#include <string>
#include <vector>

namespace eng {
class PlistValue;
}

class Stringss {
public:
    static constexpr const char* kFile = "Images/strings.plist";

    // Built on first use: reads the table, then switches to the device language.
    static Stringss& getInstance();

    // Forgets everything and builds again from the files (for tests and a new package).
    void reload();

    // The key's text in the current language, else (empty and not the default language)
    // in the default one. Null when the key is not in the table.
    Text* getString(const char* key);
    Text* getString(const std::string& key) { return getString(key.c_str()); }
    // The key's text in that language; the empty text when it has none there; null for a
    // null key or language, or a key not in the table.
    Text* getString(const char* key, const char* language) const;
    bool hasKey(const std::string& key) const { return table_.count(key) != 0; }

    // The device language, "zh" read as "zh-Hans".
    std::string currentLanguage() const;
    // Makes code current when the game offers it. Otherwise the current language stays; on
    // the first call there is none, and the default becomes current. The index moves only
    // when the code is offered.
    void setLanguage(const std::string& code);

    const std::string& getLanguage() const { return language_; }
    const std::string& getDefaultLanguage() const { return default_; }
    // The offered code at i, or "" past the end.
    std::string getLanguageByID(int i) const;
    int getCurrentLanguageID() const { return index_; }
    int getLanguagesCount() const { return int(languages_.size()); }

private:
    Stringss();
    void readTable(const eng::PlistValue& root);
    void readLanguages();

    std::map<std::string, std::map<std::string, std::string>> table_;
    std::vector<std::string> languages_;
    int index_ = 0;
    std::string language_;
    std::string default_;
};

// "" for a null or empty text; else the key's localized string, or the text itself when it
// is no key of the table. Never null.
Text* aliasToText(const Text* text);
std::string aliasToText(const std::string& text);

// The text with the first `what` replaced by `with` (unchanged when it does not occur or
// `what` is empty).
std::string replaceCharInString(const std::string& text, const std::string& what, const std::string& with);

// Whole prices (within 0.0001) without decimals, others with two: "3", "2.99", "3.50".
std::string priceToStr(double x);
