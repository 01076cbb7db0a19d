#include "gui/GuiText.h"
#include "data/Stringss.h"

std::string guiAliasText(const std::string& key) {
    return aliasToText(key);
}
