/*
 * Turns a layout's string key into display text, or returns the key unchanged when the string
 * table header is absent.
 */
#include "gui/GuiText.h"
#if __has_include("data/Stringss.h")
#include "data/Stringss.h"
#define BH_HAVE_STRINGSS 1
#endif

std::string guiAliasText(const std::string& key) {
#ifdef BH_HAVE_STRINGSS
    Text* t = aliasToText(Text::create(key));
    return t ? t->str() : std::string();
#else
    return key;
#endif
}
