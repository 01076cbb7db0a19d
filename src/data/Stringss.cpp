/*
 * Holds the localized texts by key and then by language code, and picks the current language.
 * reload() clears the state, takes the default language from the game document, fills the table
 * from the plist and has setLanguage match the device language against the offered ones. Lookups
 * tell an unknown key (null) from a key without text (empty), and both aliasToText forms rely on
 * that to give back a text that is no key.
 */
#include "data/Stringss.h"
#include "base/CALog.h"
#include "data/StringsHost.h"
#include "data/XmlDB.h"
#include "plist/Plist.h"
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
// Used when the document names no default.
const char* const kFallbackDefault = "en";

XmlNode languagesElement() {
    return xml_child(xml_child(XmlDB::getInstance()->getDoc(XmlDBGame), "Localization"), "Languages");
}
} // namespace

Stringss& Stringss::getInstance() {
    static Stringss s;
    return s;
}

Stringss::Stringss() {
    reload();
}

void Stringss::reload() {
    table_.clear();
    languages_.clear();
    index_ = 0;
    // Has to be empty before setLanguage runs, which falls back to the default only when no
    // language is set.
    language_.clear();
    default_ = xml_attr_str(languagesElement(), "default", kFallbackDefault);
    readTable(eng::loadPlistFile(kFile));
    std::string lang = currentLanguage();
    CALog("setLanguage= %s", lang.c_str());
    setLanguage(lang);
}

void Stringss::readTable(const eng::PlistValue& root) {
    for (const auto& key : root.entries()) {
        // A key whose value is no dictionary has no text in any language, but is a key.
        auto& texts = table_[key.first];
        for (const auto& lang : key.second.entries())
            texts[lang.first] = lang.second.asString();
    }
}

void Stringss::readLanguages() {
    languages_.clear();
    for (XmlNode l = xml_child(languagesElement(), "Language"); l; l = xml_next(l))
        languages_.push_back(xml_txt_str(l));
}

std::string Stringss::currentLanguage() const {
    std::string lang = deviceLanguage();
    CALog("jgetLanguage()= %s", lang.c_str());
    // Only the bare code is mapped; a longer one such as "zh-Hant" goes on unchanged.
    if (lang == "zh") {
        CALog("!lang->compare(zh)");
        lang = "zh-Hans";
    }
    return lang;
}

void Stringss::setLanguage(const std::string& code) {
    readLanguages();
    bool offered = false;
    for (size_t i = 0; i < languages_.size(); ++i) {
        if (languages_[i] == code) {
            language_ = code;
            index_ = int(i);
            offered = true;
            break;
        }
    }
    // A code that is not offered leaves an earlier choice in place.
    if (!offered && language_.empty()) language_ = default_;
    CALog("language_= %s", language_.c_str());
}

std::string Stringss::getLanguageByID(int i) const {
    return i >= 0 && size_t(i) < languages_.size() ? languages_[size_t(i)] : std::string();
}

Text* Stringss::getString(const char* key, const char* language) const {
    if (!key || !language) return nullptr;
    auto k = table_.find(key);
    if (k == table_.end()) return nullptr;
    auto t = k->second.find(language);
    // A known key without text in this language gives an empty Text, not null; the overload below
    // takes that as its cue to try the default language.
    return Text::create(t == k->second.end() ? std::string() : t->second);
}

Text* Stringss::getString(const char* key) {
    CALog("language_= %s", language_.c_str());
    Text* t = getString(key, language_.c_str());
    // Null means the key itself is unknown, so a second lookup in the default language could not
    // help.
    if (t && t->empty() && language_ != default_) t = getString(key, default_.c_str());
    return t;
}

Text* aliasToText(const Text* text) {
    if (!text || text->empty()) return Text::create(std::string());
    Text* s = Stringss::getInstance().getString(text->c_str());
    // The alias comes back only when it is no key. A key with no text in either language gives an
    // empty Text.
    return s ? s : Text::create(text->str());
}

std::string aliasToText(const std::string& text) {
    if (text.empty()) return text;
    Text* s = Stringss::getInstance().getString(text.c_str());
    return s ? s->str() : text;
}

std::string replaceCharInString(const std::string& text, const std::string& what, const std::string& with) {
    if (what.empty()) return text;
    size_t at = text.find(what);
    if (at == std::string::npos) return text;
    std::string out = text;
    // Only the first occurrence is replaced: "a-b-c" with "-" changed to "+" gives "a+b-c".
    out.replace(at, what.size(), with);
    return out;
}

std::string priceToStr(double x) {
    // The tolerance lets a price with a tiny floating-point error print as whole: 5.00004 gives
    // "5", while 4.5 gives "4.50".
    const char* fmt = std::fabs(x - std::round(x)) < 0.0001 ? "%.0lf" : "%.2lf";
    // This first call only measures the text; the buffer then needs one more byte for the
    // terminator.
    int n = std::snprintf(nullptr, 0, fmt, x);
    if (n < 0) return std::string();
    std::vector<char> buf(size_t(n) + 1);
    std::snprintf(buf.data(), buf.size(), fmt, x);
    return std::string(buf.data(), size_t(n));
}
