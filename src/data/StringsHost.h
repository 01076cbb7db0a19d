#pragma once
// Where the strings table learns the device language. The platform bridge installs its call
// into the host; until then (and on the desktop) the process locale answers.
#include <functional>
#include <string>

using DeviceLanguageSource = std::function<std::string()>;

// Installs the source and returns the previous one; an empty function restores the locale
// default.
DeviceLanguageSource setDeviceLanguageSource(DeviceLanguageSource source);

// The device language code as the source reports it ("de", "zh", ...).
std::string deviceLanguage();

// The language part of a locale name: "de_DE.UTF-8" -> "de", "pt-BR" -> "pt". "en" for a
// missing name, "C", "POSIX" and anything that does not start with two or three letters.
std::string languageFromLocale(const char* locale);

// The process locale's language: LC_ALL, LC_MESSAGES, then LANG (the first one set).
std::string languageFromEnvironment();
