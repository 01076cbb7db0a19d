/*
 * Turns a command line into option values, checks the content folder and keeps the log of one run.
 * The add functions bind options to the caller's variables, so those must outlive parse(), which
 * fills them and turns CLI11's exceptions into an exit code. RunLog sits between the engine's log
 * sink and its outputs: lines arrive in write(), which also picks out the missing files that
 * summary() counts at the end.
 */
#include "CommandLine.h"
#include "data/FS.h"
#include <sys/stat.h>

namespace cli {

void addCommonOptions(CLI::App& app, CommonOptions& o, const std::string& defaultAssets) {
    o.assets = defaultAssets;
    app.add_option("--assets", o.assets, "content folder")->type_name("DIR")->capture_default_str();
    app.add_option("--writable", o.writable,
                   "folder for the player's files (default $XDG_DATA_HOME/bramblehold/files/)")
        ->type_name("DIR");
    app.add_flag("--verbose", o.verbose, "the whole game log on the terminal too");
}

CLI::Option* addSizeOption(CLI::App& app, const std::string& name, int& width, int& height,
                           const std::string& description) {
    return app
        .add_option_function<std::string>(
            name,
            [&width, &height, name](const std::string& v) {
                int w = 0, h = 0;
                char tail = 0;
                // The %c only catches trailing text: "800x600" fills two fields and passes,
                // "800x600a" fills three and is refused.
                if (std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 16 || h < 16 || w > 8192 ||
                    h > 8192)
                    throw CLI::ValidationError(name, "wants WxH, 16..8192 each (got " + v + ")");
                // Assigned only after both sides pass, so a refused value leaves the caller's
                // defaults untouched.
                width = w;
                height = h;
            },
            description)
        ->type_name("WxH");
}

CLI::Validator wholeNumber() {
    return CLI::Validator(
        [](std::string& v) -> std::string {
            // Eighteen digits stay below 10^18, which fits a signed 64-bit integer. An empty
            // result means the value is accepted.
            if (v.empty() || v.size() > 18 || v.find_first_not_of("0123456789") != std::string::npos)
                return "wants a whole number >= 0 (got " + v + ")";
            return "";
        },
        "", "WHOLE");
}

bool parse(CLI::App& app, int argc, char** argv, int& exitCode) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp is itself a ParseError, so it has to be caught first or --help would end as
        // an error.
        exitCode = app.exit(e);
        return false;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "%s: %s\nRun with --help for the options.\n", app.get_name().c_str(), e.what());
        exitCode = 2;
        return false;
    }
    exitCode = 0;
    return true;
}

std::string checkAssets(const std::string& dir) {
    // "assets" and "assets/" both become "assets/"; the empty test comes first because back()
    // needs a character.
    std::string base = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    struct stat st;
    if (dir.empty() || ::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return "the content folder " + dir + " does not exist";
    // The documents every screen reads and the atlas of the shared buttons.
    const std::string needed[] = {std::string("Xml/game") + FS::suffix(),
                                  std::string("Xml/gameMenu") + FS::suffix(), "Images/buttons.plist",
                                  "Fonts"};
    std::string missing;
    for (const std::string& n : needed)
        if (::stat((base + n).c_str(), &st) != 0) missing += (missing.empty() ? "" : ", ") + n;
    if (missing.empty()) return "";
    return "the content folder " + dir + " does not hold the game's package: missing " + missing +
           " (build the assets target, or give the folder with --assets)";
}

RunLog::RunLog(const std::string& path, bool verbose) : path_(path), verbose_(verbose) {
    file_ = std::fopen(path.c_str(), "w");
    // Installed last, when file_ is already set, since a line may arrive at once. The sink holds
    // this, so the object must not move.
    previous_ = eng::setLogSink([this](const std::string& line) { write(line); });
}

RunLog::~RunLog() {
    // The old sink returns before the file closes, so no later line reaches a closed file. Nested
    // logs must be destroyed in reverse order.
    eng::setLogSink(previous_);
    if (file_) std::fclose(file_);
}

void RunLog::write(const std::string& line) {
    // The mutex is not recursive: logging through the engine from inside here would deadlock.
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_) {
        std::fputs(line.c_str(), file_);
        std::fputc('\n', file_);
        // Flushed per line, so the log is complete up to a crash.
        std::fflush(file_);
    }
    // Without a file the terminal gets every line, verbose or not.
    if (verbose_ || !file_) std::fprintf(stderr, "%s\n", line.c_str());
    // The engine's and the sound engine's notice of a file that is not there.
    static const std::string kMissing = "file not found: ";
    size_t at = line.find(kMissing);
    if (at != std::string::npos) {
        std::string name = line.substr(at + kMissing.size());
        // The set rejects repeats and the vector keeps first-seen order. Past 1000 names new ones
        // are dropped, so the summary's count stops there.
        if (missing_.size() < 1000 && missing_.insert(name).second) missingOrder_.push_back(name);
    }
}

std::vector<std::string> RunLog::missingFiles() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return missingOrder_;
}

std::string RunLog::summary(int failedSaves) const {
    // missingFiles() takes the lock itself, so it must not be held here.
    std::vector<std::string> missing = missingFiles();
    std::string out;
    if (!missing.empty()) {
        out += std::to_string(missing.size()) + (missing.size() == 1 ? " file" : " files") + " missing:";
        // With 10 missing files, eight are named, followed by "and 2 more".
        const size_t shown = 8;
        for (size_t i = 0; i < missing.size() && i < shown; ++i)
            out += " " + missing[i];
        if (missing.size() > shown) out += " and " + std::to_string(missing.size() - shown) + " more";
        out += "\n";
    }
    if (failedSaves > 0)
        out += std::to_string(failedSaves) + (failedSaves == 1 ? " save" : " saves") +
               " of the player's files failed\n";
    if (file_)
        out += "the whole log is in " + path_ + "\n";
    else
        out += "no log file could be written at " + path_ + "\n";
    return out;
}

} // namespace cli
