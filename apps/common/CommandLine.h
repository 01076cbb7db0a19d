#pragma once
// What the desktop programs (the game and the simulator) share on their command lines: the
// options every one of them has, parsing without exceptions leaking out, the content-folder
// check, and the run log (a file in the writable folder, the terminal with --verbose).
#include "core/Log.h"
#include <CLI/CLI.hpp>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace cli {

// --assets, --writable and --verbose.
struct CommonOptions {
    std::string assets;   // the content folder
    std::string writable; // empty: the user's data folder
    bool verbose = false; // the whole log on the terminal too
};
void addCommonOptions(CLI::App& app, CommonOptions& o, const std::string& defaultAssets);

// A WxH size option, each side in [16, 8192].
CLI::Option* addSizeOption(CLI::App& app, const std::string& name, int& width, int& height,
                           const std::string& description);

// Checks that a value is a whole number >= 0 (unsigned options would take "-1" as huge).
CLI::Validator wholeNumber();

// Parses the command line. False when the program should end now: exitCode is 0 after
// --help (the help text is printed) and non-zero for a refused command line (the error is
// printed to stderr with a pointer to --help).
bool parse(CLI::App& app, int argc, char** argv, int& exitCode);

// Empty when dir holds a packed content folder; otherwise a message naming the folder and
// what it is missing.
std::string checkAssets(const std::string& dir);

// The game log of one run: every line goes to `path` (overwritten per run) and, when
// verbose, to stderr; missing files reported in it are collected for the summary at exit.
// Installs itself as the engine's log sink; the old sink comes back on destruction.
class RunLog {
public:
    RunLog(const std::string& path, bool verbose);
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    bool fileOpen() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }
    // The line of the log, as the sink receives it.
    void write(const std::string& line);
    // Distinct files the log said were not found.
    std::vector<std::string> missingFiles() const;
    // The end of the run in a few lines: files that were missing, saves that failed, and
    // where the whole log is.
    std::string summary(int failedSaves) const;

private:
    std::string path_;
    bool verbose_;
    FILE* file_ = nullptr;
    mutable std::mutex mutex_;
    std::set<std::string> missing_;
    std::vector<std::string> missingOrder_;
    eng::LogSink previous_;
};

} // namespace cli
