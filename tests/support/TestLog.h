/*
 * Puts a sink in place that appends each log line to a vector while the object lives, then
 * restores the sink that was there before.
 */
#pragma once
// Captures the engine log for one test.
#include "core/Log.h"
#include <string>
#include <vector>

struct CapturedLog {
    std::vector<std::string> lines;
    eng::LogSink previous;
    CapturedLog() {
        previous = eng::setLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    ~CapturedLog() { eng::setLogSink(previous); }
    bool contains(const std::string& s) const {
        for (auto& l : lines)
            if (l.find(s) != std::string::npos) return true;
        return false;
    }
};
