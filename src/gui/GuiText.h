#pragma once
// Localized text for layouts whose texts are string keys.
#include <string>

// The localized string of a key; the key itself when the table does not hold it.
std::string guiAliasText(const std::string& key);
