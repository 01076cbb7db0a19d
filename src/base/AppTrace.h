#pragma once
// Step trace of the application frame: every start-up, lifecycle and audio step reports its
// name here, so the order of a sequence can be checked.
#include <functional>
#include <string>

using AppTrace = std::function<void(const std::string& step)>;
AppTrace setAppTrace(AppTrace trace); // returns the previous one
void appTrace(const std::string& step);
