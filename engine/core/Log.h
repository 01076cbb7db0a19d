#pragma once
// The engine log. Every line goes to the sink (stderr unless replaced).
#include <functional>
#include <string>

namespace eng {

using LogSink = std::function<void(const std::string&)>;

void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Writes the text as it is (no formatting).
void logLine(const std::string& line);
// Replaces the sink; an empty function restores stderr. Returns the previous sink.
LogSink setLogSink(LogSink sink);

} // namespace eng
