#pragma once
// The game's log line: formatted into a 16 KiB buffer (longer output is cut), passed to the
// host's log and written to the engine log.
#include <functional>

void CALog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The host half (the platform bridge sets it to its call into the Java host). Lines logged
// while the sink runs (for instance its own "method is missing!") skip the host, so a
// failing host cannot recurse. An empty function removes it.
using CALogHostSink = std::function<void(const char* line)>;
void setCALogHostSink(CALogHostSink sink);
